/*
 * Finds which Unicode characters a font maps to a real glyph by reading its raw font bytes. The
 * code locates the cmap table in the table directory and walks its encoding records. It reads each
 * Unicode subtable of format 4, 6 or 12 into ranges, then sorts and merges them so contains can
 * binary-search. Reader makes every read bounds-checked, so a short read fails instead of
 * overrunning. A failed read drops that subtable's ranges, or ends the parse when it hits the
 * directory.
 */
#include "FontCoverage.h"

#include <algorithm>
#include <cstdint>

namespace
{
// This is the highest Unicode code point; add clips every range to it.
constexpr char32_t lastCodePoint = 0x10ffff;

// Big-endian reads that fail, rather than run past the end, on short data.
class Reader
{
public:
    Reader (const unsigned char* d, std::size_t s) : data (d), size (s) {}

    bool u16 (std::size_t at, std::uint32_t& out) const
    {
        // The two tests keep at + 2 from overflowing: an offset past the end fails first, then
        // fewer than two remaining bytes fail.
        if (at > size || size - at < 2)
            return false;
        out = (std::uint32_t) data[at] << 8 | data[at + 1];
        return true;
    }

    bool u32 (std::size_t at, std::uint32_t& out) const
    {
        if (at > size || size - at < 4)
            return false;
        out = (std::uint32_t) data[at] << 24 | (std::uint32_t) data[at + 1] << 16
            | (std::uint32_t) data[at + 2] << 8 | data[at + 3];
        return true;
    }

    // An offset past the end gives an empty reader, so every read through it fails.
    Reader sub (std::size_t at) const { return at <= size ? Reader (data + at, size - at) : Reader (data, 0); }

private:
    const unsigned char* data;
    std::size_t size;
};

using Ranges = std::vector<FontCoverage::Range>;

// The new range extends the last one when it starts right after it, e.g. {0x41,0x5a} then
// 0x5b..0x60 gives {0x41,0x60}; overlaps and out-of-order pieces are left for sortedAndMerged.
void add (Ranges& ranges, char32_t first, char32_t last)
{
    last = std::min (last, lastCodePoint);
    if (first > last)
        return;

    if (! ranges.empty() && ranges.back().last + 1 == first)
        ranges.back().last = last;
    else
        ranges.push_back ({ first, last });
}

// Segment mapping to delta values: the BMP subtable.
bool readFormat4 (const Reader& t, Ranges& ranges)
{
    std::uint32_t segCountX2 = 0;
    // segCountX2 is twice the segment count; an odd value cannot step through the 2-byte arrays,
    // so the subtable is rejected.
    if (! t.u16 (6, segCountX2) || segCountX2 % 2 != 0)
        return false;

    // These are the offsets of the four parallel arrays, with a 2-byte pad before the start codes;
    // segCountX2 = 4 gives 14, 20, 24 and 28.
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
            // Glyph = character + delta: only the one character that lands on glyph 0 is missing.
            const auto missing = (0x10000 - delta) & 0xffff;
            // Only the character where (c + delta) mod 65536 is 0 is missing; delta 0xffc0 gives
            // missing 0x40, so the segment 0x20..0x7e yields 0x20..0x3f and 0x41..0x7e.
            if (missing >= start && missing <= end)
            {
                // This is skipped when missing equals start, which also keeps missing - 1 from
                // wrapping at 0.
                if (missing > start)
                    add (ranges, start, missing - 1);
                add (ranges, missing + 1, end);
            }
            else
            {
                add (ranges, start, end);
            }
            continue;
        }

        for (auto c = start; c <= end; ++c)
        {
            std::uint32_t glyph = 0;
            // The range offset counts from this segment's own slot in the range-offset array, plus
            // two bytes per character past start.
            if (! t.u16 (rangeOffsets + seg + rangeOffset + 2 * (c - start), glyph))
                return false;

            // A stored glyph 0 is unmapped; otherwise delta is still added mod 65536, and a result
            // of 0 is also unmapped.
            if (glyph != 0 && ((glyph + delta) & 0xffff) != 0)
                add (ranges, c, c);
        }
    }

    return true;
}

// Trimmed table mapping: one run of consecutive BMP characters.
bool readFormat6 (const Reader& t, Ranges& ranges)
{
    std::uint32_t first = 0, count = 0;
    // The first code is at 6 and the count at 8; glyph ids follow from 10, one per character.
    if (! t.u16 (6, first) || ! t.u16 (8, count))
        return false;

    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t glyph = 0;
        if (! t.u16 (10 + 2 * i, glyph))
            return false;
        if (glyph != 0)
            add (ranges, first + i, first + i);
    }

    return true;
}

