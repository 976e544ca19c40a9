/*
 * Makes a JUCE typeface that draws glyph outlines straight from TrueType font data. fromFontData
 * copies the bytes, builds the character coverage from them, and then readTables finds the 'glyf',
 * 'loca' and 'hmtx' tables, the metrics and the names, refusing the font when any required part
 * fails; every member reader points into that copy. Glyphs are added one character at a time by
 * loadGlyphIfPossible: the coverage gives the glyph index, Glyphs decodes its simple or composite
 * outline into contours, pathOf turns them into a path, and 'hmtx' gives the advance, all scaled
 * so the ascent plus the descent is one unit high.
 */
#include "TrueTypeTypeface.h"

#include <optional>
#include <vector>

namespace
{
using fontdata::Reader;

// A point in font units as stored in 'glyf', with y growing upwards; onCurve is bit 0 of its flag
// and is false for a quadratic control point.
struct Point
{
    float x, y;
    bool onCurve;
};

using Contour = std::vector<Point>;

// What a composite glyph may nest; deeper (or circular) ones are refused.
constexpr int maxComponentDepth = 8;

// Holds references to the typeface's readers, so it is built for a single load and not kept.
struct Glyphs
{
    const Reader &loca, &glyf;
    std::uint32_t numGlyphs;
    bool longOffsets;

    // The glyph's bytes in 'glyf': empty for a glyph without outline (a space).
    bool dataOf (std::uint32_t glyph, Reader& out) const
    {
        // Glyph numGlyphs - 1 reads its end from entry numGlyphs, so 'loca' needs numGlyphs + 1
        // entries; a shorter table fails the read below.
        if (glyph >= numGlyphs)
            return false;

        std::uint32_t start = 0, end = 0;
        if (longOffsets ? ! loca.u32 (4 * (std::size_t) glyph, start) || ! loca.u32 (4 * (std::size_t) glyph + 4, end)
                        : ! loca.u16 (2 * (std::size_t) glyph, start) || ! loca.u16 (2 * (std::size_t) glyph + 2, end))
            return false;

        // Short offsets store half the byte offset: a stored 144 means byte 288.
        if (! longOffsets)
        {
            start *= 2;
            end *= 2;
        }

        // An end beyond 'glyf' is refused rather than cut short; an end equal to the start gives
        // an empty reader.
        if (end < start || end > glyf.getSize())
            return false;

        out = glyf.sub (start, end - start);
        return true;
    }

    bool read (std::uint32_t glyph, int depth, std::vector<Contour>& contours) const
    {
        Reader g;
        // depth counts composite nesting from 0; a component that refers back to its own glyph
        // recurses until depth passes maxComponentDepth and then fails.
        if (depth > maxComponentDepth || ! dataOf (glyph, g))
            return false;

        // A zero-length glyph has no outline and is still a valid read.
        if (g.getSize() == 0)
            return true;

        std::int32_t numContours = 0;
        if (! g.s16 (0, numContours))
            return false;

        // A negative contour count marks a composite glyph; zero contours is a simple glyph that
        // adds nothing.
        return numContours >= 0 ? readSimple (g, (std::uint32_t) numContours, contours)
                                : readComposite (g, depth, contours);
    }

