#pragma once

#include <juce_core/juce_core.h>

// Names of the files this plug-in writes, within what file systems take for
// one name: 255 bytes of UTF-8 on Linux, 255 UTF-16 units on Windows.
namespace fileNames
{
constexpr int maxLength = 255;

// The name's length in the units the platform counts.
int lengthOf (const juce::String& name);

bool isTooLong (const juce::File& file);

// The stem, cut back by whole characters until the name with the extension
// fits; the extension is kept whole.
juce::String fitted (const juce::String& stem, const juce::String& extension);
} // namespace fileNames
