/*
 * Builds faces from font data, each a typeface paired with the characters it covers, and combines
 * a primary with fallbacks into one typeface that sends each character to the first face whose
 * coverage contains it. create drops faces without a typeface or coverage and gives back the
 * primary alone when nothing would be gained. Measuring and layout go straight to the primary when
 * it covers the whole text, and otherwise split the text into single-face runs through forEachRun.
 * Each glyph number carries its face index above faceShift bits, which the outline and edge-table
 * calls decode to forward to that face.
 */
#include "FallbackTypeface.h"

#include "TrueTypeTypeface.h"

namespace
{
// JUCE 7's Windows typeface (GDI) looks characters up one UTF-16 unit at a
// time: a character beyond the Basic Multilingual Plane never finds its glyph.
#if JUCE_WINDOWS && JUCE_MAJOR_VERSION < 8
constexpr bool platformReachesAllPlanes = false;
#else
constexpr bool platformReachesAllPlanes = true;
#endif

// The coverage goes into a shared_ptr, so every copy of the Face refers to one coverage.
FallbackTypeface::Face faceOf (juce::Typeface::Ptr typeface, FontCoverage coverage)
{
    // FreeType's refusal still gives a typeface object, but one without a name.
    if (typeface != nullptr && typeface->getName().isEmpty())
        typeface = nullptr;

    return { typeface, std::make_shared<const FontCoverage> (std::move (coverage)) };
}
} // namespace

FallbackTypeface::Face FallbackTypeface::loadFace (const void* fontData, std::size_t size)
{
    auto coverage = FontCoverage::fromFontData (fontData, size);
    // Characters above U+FFFF are clipped from the coverage here, so coveringFace passes them on
    // to a later face.
    if (! platformReachesAllPlanes)
        coverage = coverage.withinBasicPlane();

    return faceOf (juce::Typeface::createSystemTypefaceFor (fontData, size), std::move (coverage));
}

FallbackTypeface::Face FallbackTypeface::loadTrueTypeFace (const void* fontData, std::size_t size)
{
    return faceOf (TrueTypeTypeface::fromFontData (fontData, size), FontCoverage::fromFontData (fontData, size));
}

juce::Typeface::Ptr FallbackTypeface::create (const Face& primary, const std::vector<Face>& fallbacks)
{
    if (primary.typeface == nullptr)
        return nullptr;

    // Without its own coverage the primary would lose every character to a fallback.
    if (primary.coverage == nullptr || primary.coverage->isEmpty())
        return primary.typeface;

    // The primary goes first, so face index 0 is always the primary, and its glyphs keep their own
    // numbers because 0 << faceShift is 0.
    std::vector<Face> faces { primary };
    for (auto& face : fallbacks)
        if (face.typeface != nullptr && face.coverage != nullptr && ! face.coverage->isEmpty())
            faces.push_back (face);

    if (faces.size() == 1)
        return primary.typeface;

    return new FallbackTypeface (std::move (faces));
}

// Needs a non-empty vector whose front typeface is set; create guarantees both.
FallbackTypeface::FallbackTypeface (std::vector<Face> f)
    : juce::Typeface (f.front().typeface->getName(), f.front().typeface->getStyle()),
      faces (std::move (f))
{
}

int FallbackTypeface::coveringFace (juce::juce_wchar c) const noexcept
{
    // Faces are searched in order, so where faces overlap the primary wins, then the earlier
    // fallback.
    for (size_t i = 0; i < faces.size(); ++i)
        if (faces[i].coverage->contains ((char32_t) c))
            return (int) i;

    return -1;
}

int FallbackTypeface::faceIndexFor (juce::juce_wchar c) const noexcept
{
    // A character that no face covers (-1) goes to the primary, which draws its missing-glyph box.
    return juce::jmax (0, coveringFace (c));
}

bool FallbackTypeface::allInPrimary (const juce::String& text) const
{
    // An uncovered character gives -1, which is not 0, so text containing one takes the run path
    // too.
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (coveringFace (t.getAndAdvance()) != 0)
            return false;

    return true;
}

template <typename Visit>
void FallbackTypeface::forEachRun (const juce::String& text, Visit&& visit) const
{
    auto runStart = text.getCharPointer();
    auto runFace = -1;
    // runFace starts at -1, so nothing is emitted before the first character, and empty text emits
    // nothing.
    auto runIsAlone = false; // a character no face has: a run of its own

    for (auto t = runStart; ! t.isEmpty();)
    {
        const auto here = t;
        const auto covering = coveringFace (t.getAndAdvance());
        const auto face = juce::jmax (0, covering);

        // A run ends when the face changes, when the previous character was uncovered, or when
        // this one is uncovered; for "aXb" with X uncovered, all three map to face 0 but come out
        // as the runs "a", "X" and "b".
        if (face != runFace || runIsAlone || covering < 0)
        {
            if (runFace >= 0)
                visit (runFace, juce::String (runStart, here));

            runStart = here;
            runFace = face;
            runIsAlone = covering < 0;
        }
    }

    // Emits the run still open at the end of the text.
    if (runFace >= 0)
        visit (runFace, juce::String (runStart));
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    if (allInPrimary (text))
        return faces.front().typeface->getStringWidth (text);

    float width = 0.0f;
    forEachRun (text, [&] (int face, const juce::String& run) { width += faces[(size_t) face].typeface->getStringWidth (run); });
    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    if (allInPrimary (text))
    {
        faces.front().typeface->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    // xOffsets holds one more entry than glyphs: a leading 0, then the right edge of each glyph.
    xOffsets.add (0.0f);
    float x = 0.0f;

    forEachRun (text, [&] (int face, const juce::String& run)
    {
        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        faces[(size_t) face].typeface->getGlyphPositions (run, runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            // 22 bits are left for the glyph within its face; face 1, glyph 7 becomes (1 << 22) |
            // 7 = 4194311.
            jassert (runGlyphs[i] >= 0 && runGlyphs[i] < (1 << faceShift));
            glyphs.add ((face << faceShift) | runGlyphs[i]);
            // runOffsets[i + 1] is the end of glyph i within its run, shifted by the width of the
            // runs before it.
            xOffsets.add (x + runOffsets[i + 1]);
        }

        // The run's last offset is its width; for offsets [0, 5, 11] over two glyphs, x grows by
        // 11.
        x += runOffsets[runGlyphs.size()];
    });
}

juce::Typeface& FallbackTypeface::faceOfGlyph (int glyph, int& glyphInItsFace) const
{
    auto face = faceIndexOfGlyph (glyph);
    // A face index outside the list falls back to the primary rather than indexing past the
    // vector.
    if (face < 0 || face >= (int) faces.size())
        face = 0;

    glyphInItsFace = glyphInFace (glyph);
    return *faces[(size_t) face].typeface;
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    int glyph = 0;
    return faceOfGlyph (glyphNumber, glyph).getOutlineForGlyph (glyph, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    int glyph = 0;
    return faceOfGlyph (glyphNumber, glyph).getEdgeTableForGlyph (glyph, transform, fontHeight);
}

// Vertical metrics and hinting come from the primary alone, so lines keep the primary's height
// whatever faces draw in them.
float FallbackTypeface::getAscent() const                { return faces.front().typeface->getAscent(); }
float FallbackTypeface::getDescent() const               { return faces.front().typeface->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const  { return faces.front().typeface->getHeightToPointsFactor(); }
bool FallbackTypeface::isHinted() const                  { return faces.front().typeface->isHinted(); }
bool FallbackTypeface::isSuitableForFont (const juce::Font& f) const { return faces.front().typeface->isSuitableForFont (f); }