    static bool readSimple (const Reader& g, std::uint32_t numContours, std::vector<Contour>& contours)
    {
        // Offset 10 skips the contour count and the four-word bounding box.
        std::size_t at = 10;
        std::vector<std::uint32_t> ends (numContours);
        // End indices must not decrease; two equal ones give an empty contour, which pathOf skips.
        for (std::uint32_t i = 0; i < numContours; ++i, at += 2)
            if (! g.u16 (at, ends[i]) || (i > 0 && ends[i] < ends[i - 1]))
                return false;

        // The last end index gives the point count: ends 3 and 7 mean 8 points, in contours 0..3
        // and 4..7.
        const std::uint32_t numPoints = numContours > 0 ? ends.back() + 1 : 0;
        std::uint32_t instructions = 0;
        if (! g.u16 (at, instructions))
            return false;
        // The hinting instructions are skipped, not run.
        at += 2 + instructions;

        std::vector<std::uint8_t> flags;
        flags.reserve (numPoints);
        // Flags are run-length coded: with bit 3 set the next byte repeats the flag, so flag 0x09
        // followed by 2 gives three points with flag 0x09; a run past numPoints is cut.
        while (flags.size() < numPoints)
        {
            std::uint32_t flag = 0, repeat = 0;
            if (! g.u8 (at++, flag))
                return false;
            if ((flag & 8) != 0 && ! g.u8 (at++, repeat))
                return false;
            for (std::uint32_t i = 0; i <= repeat && flags.size() < numPoints; ++i)
                flags.push_back ((std::uint8_t) flag);
        }

        // Coordinates are deltas: a byte with its sign in the flags, the
        // same as before, or a signed word.
        std::vector<std::int32_t> xs (numPoints), ys (numPoints);
        // Reads one axis: each point's value is the running sum of the deltas, starting from 0,
        // and at advances through the shared byte stream.
        const auto readCoordinates = [&] (std::vector<std::int32_t>& out, std::uint8_t shortBit, std::uint8_t sameOrPositiveBit)
        {
            std::int32_t value = 0;
            for (std::uint32_t i = 0; i < numPoints; ++i)
            {
                // Short form: one unsigned byte, added when the second bit is set and subtracted
                // otherwise, so byte 5 without that bit gives -5.
                if ((flags[i] & shortBit) != 0)
                {
                    std::uint32_t delta = 0;
                    if (! g.u8 (at++, delta))
                        return false;
                    value += (flags[i] & sameOrPositiveBit) != 0 ? (std::int32_t) delta : -(std::int32_t) delta;
                }
                else if ((flags[i] & sameOrPositiveBit) == 0)
                {
                    std::int32_t delta = 0;
                    if (! g.s16 (at, delta))
                        return false;
                    at += 2;
                    value += delta;
                }
                // A point with the short bit clear and the second bit set reads no bytes and keeps
                // the previous value.
                out[i] = value;
            }
            return true;
        };

        // All x deltas come before all y deltas, so the two calls must run in this order on the
        // shared at; x uses flag bits 1 and 4, y bits 2 and 5.
        if (! readCoordinates (xs, 2, 0x10) || ! readCoordinates (ys, 4, 0x20))
            return false;

        // Splits the points by end index, first running one past the previous end.
        std::uint32_t first = 0;
        for (auto end : ends)
        {
            Contour contour;
            for (auto i = first; i <= end; ++i)
                contour.push_back ({ (float) xs[i], (float) ys[i], (flags[i] & 1) != 0 });
            contours.push_back (std::move (contour));
            first = end + 1;
        }

        return true;
    }

