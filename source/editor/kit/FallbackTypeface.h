#pragma once

#include "FontCoverage.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// A typeface that draws each character from the first of its faces that has
// it: the primary face, then the fallbacks in order; a character none of
// them has gets the primary's missing-glyph box. JUCE 7 draws a character
// its face lacks as that box and asks no other face.
//
// It carries the primary's name, style and vertical metrics, and measures
// the primary's characters exactly as the primary does (kerning included);
// a fallback glyph keeps its own face's advance at the same font height.
//
// Glyph numbers carry the face in their top bits: a primary glyph keeps its
// own number, so text in the primary's characters reads as from the primary
// itself. A character that no face has is measured and drawn by the primary
// on its own, so that a platform which cannot take it cannot misplace the
// characters after it either.
class FallbackTypeface : public juce::Typeface
{
public:
    struct Face
    {
        juce::Typeface::Ptr typeface;
        std::shared_ptr<const FontCoverage> coverage;
    };

    // A face made from font data by the platform, with the coverage read
    // from the same data; an empty typeface when the platform refuses the
    // data. Where the platform's typeface cannot reach characters beyond the
    // Basic Multilingual Plane (JUCE 7 on Windows) they are left out of the
    // coverage, for a later face to draw.
    static Face loadFace (const void* fontData, std::size_t size);

    // The same from TrueType data read by TrueTypeTypeface, which reaches
    // every character on every platform.
    static Face loadTrueTypeFace (const void* fontData, std::size_t size);

    // The primary with its fallbacks; empty faces among the fallbacks are
    // skipped. Gives the primary itself when it has no readable coverage or
    // no fallback is left, and nothing when the primary is empty.
    static juce::Typeface::Ptr create (const Face& primary, const std::vector<Face>& fallbacks);

    // Index (0 = primary) of the face that draws the character.
    int faceIndexFor (juce::juce_wchar) const noexcept;
    const Face& getFace (int index) const { return faces[(size_t) index]; }
    int getNumFaces() const noexcept { return (int) faces.size(); }

    static int faceIndexOfGlyph (int glyph) noexcept { return glyph >> faceShift; }
    static int glyphInFace (int glyph) noexcept { return glyph & ((1 << faceShift) - 1); }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String&) override;
    void getGlyphPositions (const juce::String&, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path&) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform&, float fontHeight) override;
    bool isHinted() const override;
    bool isSuitableForFont (const juce::Font&) const override;

private:
    explicit FallbackTypeface (std::vector<Face>);

    static constexpr int faceShift = 22;

    bool allInPrimary (const juce::String&) const;

    // Index of the face that has the character; -1 when none has it.
    int coveringFace (juce::juce_wchar) const noexcept;

    // Calls visit (faceIndex, run) for each stretch of the text drawn by one face.
    template <typename Visit>
    void forEachRun (const juce::String&, Visit&& visit) const;

    juce::Typeface& faceOfGlyph (int glyph, int& glyphInItsFace) const;

    std::vector<Face> faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackTypeface)
};
