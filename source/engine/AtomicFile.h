#pragma once

#include <juce_core/juce_core.h>

// Replaces a file whole or not at all, for everything this plug-in writes
// (preset and bank exports, the settings file): the bytes go into a new
// temporary file beside it, which is then renamed over it. A symbolic link is
// written through, as users keep dotfiles that way: the file it finally names
// is replaced and the link stays; a link whose file is missing creates that
// file, when its folder exists. Where the path names something other than a
// regular file (a folder, a device, a FIFO) nothing is written, and nothing
// there is ever opened. On Windows links are not followed.
namespace atomicFile
{
// The file the path finally names, its symbolic links followed (a relative
// one from its own folder); the path itself where it is no link, or where the
// links loop or cannot be read.
juce::File finalTarget (const juce::File& file);

// Whether the path names, through its links, something that exists and is
// not a regular file.
bool namesSomethingElse (const juce::File& file);

bool replaceWith (const juce::File& file, const void* data, size_t size);
} // namespace atomicFile