// Segmented coverage: groups of characters over all planes.
bool readFormat12 (const Reader& t, Ranges& ranges)
{
    std::uint32_t groups = 0;
    // The group count is at 12; 12-byte groups of start, end and first glyph follow from 16.
    if (! t.u32 (12, groups))
        return false;

    for (std::uint32_t i = 0; i < groups; ++i)
    {
        std::uint32_t start = 0, end = 0, glyph = 0;
        // The count is widened before multiplying so the offset cannot wrap; reads past the end
        // then fail.
        const std::size_t at = 16 + 12 * (std::size_t) i;
        if (! t.u32 (at, start) || ! t.u32 (at + 4, end) || ! t.u32 (at + 8, glyph))
            return false;

        if (start > lastCodePoint || start > end)
            continue;

        // Glyphs run consecutively from the first, so a first glyph of 0 drops only start; start =
        // end = 0x41 with glyph 0 calls add (0x42, 0x41), which adds nothing.
        add (ranges, glyph == 0 ? start + 1 : start, end);
    }

    return true;
}

bool isUnicodeSubtable (std::uint32_t platform, std::uint32_t encoding)
{
    // Platform 0 encoding 5 holds variation sequences, not characters.
    return (platform == 0 && encoding != 5) || (platform == 3 && (encoding == 1 || encoding == 10));
}

Ranges sortedAndMerged (Ranges ranges)
{
    // Subtables may cover the same characters, so overlapping or touching ranges are joined:
    // {0x20,0x7e} and {0x41,0x100} become {0x20,0x100}.
    std::sort (ranges.begin(), ranges.end(), [] (auto& a, auto& b) { return a.first < b.first; });

    Ranges merged;
    for (auto& r : ranges)
    {
        // last + 1 cannot overflow, since add caps last at 0x10ffff.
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

    std::uint32_t numTables = 0;
    // numTables is at 4; the 16-byte table records start at 12, with the tag first and the offset
    // at +8.
    if (! font.u16 (4, numTables))
        return coverage;

    std::uint32_t cmapOffset = 0;
    bool found = false;
    for (std::uint32_t i = 0; i < numTables && ! found; ++i)
    {
        std::uint32_t tag = 0;
        if (! font.u32 (12 + 16 * (std::size_t) i, tag) || ! font.u32 (12 + 16 * (std::size_t) i + 8, cmapOffset))
            return coverage;
        // The loop stops at the first match, leaving cmapOffset as that table's offset.
        found = tag == 0x636d6170; // 'cmap'
    }
    if (! found)
        return coverage;

    const auto cmap = font.sub (cmapOffset);
    std::uint32_t subtables = 0;
    // The subtable count is at 2; 8-byte records follow from 4, each holding platform, encoding,
    // and a 32-bit offset from cmap's start.
    if (! cmap.u16 (2, subtables))
        return coverage;

    Ranges ranges;
    for (std::uint32_t i = 0; i < subtables; ++i)
    {
        std::uint32_t platform = 0, encoding = 0, offset = 0, format = 0;
        const std::size_t at = 4 + 8 * (std::size_t) i;
        // A truncated record list ends the walk but keeps the ranges already read.
        if (! cmap.u16 (at, platform) || ! cmap.u16 (at + 2, encoding) || ! cmap.u32 (at + 4, offset))
            break;

        const auto table = cmap.sub (offset);
        if (! isUnicodeSubtable (platform, encoding) || ! table.u16 (0, format))
            continue;

        // A subtable that ends early adds nothing: its partial reading is dropped.
        Ranges read;
        // Any other format counts as unreadable and adds nothing.
        const bool ok = format == 4 ? readFormat4 (table, read)
                      : format == 6 ? readFormat6 (table, read)
                      : format == 12 ? readFormat12 (table, read)
                      : false;
        if (ok)
            ranges.insert (ranges.end(), read.begin(), read.end());
    }

    coverage.ranges = sortedAndMerged (std::move (ranges));
    return coverage;
}

bool FontCoverage::contains (char32_t c) const noexcept
{
    // This finds the first range starting after c; c is covered only if the range before it
    // reaches c. With {0x20,0x7e},{0xa0,0xff}, c = 0x80 lands before {0xa0..}, whose predecessor
    // ends at 0x7e, so the result is false.
    const auto after = std::upper_bound (ranges.begin(), ranges.end(), c,
                                         [] (char32_t x, const Range& r) { return x < r.first; });
    return after != ranges.begin() && c <= std::prev (after)->last;
}
