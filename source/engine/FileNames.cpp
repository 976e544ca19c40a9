/*
 * Measures a file name in the units the platform counts toward its name limit (UTF-16 units on
 * Windows, UTF-8 bytes elsewhere). It also shortens a stem by whole characters so that stem plus
 * extension fits maxLength.
 */
#include "FileNames.h"

namespace fileNames
{
int lengthOf (const juce::String& name)
{
   #if JUCE_WINDOWS
    int units = 0;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        units += p.getAndAdvance() >= 0x10000 ? 2 : 1;

    return units;
   #else
    return (int) name.getNumBytesAsUTF8();
   #endif
}

bool isTooLong (const juce::File& file)
{
    return lengthOf (file.getFileName()) > maxLength;
}

juce::String fitted (const juce::String& stem, const juce::String& extension)
{
    const auto room = maxLength - lengthOf (extension);
    auto end = stem.getCharPointer();
    int used = 0;

    for (auto p = end; ! p.isEmpty();)
    {
        used += lengthOf (juce::String::charToString (p.getAndAdvance()));

        // The first character that overshoots ends the stem, so no multi-unit character is ever
        // split.
        if (used > room)
            break;

        end = p;
    }

    return juce::String (stem.getCharPointer(), end) + extension;
}
} // namespace fileNames
