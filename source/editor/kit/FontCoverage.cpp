/*
 * Reads a font's cmap table to learn which characters it maps to a real glyph. It records them two
 * ways: sorted, merged character ranges from every Unicode subtable, answered by contains, and
 * runs of consecutive characters on consecutive glyphs from the widest subtable, answered by
 * glyphOf. Formats 4, 6 and 12 are read, and a subtable of any other format, or one whose data
 * ends early, adds nothing. Both lookups binary-search vectors sorted by their first character.
 * withinBasicPlane clips both lists to U+0000..U+FFFF.
 */
#include "FontCoverage.h"

#include "FontData.h"

#include <algorithm>

namespace
{
using fontdata::Reader;
using Runs = std::vector<FontCoverage::GlyphRun>;

constexpr char32_t lastCodePoint = 0x10ffff;

// Adds characters first..last mapped to firstGlyph onwards, joined to the
// previous run when both characters and glyphs go on from it.
void add (Runs& runs, char32_t first, char32_t last, std::uint32_t firstGlyph)
{
    // A run reaching past U+10FFFF is cut there, and one that starts beyond it is dropped.
    last = std::min (last, lastCodePoint);
    if (first > last)
        return;

    // For example, a run 0x41..0x43 on glyphs 10..12 grows to take 0x44 when 0x44 maps to 13, but
    // a new run starts when it maps to 20.
    if (! runs.empty() && runs.back().last + 1 == first
        && runs.back().firstGlyph + (first - runs.back().first) == firstGlyph)
        runs.back().last = last;
    else
        runs.push_back ({ first, last, firstGlyph });
}

// Segment mapping to delta values: the BMP subtable.
bool readFormat4 (const Reader& t, Runs& runs)
{
    std::uint32_t segCountX2 = 0;
    // The value is twice the number of segments, so the loop below steps by 2 bytes per segment.
    if (! t.u16 (6, segCountX2) || segCountX2 % 2 != 0)
        return false;

    // In format 4, endCode starts at byte 14 and is followed by two reserved bytes, then
    // startCode, idDelta and idRangeOffset, each segCountX2 bytes long.
    const std::size_t ends = 14, starts = ends + segCountX2 + 2, deltas = starts + segCountX2,
                      rangeOffsets = deltas + segCountX2;

    for (std::size_t seg = 0; seg < segCountX2; seg += 2)
    {
        std::uint32_t end = 0, start = 0, delta = 0, rangeOffset = 0;
        if (! t.u16 (ends + seg, end) || ! t.u16 (starts + seg, start) || ! t.u16 (deltas + seg, delta)
            || ! t.u16 (rangeOffsets + seg, rangeOffset))
            return false;

        // 0xFFFF closes the table; it is no character.
        end = std::min (end, (std::uint32_t) 0xfffe);
        if (start > end)
            continue;

        if (rangeOffset == 0)
        {
            // Glyph = character + delta (mod 65536): only the one character
            // that lands on glyph 0 is missing, and the glyphs run on around it.
            const auto glyph = [delta] (std::uint32_t c) { return (c + delta) & 0xffff; };
            // With a delta of 0xFFC3, missing is 0x3D, so a segment 0x20..0x7E gives the runs
            // 0x20..0x3C and 0x3E..0x7E, the second starting at glyph 1.
            const auto missing = (0x10000 - delta) & 0xffff;
            if (missing >= start && missing <= end)
            {
                if (missing > start)
                    add (runs, start, missing - 1, glyph (start));
                if (missing < end)
                    add (runs, missing + 1, end, glyph (missing + 1));
            }
            else
            {
                add (runs, start, end, glyph (start));
            }
            continue;
        }

        for (auto c = start; c <= end; ++c)
        {
            std::uint32_t glyph = 0;
            // idRangeOffset counts from its own position in the table, so the glyph entry lies
            // that many bytes past this segment's idRangeOffset, plus 2 bytes per character after
            // start.
            if (! t.u16 (rangeOffsets + seg + rangeOffset + 2 * (c - start), glyph))
                return false;

            // A zero entry means the character is missing, and so does one whose delta-shifted
            // glyph wraps to 0; characters are added one at a time, and add joins consecutive
            // ones.
            if (glyph != 0 && ((glyph + delta) & 0xffff) != 0)
                add (runs, c, c, (glyph + delta) & 0xffff);
        }
    }

    return true;
}

// Trimmed table mapping: one run of consecutive BMP characters.
bool readFormat6 (const Reader& t, Runs& runs)
{
    std::uint32_t first = 0, count = 0;
    // Format 6 keeps its first character at byte 6, its count at byte 8 and the glyph array from
    // byte 10.
    if (! t.u16 (6, first) || ! t.u16 (8, count))
        return false;

    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t glyph = 0;
        if (! t.u16 (10 + 2 * i, glyph))
            return false;
        if (glyph != 0)
            add (runs, first + i, first + i, glyph);
    }

    return true;
}

