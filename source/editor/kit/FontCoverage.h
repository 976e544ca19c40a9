#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The characters a TrueType or OpenType font maps to a real glyph (not glyph
// 0, the missing-glyph box), read from the Unicode subtables of its 'cmap',
// and the glyph of each. JUCE 7 cannot say whether a face has a character
// (FreeType hands it the box instead), so the faces' own data is asked.
class FontCoverage
{
public:
    struct Range
    {
        char32_t first, last; // inclusive
    };

    FontCoverage() = default;

    // Empty when the data is no font or its character map cannot be read;
    // every read is bounds-checked.
    static FontCoverage fromFontData (const void* data, std::size_t size);

    bool contains (char32_t c) const noexcept;
    bool isEmpty() const noexcept { return ranges.empty(); }

    // The glyph index of the character, from the subtable that maps the most
    // characters; 0 for a character the font lacks.
    std::uint32_t glyphOf (char32_t c) const noexcept;

    // The same coverage without the characters beyond the Basic
    // Multilingual Plane (U+10000 on).
    FontCoverage withinBasicPlane() const;

    // Sorted, disjoint and not adjacent.
    const std::vector<Range>& getRanges() const noexcept { return ranges; }

    // Characters first..last map to firstGlyph, firstGlyph + 1, ...
    struct GlyphRun
    {
        char32_t first, last;
        std::uint32_t firstGlyph;
    };

private:
    std::vector<Range> ranges;
    std::vector<GlyphRun> glyphRuns; // sorted by first
};