    bool readComposite (const Reader& g, int depth, std::vector<Contour>& contours) const
    {
        // Only the first of oneScale, twoScales and twoByTwo that is set is read below.
        constexpr std::uint32_t argsAreWords = 0x1, argsAreOffsets = 0x2, oneScale = 0x8, moreComponents = 0x20,
                                twoScales = 0x40, twoByTwo = 0x80, scaledOffset = 0x800, unscaledOffset = 0x1000;
        // Reads a 2.14 fixed-point value: 16384 is 1.0, so 8192 gives 0.5 and 0xC000 (-16384)
        // gives -1.0.
        const auto f2dot14 = [&g] (std::size_t at, float& out)
        {
            std::int32_t v = 0;
            if (! g.s16 (at, v))
                return false;
            out = (float) v / 16384.0f;
            return true;
        };

        std::size_t at = 10;
        // Starting with moreComponents set enters the loop once; each component's own flags then
        // decide whether another follows.
        for (std::uint32_t flags = moreComponents; (flags & moreComponents) != 0;)
        {
            std::uint32_t component = 0;
            if (! g.u16 (at, flags) || ! g.u16 (at + 2, component))
                return false;
            at += 4;

            std::int32_t dx = 0, dy = 0;
            // Word arguments are signed 16-bit; byte arguments are read as signed bytes, so 0xFF
            // gives -1.
            if ((flags & argsAreWords) != 0)
            {
                if (! g.s16 (at, dx) || ! g.s16 (at + 2, dy))
                    return false;
                at += 4;
            }
            else
            {
                std::uint32_t a = 0, b = 0;
                if (! g.u8 (at, a) || ! g.u8 (at + 1, b))
                    return false;
                dx = (std::int8_t) (std::uint8_t) a;
                dy = (std::int8_t) (std::uint8_t) b;
                at += 2;
            }

            // x' = a x + c y + dx, y' = b x + d y + dy
            float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
            // The scale is read even for a component skipped below, so at always lands on the next
            // component record.
            if ((flags & oneScale) != 0)
            {
                if (! f2dot14 (at, a))
                    return false;
                d = a;
                at += 2;
            }
            else if ((flags & twoScales) != 0)
            {
                if (! f2dot14 (at, a) || ! f2dot14 (at + 2, d))
                    return false;
                at += 4;
            }
            else if ((flags & twoByTwo) != 0)
            {
                if (! f2dot14 (at, a) || ! f2dot14 (at + 2, b) || ! f2dot14 (at + 4, c) || ! f2dot14 (at + 6, d))
                    return false;
                at += 8;
            }

            // Components placed by matching points are left out.
            if ((flags & argsAreOffsets) == 0)
                continue;

            // The component's contours go into their own list so that the transform touches only
            // them before they are appended.
            std::vector<Contour> parts;
            if (! read (component, depth + 1, parts))
                return false;

            // The offset is added after the matrix unless scaledOffset alone is set, when it
            // passes through the matrix too: with a = d = 0.5 and offset 100, 0 the shift becomes
            // 50, 0.
            auto ox = (float) dx, oy = (float) dy;
            if ((flags & scaledOffset) != 0 && (flags & unscaledOffset) == 0)
            {
                ox = a * (float) dx + c * (float) dy;
                oy = b * (float) dx + d * (float) dy;
            }

            for (auto& part : parts)
            {
                // Nested components were already transformed at their own level, so transforms
                // compose from the inside out.
                for (auto& p : part)
                    p = { a * p.x + c * p.y + ox, b * p.x + d * p.y + oy, p.onCurve };
                contours.push_back (std::move (part));
            }
        }

        return true;
    }
};

// Quadratic contours, off-curve points between two others implying the
// on-curve point midway; y grows downwards in the path.
juce::Path pathOf (const std::vector<Contour>& contours, float scale)
{
    juce::Path path;
    // Scales font units to the typeface's unit height and flips y: with scale 1/1000, a point 500
    // units above the baseline lands at y = -0.5.
    const auto at = [scale] (const Point& p) { return juce::Point<float> (p.x * scale, -p.y * scale); };

    for (auto& contour : contours)
    {
        const auto n = contour.size();
        if (n == 0)
            continue;

        // Start on an on-curve point: the first, else the last, else midway between them.
        juce::Point<float> start;
        // from and count pick the points walked after the start: the first is skipped when it is
        // the start, the last is left out when it is, and the closing segment then returns to it.
        std::size_t from = 0, count = n;
        if (contour[0].onCurve)
        {
            start = at (contour[0]);
            from = 1;
            count = n - 1;
        }
        else if (contour[n - 1].onCurve)
        {
            start = at (contour[n - 1]);
            count = n - 1;
        }
        else
        {
            // With both ends off-curve, the implied midpoint starts the path and all n points are
            // walked; the last control then curves back to it.
            start = (at (contour[0]) + at (contour[n - 1])) / 2.0f;
        }

        path.startNewSubPath (start);
        std::optional<juce::Point<float>> control;

        // For points on, off, off, on after the start, the second off-curve point ends a curve at
        // the midpoint of the two controls, and the final on-curve point ends a curve from the
        // second control.
        for (std::size_t k = from; k < from + count; ++k)
        {
            const auto& p = contour[k];
            const auto here = at (p);

            if (p.onCurve)
            {
                if (control)
                    path.quadraticTo (*control, here);
                else
                    path.lineTo (here);
                control.reset();
            }
            else
            {
                if (control)
                    path.quadraticTo (*control, (*control + here) / 2.0f);
                control = here;
            }
        }

        // A trailing control curves back to the start; otherwise closeSubPath draws the final
        // straight segment.
        if (control)
            path.quadraticTo (*control, start);

        path.closeSubPath();
    }

    return path;
}

// A name record (UTF-16 for the Unicode and Windows platforms, one byte a
// character for the Macintosh one), US English preferred.
juce::String nameOf (const Reader& name, std::uint32_t wanted)
{
    // count is the number of records and storage the offset of the string data from the table
    // start; records follow from offset 6, 12 bytes each.
    std::uint32_t count = 0, storage = 0;
    if (! name.u16 (2, count) || ! name.u16 (4, storage))
        return {};

    juce::String best;
    int bestRank = 0;

    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::size_t at = 6 + 12 * (std::size_t) i;
        std::uint32_t platform = 0, encoding = 0, language = 0, id = 0, length = 0, offset = 0;
        if (! name.u16 (at, platform) || ! name.u16 (at + 2, encoding) || ! name.u16 (at + 4, language)
            || ! name.u16 (at + 6, id) || ! name.u16 (at + 8, length) || ! name.u16 (at + 10, offset))
            break;

        const bool utf16 = platform == 0 || platform == 3;
        // Rank 3 is Windows US English, 2 any other UTF-16 record, 1 Macintosh Roman and 0
        // anything else; since only a higher rank replaces the best, a rank-0 record is never
        // taken.
        const int rank = platform == 3 && language == 0x409 ? 3 : utf16 ? 2 : platform == 1 && encoding == 0 ? 1 : 0;
        if (id != wanted || rank <= bestRank)
            continue;

        const auto text = name.sub ((std::size_t) storage + offset, length);
        // A string reaching past the table is skipped rather than cut short.
        if (text.getSize() != length)
            continue;

        juce::String s;
        for (std::size_t k = 0; k < length; k += utf16 ? 2 : 1)
        {
            std::uint32_t unit = 0;
            if (utf16 ? ! text.u16 (k, unit) : ! text.u8 (k, unit))
                break;
            // Each unit becomes one character; surrogate units, and so any character beyond the
            // Basic Multilingual Plane, become U+FFFD.
            s += juce::String::charToString ((juce::juce_wchar) (unit >= 0xd800 && unit < 0xe000 ? 0xfffd : unit));
        }

        // An empty decoded string keeps the earlier best, so a lower-ranked name can still stand.
        if (s.isNotEmpty())
        {
            best = s;
            bestRank = rank;
        }
    }

