#pragma once

#include <juce_core/juce_core.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Symbolic links and files of other kinds (pipes, folders), as the tests of
// what the plug-in writes make and look at them. POSIX only.
namespace tavo::test
{
inline std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// What a symbolic link holds; empty when the path is no link.
inline std::string linkText (const juce::File& link)
{
    char text[4096];
    const auto length = ::readlink (pathOf (link).c_str(), text, sizeof (text));
    return length > 0 ? std::string (text, (size_t) length) : std::string();
}

// The kind of what the path itself names (S_IFREG, S_IFLNK, ...); 0 for nothing.
inline mode_t typeOf (const juce::File& file)
{
    struct stat info {};
    return ::lstat (pathOf (file).c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}
} // namespace tavo::test