// Segmented coverage: groups of characters over all planes.
bool readFormat12 (const Reader& t, Runs& runs)
{
    std::uint32_t groups = 0;
    // Format 12 keeps its group count at byte 12, with 12-byte groups of start, end and glyph from
    // byte 16.
    if (! t.u32 (12, groups))
        return false;

    for (std::uint32_t i = 0; i < groups; ++i)
    {
        std::uint32_t start = 0, end = 0, glyph = 0;
        const std::size_t at = 16 + 12 * (std::size_t) i;
        if (! t.u32 (at, start) || ! t.u32 (at + 4, end) || ! t.u32 (at + 8, glyph))
            return false;

        // Groups that start beyond Unicode or run backwards are skipped; ends beyond Unicode are
        // clamped in add.
        if (start > lastCodePoint || start > end)
            continue;

        // A group whose first character lands on glyph 0 loses that character and goes on from
        // glyph 1: 0x20..0x22 from glyph 0 becomes 0x21..0x22 on glyphs 1 and 2.
        if (glyph == 0)
            add (runs, start + 1, end, 1);
        else
            add (runs, start, end, glyph);
    }

    return true;
}

bool isUnicodeSubtable (std::uint32_t platform, std::uint32_t encoding)
{
    // Platform 0 encoding 5 holds variation sequences, not characters.
    return (platform == 0 && encoding != 5) || (platform == 3 && (encoding == 1 || encoding == 10));
}

std::size_t characterCount (const Runs& runs)
{
    std::size_t count = 0;
    for (auto& r : runs)
        count += (std::size_t) (r.last - r.first) + 1;
    return count;
}

std::vector<FontCoverage::Range> sortedAndMerged (const std::vector<Runs>& subtables)
{
    std::vector<FontCoverage::Range> all;
    for (auto& runs : subtables)
        for (auto& r : runs)
            all.push_back ({ r.first, r.last });

    std::sort (all.begin(), all.end(), [] (auto& a, auto& b) { return a.first < b.first; });

    std::vector<FontCoverage::Range> merged;
    for (auto& r : all)
    {
        // Ranges that overlap or touch are joined: 0x20..0x7E and 0x7F..0xFF become 0x20..0xFF.
        if (! merged.empty() && r.first <= merged.back().last + 1)
            merged.back().last = std::max (merged.back().last, r.last);
        else
            merged.push_back (r);
    }
    return merged;
}
} // namespace

FontCoverage FontCoverage::fromFontData (const void* data, std::size_t size)
{
    FontCoverage coverage;
    if (data == nullptr)
        return coverage;

    const Reader font (static_cast<const unsigned char*> (data), size);
    Reader cmap;
    std::uint32_t subtables = 0;
    // A missing or unreadable cmap leaves the coverage empty, and create then gives the primary
    // alone.
    if (! fontdata::findTable (font, fontdata::tag ("cmap"), cmap) || ! cmap.u16 (2, subtables))
        return coverage;

    std::vector<Runs> read;
    for (std::uint32_t i = 0; i < subtables; ++i)
    {
        std::uint32_t platform = 0, encoding = 0, offset = 0, format = 0;
        const std::size_t at = 4 + 8 * (std::size_t) i;
        if (! cmap.u16 (at, platform) || ! cmap.u16 (at + 2, encoding) || ! cmap.u32 (at + 4, offset))
            break;

        // Subtable offsets count from the start of the cmap table.
        const auto table = cmap.sub (offset);
        if (! isUnicodeSubtable (platform, encoding) || ! table.u16 (0, format))
            continue;

        // A subtable that ends early adds nothing: its partial reading is dropped.
        Runs runs;
        const bool ok = format == 4 ? readFormat4 (table, runs)
                      : format == 6 ? readFormat6 (table, runs)
                      : format == 12 ? readFormat12 (table, runs)
                      : false;
        if (ok)
            read.push_back (std::move (runs));
    }

    coverage.ranges = sortedAndMerged (read);

    // Subtables of one font agree where they overlap; the widest one gives the glyphs.
    const auto widest = std::max_element (read.begin(), read.end(), [] (auto& a, auto& b)
                                          { return characterCount (a) < characterCount (b); });
    if (widest != read.end())
    {
        coverage.glyphRuns = std::move (*widest);
        // Sorting by first character keeps glyphOf's binary search valid whatever order the
        // segments came in.
        std::stable_sort (coverage.glyphRuns.begin(), coverage.glyphRuns.end(),
                          [] (auto& a, auto& b) { return a.first < b.first; });
    }

    return coverage;
}

bool FontCoverage::contains (char32_t c) const noexcept
{
    // upper_bound finds the first range starting after c, so only the range just before it can
    // contain c.
    const auto after = std::upper_bound (ranges.begin(), ranges.end(), c,
                                         [] (char32_t x, const Range& r) { return x < r.first; });
    return after != ranges.begin() && c <= std::prev (after)->last;
}

std::uint32_t FontCoverage::glyphOf (char32_t c) const noexcept
{
    const auto after = std::upper_bound (glyphRuns.begin(), glyphRuns.end(), c,
                                         [] (char32_t x, const GlyphRun& r) { return x < r.first; });
    if (after == glyphRuns.begin() || c > std::prev (after)->last)
        return 0;

    const auto& run = *std::prev (after);
    // With a run starting at 0x41 on glyph 36, the character 0x43 gives 38.
    return run.firstGlyph + (c - run.first);
}

FontCoverage FontCoverage::withinBasicPlane() const
{
    constexpr char32_t lastOfPlane = 0xffff;
    FontCoverage basic;

    // Ranges that start inside the plane are kept and cut at U+FFFF; those wholly above it are
    // dropped.
    for (auto r : ranges)
        if (r.first <= lastOfPlane)
            basic.ranges.push_back ({ r.first, std::min (r.last, lastOfPlane) });

    for (auto r : glyphRuns)
        if (r.first <= lastOfPlane)
            basic.glyphRuns.push_back ({ r.first, std::min (r.last, lastOfPlane), r.firstGlyph });

    return basic;
}