    return best;
}
} // namespace

juce::Typeface::Ptr TrueTypeTypeface::fromFontData (const void* fontData, std::size_t size)
{
    if (fontData == nullptr || size == 0)
        return nullptr;

    juce::Typeface::Ptr typeface (new TrueTypeTypeface());
    // typeface holds the only reference while t is used, so a refused font is freed when it goes
    // out of scope.
    auto& t = static_cast<TrueTypeTypeface&> (*typeface);
    t.data.append (fontData, size);
    // Empty coverage does not refuse the font; every character then maps to glyph 0.
    t.characters = FontCoverage::fromFontData (t.data.getData(), t.data.getSize());

    return t.readTables() ? typeface : nullptr;
}

bool TrueTypeTypeface::readTables()
{
    const Reader font (static_cast<const unsigned char*> (data.getData()), data.getSize());
    Reader head, hhea, maxp, names, os2;
    std::int32_t locFormat = 0, ascender = 0, descender = 0;

    // All six tables and these fields are required: head 50 is indexToLocFormat, maxp 4 numGlyphs,
    // hhea 34 numberOfHMetrics, and hhea 4 and 6 the ascender and descender.
    if (! fontdata::findTable (font, fontdata::tag ("glyf"), glyf) || ! fontdata::findTable (font, fontdata::tag ("loca"), loca)
        || ! fontdata::findTable (font, fontdata::tag ("hmtx"), hmtx) || ! fontdata::findTable (font, fontdata::tag ("head"), head)
        || ! fontdata::findTable (font, fontdata::tag ("hhea"), hhea) || ! fontdata::findTable (font, fontdata::tag ("maxp"), maxp)
        || ! head.s16 (50, locFormat) || ! maxp.u16 (4, numGlyphs) || ! hhea.u16 (34, numHMetrics)
        || ! hhea.s16 (4, ascender) || ! hhea.s16 (6, descender) || numGlyphs == 0 || numHMetrics == 0)
        return false;

    // Any nonzero format is taken as 32-bit offsets.
    longOffsets = locFormat != 0;

    // Where the horizontal header has no vertical extent, the OS/2 table's
    // typographic and then Windows extents count (as FreeType takes them).
    if (ascender == 0 && descender == 0 && fontdata::findTable (font, fontdata::tag ("OS/2"), os2))
    {
        std::uint32_t winAscent = 0, winDescent = 0;
        // s16 writes ascender and descender as it reads, so nonzero typographic values stay even
        // though the condition then fails; only a zero pair moves on to the Windows extents, whose
        // descent is stored positive and is negated.
        if (os2.s16 (68, ascender) && os2.s16 (70, descender) && ascender == 0 && descender == 0
            && os2.u16 (74, winAscent) && os2.u16 (76, winDescent))
        {
            ascender = (std::int32_t) winAscent;
            descender = -(std::int32_t) winDescent;
        }
    }

    // A zero or negative extent gives no usable scale, so the font is refused.
    if (ascender - descender <= 0)
        return false;

    // Font units become fractions of the full height: ascender 800 and descender -200 give scale
    // 1/1000 and an ascent of 0.8.
    scale = 1.0f / (float) (ascender - descender);

    juce::String family, styleName;
    if (fontdata::findTable (font, fontdata::tag ("name"), names))
    {
        // The typographic family and subfamily (ids 16 and 17) are preferred, the plain ones (1
        // and 2) otherwise.
        family = nameOf (names, 16);
        if (family.isEmpty())
            family = nameOf (names, 1);
        styleName = nameOf (names, 17);
        if (styleName.isEmpty())
            styleName = nameOf (names, 2);
    }

    // The typeface is one unit high, so the ascent is passed as a fraction of it; a space is the
    // default character.
    setCharacteristics (family, styleName, (float) ascender * scale, L' ');
    return true;
}

bool TrueTypeTypeface::loadGlyphIfPossible (juce::juce_wchar c)
{
    // A character the font lacks gets glyph 0, its missing-glyph box, as FreeType gives it.
    const auto glyph = characters.glyphOf ((char32_t) c);

    // A glyph whose data cannot be read is drawn empty; its advance still holds.
    std::vector<Contour> contours;
    // A failed read may leave contours from components read before the failure, hence the clear.
    if (! Glyphs { loca, glyf, numGlyphs, longOffsets }.read (glyph, 0, contours))
        contours.clear();

    std::uint32_t advance = 0;
    // Glyphs past numHMetrics share the last advance width; a failed read leaves the advance at 0.
    hmtx.u16 (4 * (std::size_t) (glyph < numHMetrics ? glyph : numHMetrics - 1), advance);

    addGlyph (c, pathOf (contours, scale), (float) advance * scale);
    // Always true: each character gets a glyph, whether its outline, glyph 0's box or an empty
    // one.
    return true;
}
