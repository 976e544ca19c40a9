// The editor's texts as the Windows build draws them: JUCE 7's Windows
// typeface (GDI, under Wine) for the embedded faces, behind them the
// fallbacks. Every character of every text on screen reaches a real glyph of
// the face that has it and draws ink; the symbol buttons of the real top bar
// and the tooltips show their symbols.
#include "ScreenTexts.h"
#include "editor/TavoAudioProcessorEditor.h"
#include "editor/kit/FallbackTypeface.h"
#include "editor/kit/TrueTypeTypeface.h"
#include "engine/TavoAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tavo::test;

namespace
{
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

class EditorTexts : public ::testing::Test
{
protected:
    EditorTexts()
    {
        editor->setSize (TavoAudioProcessorEditor::designSurfaceWidth, TavoAudioProcessorEditor::designSurfaceHeight);
    }

    FallbackTypeface* typefaceOf (Drawn face) const
    {
        auto& lnf = editor->lookAndFeel;
        const auto& typeface = face == Drawn::unifontFace ? lnf.unifontTypeface
                             : face == Drawn::brandingFace ? lnf.brandingTypeface
                                                           : lnf.uiTypeface;
        return dynamic_cast<FallbackTypeface*> (typeface.get());
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TavoAudioProcessor processor;
    std::unique_ptr<TavoAudioProcessorEditor> editor { new TavoAudioProcessorEditor (processor) };
};

// The pixels of the area where two pictures differ: their count and bounds.
struct Difference
{
    int pixels = 0;
    juce::Rectangle<int> bounds;
};

Difference differenceIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    Difference d;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 48)
            {
                ++d.pixels;
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                d.bounds = d.bounds.isEmpty() ? pixel : d.bounds.getUnion (pixel);
            }
        }
    }
    return d;
}

// With TAVO_WINDOWS_SNAPSHOTS set to a folder, the picture goes there as a PNG.
void keepForAPerson (const juce::Image& image, const char* name)
{
    const auto* folder = std::getenv ("TAVO_WINDOWS_SNAPSHOTS");
    if (folder == nullptr || *folder == 0)
        return;

    const auto file = juce::File (juce::String::fromUTF8 (folder)).getChildFile (juce::String (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
}
} // namespace

TEST_F (EditorTexts, EveryCharacterOnScreenHasARealGlyphOfAFaceThatHasItAndDrawsInk)
{
    constexpr float height = 32.0f;
    const juce::Image blank (juce::Image::RGB, 96, 96, true);
    juce::Image picture (juce::Image::RGB, 96, 96, true);

    for (auto& screen : screenTexts)
    {
        const auto text = utf8 (screen.text);
        SCOPED_TRACE (text);
        auto* typeface = typefaceOf (screen.face);
        ASSERT_NE (typeface, nullptr);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (text, glyphs, offsets);
        ASSERT_EQ (glyphs.size(), text.length());

        const auto font = juce::Font (juce::Typeface::Ptr (typeface));
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font.withHeight (height), text, 0.0f, 0.0f);
        ASSERT_EQ (arrangement.getNumGlyphs(), text.length());

        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];
            if (juce::CharacterFunctions::isWhitespace (c))
                continue;

            SCOPED_TRACE ("U+" + juce::String::toHexString ((int) c));
            const auto& face = typeface->getFace (FallbackTypeface::faceIndexOfGlyph (glyphs[i]));
            const auto glyph = FallbackTypeface::glyphInFace (glyphs[i]);
            EXPECT_TRUE (face.coverage->contains ((char32_t) c)) << "drawn by " << face.typeface->getName() << ", which lacks it";

            // GDI numbers glyphs as the embedded font's own character map
            // does (another font of the same name would not); our own
            // typeface numbers them by character.
            const bool ownReader = dynamic_cast<TrueTypeTypeface*> (face.typeface.get()) != nullptr;
            EXPECT_EQ ((juce::uint32) glyph, ownReader ? (juce::uint32) c : face.coverage->glyphOf ((char32_t) c))
                << "drawn by " << face.typeface->getName();
            EXPECT_GT (offsets[i + 1], offsets[i]) << "an advance";

            picture.clear (picture.getBounds());
            {
                juce::Graphics g (picture);
                g.setColour (juce::Colours::white);
                const auto& positioned = arrangement.getGlyph (i);
                g.addTransform (juce::AffineTransform::translation (8.0f - positioned.getLeft(), 0.8f * height));
                positioned.draw (g);
            }
            EXPECT_GE (differenceIn (picture, blank, picture.getBounds()).pixels, 3) << "drawn by " << face.typeface->getName();
        }
    }
}

