#include "AtomicFile.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <optional>
 #include <string>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace atomicFile
{
namespace
{
// The temporary file's name is short, so that it fits beside a name of any
// length: "tavo_", this, ".tmp".
juce::String randomPart()
{
    return juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
}
} // namespace

#if JUCE_WINDOWS

juce::File finalTarget (const juce::File& file)
{
    return file;
}

bool namesSomethingElse (const juce::File& file)
{
    return file.isDirectory();
}

bool replaceWith (const juce::File& file, const void* data, size_t size)
{
    // Replacing a folder would take what is in it along.
    if (file == juce::File() || file.isDirectory())
        return false;

    juce::TemporaryFile temporary (file, file.getParentDirectory().getNonexistentChildFile ("tavo_" + randomPart(), ".tmp", false));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data, size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A full disk can end the write short without a word.
    return temporary.getFile().getSize() == (juce::int64) size && temporary.overwriteTargetFileWithTemporary();
}

#else

namespace
{
// The path that the links finally name; none when they loop or cannot be read.
std::optional<std::string> resolve (std::string path)
{
    // As many links in a row as Linux follows itself.
    for (int hops = 0; hops <= 40; ++hops)
    {
        struct stat info {};

        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT ? std::optional (path) : std::nullopt;

        if (! S_ISLNK (info.st_mode))
            return path;

        std::string target ((size_t) juce::jmax<off_t> (info.st_size, 0) + 256, '\0');
        const auto length = ::readlink (path.c_str(), target.data(), target.size());

        if (length <= 0 || (size_t) length >= target.size())
            return std::nullopt;

        target.resize ((size_t) length);
        path = target[0] == '/' ? target : path.substr (0, path.rfind ('/') + 1) + target;
    }

    return std::nullopt;
}

bool writeAll (int descriptor, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}
} // namespace

juce::File finalTarget (const juce::File& file)
{
    const auto path = resolve (file.getFullPathName().toStdString());
    return path.has_value() && ! path->empty() ? juce::File (juce::String::fromUTF8 (path->c_str())) : file;
}

bool namesSomethingElse (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode);
}

bool replaceWith (const juce::File& file, const void* data, size_t size)
{
    const auto target = file == juce::File() ? std::nullopt : resolve (file.getFullPathName().toStdString());

    if (! target.has_value())
        return false;

    struct stat existing {};
    const auto exists = ::stat (target->c_str(), &existing) == 0;

    if ((exists && ! S_ISREG (existing.st_mode)) || (! exists && errno != ENOENT))
        return false;

    const auto folder = target->substr (0, target->rfind ('/') + 1);
    std::string temporary;
    int descriptor = -1;

    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt)
    {
        temporary = folder + "tavo_" + randomPart().toStdString() + ".tmp";
        descriptor = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (descriptor < 0 && errno != EEXIST)
            return false;
    }

    if (descriptor < 0)
        return false;

    // The file keeps its permissions (a private dotfile stays private); the
    // data reaches the disk before the name points at it.
    auto written = writeAll (descriptor, static_cast<const char*> (data), size)
                && (! exists || ::fchmod (descriptor, existing.st_mode & 07777) == 0) && ::fsync (descriptor) == 0;
    written = ::close (descriptor) == 0 && written;

    if (written && std::rename (temporary.c_str(), target->c_str()) == 0)
        return true;

    ::unlink (temporary.c_str());
    return false;
}

#endif
} // namespace atomicFile
