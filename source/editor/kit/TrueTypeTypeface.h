#pragma once

#include "FontCoverage.h"
#include "FontData.h"

#include <juce_graphics/juce_graphics.h>

// A typeface that reads its glyphs straight from TrueType font data (the
// 'glyf' outlines, the 'hmtx' advances and the 'cmap' character map) with
// no help from the platform, on every platform alike. JUCE 7's Windows
// typeface looks characters up one UTF-16 unit at a time and so never finds
// a glyph beyond the Basic Multilingual Plane; this one takes any character.
//
// Name, style, ascent and the scale of outlines and advances are those that
// JUCE's FreeType typeface gives the same data. Kerning is not read.
class TrueTypeTypeface : public juce::CustomTypeface
{
public:
    // Nothing when the data is no font with TrueType outlines or lacks a
    // table they need; every read is bounds-checked.
    static juce::Typeface::Ptr fromFontData (const void* data, std::size_t size);

protected:
    bool loadGlyphIfPossible (juce::juce_wchar) override;

private:
    TrueTypeTypeface() = default;

    bool readTables();

    juce::MemoryBlock data;
    FontCoverage characters;
    fontdata::Reader loca, glyf, hmtx; // within data
    std::uint32_t numGlyphs = 0, numHMetrics = 0;
    bool longOffsets = false;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrueTypeTypeface)
};