TEST_F (EditorTexts, TheSymbolButtonsOfTheTopBarShowTheirSymbols)
{
    const auto shot = [this] { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); };
    const auto withSymbols = shot();
    keepForAPerson (withSymbols, "editor-drawn-offscreen");

    auto& bar = editor->topPanel;
    for (auto* button : { (juce::Button*) &bar.presetMenuButton, (juce::Button*) &bar.menuButton, (juce::Button*) &bar.undoButton,
                          (juce::Button*) &bar.redoButton, (juce::Button*) &bar.powerButton })
    {
        const auto symbol = button->getButtonText();
        SCOPED_TRACE (symbol);
        ASSERT_EQ (symbol.length(), 1);

        // Without its text the power button draws its own ring instead: the
        // two pictures differ only when the glyph draws.
        button->setButtonText ({});
        const auto without = shot();
        button->setButtonText (symbol);

        const auto area = editor->getLocalArea (button, button->getLocalBounds());
        const auto drawn = differenceIn (withSymbols, without, area);
        EXPECT_GE (drawn.pixels, 25);
        EXPECT_NEAR (drawn.bounds.getCentreX(), area.getCentreX(), 3) << "measured and centred";
        EXPECT_NEAR (drawn.bounds.getCentreY(), area.getCentreY(), 4);
    }
}

TEST_F (EditorTexts, TooltipsDrawTheirSymbols)
{
    auto& lnf = editor->lookAndFeel;
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);

    for (auto* symbol : { "\xe2\x86\x94", "\xe2\x86\x95", "\xe2\x80\x94", "\xf0\x9f\x93\x9a" })
    {
        const auto text = utf8 (symbol);
        SCOPED_TRACE (text);
        const auto box = lnf.getTooltipBounds (text, {}, screen);
        juce::Image with (juce::Image::RGB, box.getWidth(), box.getHeight(), true), without = with.createCopy();
        {
            juce::Graphics g (with);
            lnf.drawTooltip (g, text, box.getWidth(), box.getHeight());
        }
        {
            juce::Graphics g (without);
            lnf.drawTooltip (g, " ", box.getWidth(), box.getHeight());
        }

        const auto drawn = differenceIn (with, without, with.getBounds());
        EXPECT_GE (drawn.pixels, 10);
        EXPECT_NEAR (drawn.bounds.getCentreX(), box.getWidth() / 2, 3);
    }

    // A whole tooltip of the row, for a person to look at.
    const auto tip = utf8 ("Bass Tilt: 120 Hz    Gain: +3.0 dB    (drag \xe2\x86\x94 pivot, \xe2\x86\x95 tilt)");
    const auto box = lnf.getTooltipBounds (tip, {}, screen);
    juce::Image image (juce::Image::RGB, box.getWidth(), box.getHeight(), true);
    juce::Graphics g (image);
    lnf.drawTooltip (g, tip, box.getWidth(), box.getHeight());
    keepForAPerson (image, "row-tooltip");
}

// JUCE 7's Windows typeface looks text up by UTF-16 units: a character
// beyond the Basic Multilingual Plane that no face has must not shift the
// glyphs of the characters after it.
TEST_F (EditorTexts, ACharacterNoFaceHasLeavesTheOthersInPlace)
{
    auto* typeface = typefaceOf (Drawn::uiFace);
    ASSERT_NE (typeface, nullptr);
    auto& primary = *typeface->getFace (0).typeface;

    // U+1F3B8 no face has; U+1F12F only Unifont's data, beyond GDI's reach.
    const auto text = utf8 ("a\xf0\x9f\x8e\xb8" "b\xf0\x9f\x84\xaf" "c");
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (text, glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 5);
    ASSERT_EQ (offsets.size(), 6);

    for (int i : { 0, 2, 4 })
    {
        juce::Array<int> alone;
        juce::Array<float> aloneOffsets;
        primary.getGlyphPositions (juce::String::charToString (text[i]), alone, aloneOffsets);
        EXPECT_EQ (glyphs[i], alone[0]) << (char) text[i];
        EXPECT_FLOAT_EQ (offsets[i + 1] - offsets[i], aloneOffsets[1]) << (char) text[i];
    }

    EXPECT_FLOAT_EQ (typeface->getStringWidth (text), offsets.getLast());
}
