/*
 * Tests the editor's TavoLookAndFeel through the WithTavoLookAndFeel fixture, whose lnf member is
 * the look-and-feel under test: how its embedded faces load and resolve by family name, the free
 * font functions, the text button font and symbol drawing, tooltip sizing and drawing, and the
 * geometry of rotary and linear sliders. Drawing tests paint into a RecordingContext, directly or
 * through recordPaint, and then pick recorded fills by their colour and recorded glyphs by origin,
 * font and colour. Several tests set one of lnf's typeface fields to nullptr to reach the fallback
 * paths. One test swaps the default look-and-feel for a plain one and puts lnf back before it
 * returns.
 */
#include "EditorTestSupport.h"
#include "editor/kit/TavoSlider.h"

#include <cmath>
#include <set>

using namespace tavo::test;

namespace
{
// Allowed error in pixels for the geometry checks.
constexpr float tolerance = 0.02f;

// Pairs a pointer to one of TavoLookAndFeel's typeface members with the family name it must have.
// lnf.*field reads that member from the fixture.
struct Face
{
    juce::Typeface::Ptr TavoLookAndFeel::*field;
    const char* family;
};

const Face faces[] {
    { &TavoLookAndFeel::uiTypeface, "Averia Gruesa Libre" },
    { &TavoLookAndFeel::condensedTypeface, "Barlow Condensed" },
    { &TavoLookAndFeel::brandingTypeface, "Amarna" },
    { &TavoLookAndFeel::unifontTypeface, "Unifont" },
};

// The face a font is drawn with, as JUCE resolves it through the default look-and-feel.
juce::Typeface* drawnFace (const juce::Font& font)
{
    // JUCE resolves the typeface through its typeface cache. Tests clear the cache first wherever
    // an earlier lookup might be cached.
    return font.getTypefacePtr().get();
}
} // namespace

using Faces = WithTavoLookAndFeel;

// All four faces are loaded and each has its family name and style "Regular".
TEST_F (Faces, TheFourEmbeddedFacesLoadWithTheirFamilyNames)
{
    for (auto& face : faces)
    {
        const auto& typeface = lnf.*face.field;
        ASSERT_NE (typeface, nullptr) << face.family;
        EXPECT_EQ (typeface->getName(), face.family);
        EXPECT_EQ (typeface->getStyle(), "Regular") << face.family;
    }
}

// Looking a font up by family name gives the matching member, both from lnf directly and when JUCE
// resolves the font for drawing.
TEST_F (Faces, EachFamilyNameResolvesToItsEmbeddedFace)
{
    for (auto& face : faces)
    {
        const juce::Font font (face.family, 14.0f, juce::Font::plain);
        EXPECT_EQ (lnf.getTypefaceForFont (font), lnf.*face.field) << face.family;

        // Clearing makes drawnFace resolve the font anew through the default look-and-feel rather
        // than reuse a cached face.
        juce::Typeface::clearTypefaceCache();
        EXPECT_EQ (drawnFace (font), (lnf.*face.field).get()) << face.family;
    }
}

TEST_F (Faces, TheDefaultSansSerifFaceIsAveria)
{
    juce::Typeface::clearTypefaceCache();

    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (12.0f)), lnf.uiTypeface);
    EXPECT_EQ (drawnFace (juce::Font (12.0f))->getName(), "Averia Gruesa Libre");
    // A bold font resolves to the same Averia object, so there is no separate bold face.
    EXPECT_EQ (drawnFace (juce::Font (30.0f, juce::Font::bold)), lnf.uiTypeface.get());
}

TEST_F (Faces, OtherFamiliesAreLeftToTheSystem)
{
    const juce::Font font ("No Such Family Anywhere", 14.0f, juce::Font::plain);
    const auto resolved = lnf.getTypefaceForFont (font);

    // An unknown family must not resolve to any of the four embedded faces.
    for (auto& face : faces)
        EXPECT_NE (resolved, lnf.*face.field) << face.family;
}

TEST_F (Faces, ARefusedFaceIsSkippedWhenResolvingNames)
{
    // A face that is missing, as when it failed to load, must not keep answering for its family
    // name.
    lnf.condensedTypeface = nullptr;

    const auto resolved = lnf.getTypefaceForFont (juce::Font ("Barlow Condensed", 14.0f, juce::Font::plain));

    EXPECT_EQ (resolved->getName().contains ("Barlow"), false);
}

//==============================================================================
using FontFunctions = WithTavoLookAndFeel;

// The free functions take their face from the default look-and-feel and keep the exact height
// asked for, a fractional one like 17.4 included.
TEST_F (FontFunctions, GiveTheEmbeddedFacesAtTheAskedHeight)
{
    struct Case { juce::Font (*get) (float); juce::Typeface::Ptr TavoLookAndFeel::*field; float height; };
    const Case cases[] {
        { getUiFont, &TavoLookAndFeel::uiTypeface, 12.0f },
        { getUiFont, &TavoLookAndFeel::uiTypeface, 17.4f },
        { getBrandingFont, &TavoLookAndFeel::brandingTypeface, 64.0f },
        { getUnifontFont, &TavoLookAndFeel::unifontTypeface, 21.0f },
    };

    for (auto& c : cases)
    {
        const auto font = c.get (c.height);
        EXPECT_EQ (drawnFace (font), (lnf.*c.field).get());
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
    }
}

// With a plain LookAndFeel_V4 as default, every function gives the default sans-serif name at the
// asked height. Only EXPECT checks run before lnf is set back, so the restore always runs.
TEST_F (FontFunctions, FallBackToPlainFontsWithoutATavoDefaultLookAndFeel)
{
    juce::LookAndFeel_V4 other;
    juce::LookAndFeel::setDefaultLookAndFeel (&other);

    for (auto* get : { getUiFont, getBrandingFont, getUnifontFont })
    {
        const auto font = get (15.0f);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
}

// Missing branding and Unifont faces give plain fonts, and the UI face is untouched.
TEST_F (FontFunctions, FallBackToAPlainFontWhenTheirFaceIsMissing)
{
    lnf.brandingTypeface = nullptr;
    lnf.unifontTypeface = nullptr;

    EXPECT_EQ (getBrandingFont (40.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (getUnifontFont (21.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (getUnifontFont (21.0f).getHeight(), 21.0f);
    EXPECT_EQ (drawnFace (getUiFont (12.0f)), lnf.uiTypeface.get());
}

//==============================================================================
using TextButtonFont = WithTavoLookAndFeel;

namespace
{
// A 28-pixel top-bar symbol button: text in Unifont through the look-and-feel.
void setUpSymbolButton (juce::TextButton& button, const char* utf8Text)
{
    button.setButtonText (juce::String (juce::CharPointer_UTF8 (utf8Text)));
    // This component ID picks the Unifont face; the match is case-sensitive, as the "Unifont" case
    // below shows.
    button.setComponentID ("unifont");
    button.setBounds (0, 0, 28, 28);
    // The off colour that the disabled-button test expects at half alpha.
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffc8d8d0));
}
} // namespace

// A button whose ID is "unifont" gets Unifont one pixel under the button height, so 28 gives 27.
// Any other button gets Averia at the lesser of 16 and 0.6 × height, so 20 gives 12 and 28 gives
// 16.8, capped to 16.
TEST_F (TextButtonFont, UnifontForButtonsWithThatIdElseTheDefaultFaceCappedAt16)
{
    struct Case { const char* componentId; int height; const char* family; float fontHeight; };
    const Case cases[] {
        { "unifont", 28, "Unifont", 27.0f },
        { "unifont", 20, "Unifont", 19.0f },
        { "", 28, "Averia Gruesa Libre", 16.0f },
        { "Unifont", 28, "Averia Gruesa Libre", 16.0f },
        { "", 20, "Averia Gruesa Libre", 12.0f },
    };

    for (auto& c : cases)
    {
        juce::TextButton button;
        button.setComponentID (c.componentId);

        const auto font = lnf.getTextButtonFont (button, c.height);

        EXPECT_EQ (drawnFace (font)->getName(), c.family) << c.componentId << " " << c.height;
        EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight) << c.componentId << " " << c.height;
    }
}

// Without Unifont even a "unifont" button falls back to the default rule, 16 for height 28.
TEST_F (TextButtonFont, WithoutUnifontEveryButtonGetsTheDefaultFace)
{
    lnf.unifontTypeface = nullptr;
    juce::TextButton button;
    button.setComponentID ("unifont");

    const auto font = lnf.getTextButtonFont (button, 28);

    EXPECT_EQ (drawnFace (font), lnf.uiTypeface.get());
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
}

// The glyph must be laid out once, whole, at 27 and unscaled, and centred in the 28 by 28 button.
TEST_F (TextButtonFont, SymbolsOfUnifontButtonsGetTheWholeButton)
{
    // The top bar's 28-pixel menu button: the 27-pixel glyph is drawn whole and centred.
    juce::TextButton button;
    setUpSymbolButton (button, "\xe2\x98\xb0"); // U+2630

    const auto drawn = recordPaint (button);

    ASSERT_EQ (drawn.glyphText(), button.getButtonText());
    const auto& glyph = drawn.glyphs[0];
    EXPECT_EQ (drawnFace (glyph.font), lnf.unifontTypeface.get());
    EXPECT_FLOAT_EQ (glyph.font.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ (glyph.font.getHorizontalScale(), 1.0f);
    const auto advance = glyph.font.getStringWidthFloat (button.getButtonText());
    EXPECT_NEAR (glyph.origin.x + advance / 2.0f, 14.0f, 0.5f);
    // origin.y minus the ascent is the top of the 27-pixel line, so adding 13.5 gives its vertical
    // centre, which should be 14.
    EXPECT_NEAR (glyph.origin.y - glyph.font.getAscent() + 13.5f, 14.0f, 0.5f);
}

// Both paints go into one context, so glyph 0 is the disabled paint and glyph 1 the toggled one.
// Disabled uses the off colour at half alpha; toggled uses the on colour.
TEST_F (TextButtonFont, SymbolsOfDisabledOrToggledButtonsTakeTheButtonsTextColours)
{
    juce::TextButton button;
    setUpSymbolButton (button, "\xe2\x86\xa9"); // U+21A9
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffd4a84a));

    RecordingContext drawn;
    juce::Graphics g (drawn);

    button.setEnabled (false);
    lnf.drawButtonText (g, button, false, false);
    button.setEnabled (true);
    button.setToggleState (true, juce::dontSendNotification);
    lnf.drawButtonText (g, button, false, false);

    ASSERT_EQ (drawn.glyphs.size(), 2u);
    EXPECT_EQ (drawn.glyphColours[0], juce::Colour (0xffc8d8d0).withMultipliedAlpha (0.5f));
    EXPECT_EQ (drawn.glyphColours[1], juce::Colour (0xffd4a84a));
}

// Buttons without the Unifont ID must place their glyphs exactly as JUCE's own drawing does.
TEST_F (TextButtonFont, OtherButtonsKeepJucesTextDrawing)
{
    juce::TextButton ours, reference;
    for (auto* b : { &ours, &reference })
    {
        b->setButtonText ("Link");
        b->setBounds (0, 0, 60, 28);
    }

    RecordingContext drawn, expected;
    {
        juce::Graphics g (drawn);
        lnf.drawButtonText (g, ours, false, false);
    }
    {
        juce::Graphics g (expected);
        // The qualified name calls LookAndFeel_V2's version directly and skips lnf's override.
        lnf.juce::LookAndFeel_V2::drawButtonText (g, reference, false, false);
    }

    ASSERT_EQ (drawn.glyphText(), "Link");
    ASSERT_EQ (drawn.glyphs.size(), expected.glyphs.size());
    for (size_t i = 0; i < drawn.glyphs.size(); ++i)
        EXPECT_EQ (drawn.glyphs[i].origin, expected.glyphs[i].origin);
}

//==============================================================================
using TooltipBounds = WithTavoLookAndFeel;

// The box goes left of the point when the point is right of the parent's centre, and above it when
// it is below the centre. Left means x = at.x − width − 12, right means at.x + 24, above means y =
// at.y − height − 6 and below means at.y + 6.
TEST_F (TooltipBounds, AreBesideThePointingTowardsTheMiddleOfTheParent)
{
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const juce::String tip ("Mix");

    struct Case { juce::Point<int> at; bool left; bool above; };
    const Case cases[] {
        { { 700, 600 }, true, true },
        { { 100, 100 }, false, false },
        { { 700, 100 }, true, false },
        { { 100, 600 }, false, true },
        { { 500, 400 }, false, false }, // the centre itself counts as the upper left
    };

    for (auto& c : cases)
    {
        const auto box = lnf.getTooltipBounds (tip, c.at, parent);

        EXPECT_EQ (box.getX(), c.left ? c.at.x - box.getWidth() - 12 : c.at.x + 24) << c.at.toString();
        EXPECT_EQ (box.getY(), c.above ? c.at.y - box.getHeight() - 6 : c.at.y + 6) << c.at.toString();
    }
}

TEST_F (TooltipBounds, FitOneLineOfTheTooltipFacePlusMargins)
{
    const juce::String tip ("Output gain of channel A");
    const auto box = lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 1000, 800 });

    const auto textWidth = juce::Font (lnf.uiTypeface).withHeight (20.0f).getStringWidthFloat (tip);
    // One line at height 20 plus 14 pixels of horizontal margin; the height is 20 plus 6.
    EXPECT_NEAR (box.getWidth(), textWidth + 14.0f, 1.0f);
    EXPECT_EQ (box.getHeight(), 20 + 6);
}

TEST_F (TooltipBounds, TextWiderThan600PixelsBreaksIntoBalancedLines)
{
    const juce::String tip ("Drag a handle to set its frequency and gain, use the wheel for Q. A double click resets the band.");
    const auto oneLine = juce::Font (lnf.uiTypeface).withHeight (20.0f).getStringWidthFloat (tip);
    // Between 600 and 1100 pixels, so the text needs exactly two lines.
    ASSERT_GT (oneLine, 600.0f);
    ASSERT_LT (oneLine, 1100.0f);

    const auto box = lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 1600, 900 });

    EXPECT_EQ (box.getHeight(), 2 * 20 + 6);
    // Two lines of about half the text each, not a full 600-pixel line and a short rest.
    EXPECT_LT (box.getWidth(), oneLine / 2.0f + 14.0f + 80.0f);
    // Whatever the split, the longer of two lines holds at least half the text, so a balanced box
    // is at least half the one-line width plus margins.
    EXPECT_GE (box.getWidth(), oneLine / 2.0f + 14.0f - 1.0f);
}

TEST_F (TooltipBounds, AreCutToASmallerParent)
{
    const juce::String tip ("A tooltip that is far wider than its parent");

    // A parent only 20 high, below the 26 a line needs, turns the box into the whole parent.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 60, 55 }, { 50, 50, 120, 20 }), juce::Rectangle<int> (50, 50, 120, 20));

    // Here only the width is cut, to the parent's 120 starting at x = 50, and one line still fits
    // at 26.
    const auto narrow = lnf.getTooltipBounds (tip, { 60, 55 }, { 50, 40, 120, 300 });
    EXPECT_EQ (narrow.getX(), 50);
    EXPECT_EQ (narrow.getWidth(), 120);
    EXPECT_EQ (narrow.getHeight(), 26);
}

TEST_F (TooltipBounds, UseTheDefaultFontWithoutTheAveriaFace)
{
    const juce::String tip ("Output gain of channel A");
    lnf.uiTypeface = nullptr;

    const auto box = lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 1000, 800 });

    // Without the Averia face the box is sized with JUCE's default font at height 20.
    EXPECT_NEAR (box.getWidth(), juce::Font (20.0f).getStringWidthFloat (tip) + 14.0f, 1.0f);
}

//==============================================================================
using TooltipDrawing = WithTavoLookAndFeel;

// Drawn at 120 by 26: one fill in the background colour covering the whole box, one outline fill
// reaching its left, right and bottom edges, and Averia text at height 20 centred on x = 60.
TEST_F (TooltipDrawing, RoundedBoxOutlineAndCentredTextInTheTooltipColours)
{
    const juce::String tip ("Mix");
    RecordingContext drawn;
    {
        juce::Graphics g (drawn);
        lnf.drawTooltip (g, tip, 120, 26);
    }

    const auto background = drawn.fillsOf (juce::Colour (0xff1c2a32));
    ASSERT_EQ (background.size(), 1u);
    EXPECT_EQ (background[0].path.getBounds(), juce::Rectangle<float> (0, 0, 120, 26));

    const auto outline = drawn.fillsOf (juce::Colour (0xff385460));
    ASSERT_EQ (outline.size(), 1u);
    EXPECT_NEAR (outline[0].path.getBounds().getX(), 0.0f, tolerance);
    EXPECT_NEAR (outline[0].path.getBounds().getRight(), 120.0f, tolerance);
    EXPECT_NEAR (outline[0].path.getBounds().getBottom(), 26.0f, tolerance);

    ASSERT_EQ (drawn.glyphText(), tip);
    const auto textLeft = drawn.glyphs.front().origin.x;
    // The right edge of the text is the last glyph's origin plus its advance. glyph serves as the
    // character because glyphs are numbered by character.
    const auto textRight = drawn.glyphs.back().origin.x
                         + drawn.glyphs.back().font.getStringWidthFloat (juce::String::charToString ((juce::juce_wchar) drawn.glyphs.back().glyph));
    EXPECT_NEAR ((textLeft + textRight) / 2.0f, 60.0f, 0.5f);
    for (auto& glyph : drawn.glyphs)
    {
        EXPECT_EQ (drawnFace (glyph.font), lnf.uiTypeface.get());
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), 20.0f);
    }
}

// A tip that getTooltipBounds sized to two lines, drawn at that size, must show all of its text
// with none cut off.
TEST_F (TooltipDrawing, ALongTipIsDrawnWholeOnTheLinesTheBoxWasSizedFor)
{
    const auto tip = juce::String (juce::CharPointer_UTF8 (
        "mix \xe2\x80\x94 L/R mode: dry against EQ'd, default 100%. M/S mode: mono (left end) to sides "
        "(right end), default 50% = neutral. Level stays flat across the travel."));
    const auto box = lnf.getTooltipBounds (tip, {}, { 0, 0, 2000, 1000 });
    ASSERT_EQ (box.getHeight(), 2 * 20 + 6);

    RecordingContext drawn;
    {
        juce::Graphics g (drawn);
        lnf.drawTooltip (g, tip, box.getWidth(), box.getHeight());
    }

    // Spaces are removed on both sides because a line break may take the space it replaces.
    EXPECT_EQ (drawn.glyphText().removeCharacters (" "), tip.removeCharacters (" "));

    std::set<float> baselines;
    for (size_t i = 0; i < drawn.glyphs.size(); ++i)
    {
        const auto& glyph = drawn.glyphs[i];
        // Rounded so that glyphs on the same line fall into one entry.
        baselines.insert (std::round (glyph.origin.y));
        // Glyphs stay inside the 7-pixel margins on both sides.
        EXPECT_GE (glyph.origin.x, 7.0f - 0.5f);
        EXPECT_LE (glyph.origin.x, (float) box.getWidth() - 7.0f);
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), 20.0f);
        EXPECT_FLOAT_EQ (glyph.font.getHorizontalScale(), 1.0f);
        EXPECT_EQ (drawn.glyphColours[i], juce::Colour (0xffc8d8d0));
    }
    EXPECT_EQ (baselines.size(), 2u);
    EXPECT_GT (*baselines.begin(), 3.0f);
    EXPECT_LT (*baselines.rbegin(), (float) box.getHeight() - 3.0f);
}

//==============================================================================
namespace
{
// Distinct colours let each part of a drawing be picked out by fillsOf. The first three are set on
// every knob and slider, while the tick is recognised by its own colour.
const juce::Colour arcBackground { 0xff203040 };
const juce::Colour arcTrack { 0xff50a8a0 };
const juce::Colour pointerColour { 0xffd4a84a };
const juce::Colour tickColour { 0xffe4ecf8 };

struct Knob
{
    TavoSlider slider;

    // setUpKnob sizes the slider and sets its value before the colours go on.
    Knob (int size, double value)
    {
        setUpKnob (slider, size, value);
        slider.setColour (juce::Slider::backgroundColourId, arcBackground);
        slider.setColour (juce::Slider::trackColourId, arcTrack);
        slider.setColour (juce::Slider::thumbColourId, pointerColour);
    }

    // Linear between the rotary start and end angles, so 0.5 gives the midpoint.
    float angleOf (double proportion) const
    {
        const auto p = slider.getRotaryParameters();
        return p.startAngleRadians + (float) proportion * (p.endAngleRadians - p.startAngleRadians);
    }
};

// Angles run clockwise from straight up with y pointing down, so angle 0 gives (0, −1) and π/2
// gives (1, 0). acrossOf is perpendicular to that, pointing right at angle 0.
juce::Point<float> directionOf (float angle) { return { std::sin (angle), -std::cos (angle) }; }
juce::Point<float> acrossOf (float angle) { return { std::cos (angle), std::sin (angle) }; }

// Anything but exactly one fill fails the test. With none, an empty fill is returned so the later
// checks fail instead of reading past the vector.
RecordedFill onlyFill (const std::vector<RecordedFill>& fills, const char* what)
{
    EXPECT_EQ (fills.size(), 1u) << what;
    return fills.empty() ? RecordedFill {} : fills.front();
}
} // namespace

using RotarySlider = WithTavoLookAndFeel;

TEST_F (RotarySlider, The94PixelKnobHasItsArcsTickAndPointerWhereTheyBelong)
{
    Knob knob (94, 0.5);
    const juce::Point<float> centre (47.0f, 47.0f);

    const auto drawn = recordPaint (knob.slider);

    // Both arcs: radius 39.56 and width 6.88, so their outlines span 36.12 .. 43.
    for (auto colour : { arcBackground, arcTrack })
    {
        const auto extent = radialExtent (onlyFill (drawn.fillsOf (colour), "arc").path, centre);
        EXPECT_NEAR (extent.getStart(), 36.12f, tolerance);
        EXPECT_NEAR (extent.getEnd(), 43.0f, tolerance);
    }

    // The value arc ends at the value: at 0.5 it reaches the top but not past the right.
    const auto track = onlyFill (drawn.fillsOf (arcTrack), "track").path;
    // The outer edge of 43 is 0.16 × 43 = 6.88 beyond the inner edge at 36.12.
    EXPECT_NEAR (extentAlong (track, centre, directionOf (0.0f)).getEnd(), 43.0f, tolerance);
    // 0.16 × 43 × 0.5 + 0.01 = 3.45, so at 0.5 the value arc reaches past the vertical by at most
    // half its width.
    EXPECT_LT (extentAlong (track, centre, { 1.0f, 0.0f }).getEnd(), 0.16f * 43.0f * 0.5f + 0.01f);

    const auto middle = knob.angleOf (0.5);
    const auto tick = onlyFill (drawn.fillsOf (tickColour), "tick").path;
    const auto tickAlong = extentAlong (tick, centre, directionOf (middle));
    const auto tickAcross = extentAlong (tick, centre, acrossOf (middle));
    // The tick runs from 43 − 1.5 × 6.88 = 32.68 out to the outer edge, 2 pixels wide.
    EXPECT_NEAR (tickAlong.getStart(), 32.68f, tolerance);
    EXPECT_NEAR (tickAlong.getEnd(), 43.0f, tolerance);
    EXPECT_NEAR (tickAcross.getLength(), 2.0f, tolerance);

    const auto pointer = onlyFill (drawn.fillsOf (pointerColour), "pointer").path;
    const auto along = extentAlong (pointer, centre, directionOf (knob.angleOf (0.5)));
    const auto across = extentAlong (pointer, centre, acrossOf (knob.angleOf (0.5)));
    // The pointer runs from 0.35 × 36.12 = 12.64 to the inner arc edge at 36.12. Its width is 0.1
    // × 43 = 4.3, so it spans ±2.15 across.
    EXPECT_NEAR (along.getStart(), 12.64f, tolerance);
    EXPECT_NEAR (along.getEnd(), 36.12f, tolerance);
    EXPECT_NEAR (across.getStart(), -2.15f, tolerance);
    EXPECT_NEAR (across.getEnd(), 2.15f, tolerance);
}

// The pointer turns with the value and keeps the same width and outer end.
TEST_F (RotarySlider, ThePointerFollowsTheValue)
{
    for (auto value : { 0.0, 0.25, 0.8, 1.0 })
    {
        Knob knob (94, value);
        const auto drawn = recordPaint (knob.slider);

        const auto pointer = onlyFill (drawn.fillsOf (pointerColour), "pointer").path;
        const auto across = extentAlong (pointer, { 47.0f, 47.0f }, acrossOf (knob.angleOf (value)));
        const auto along = extentAlong (pointer, { 47.0f, 47.0f }, directionOf (knob.angleOf (value)));
        EXPECT_NEAR (across.getStart(), -2.15f, tolerance) << value;
        EXPECT_NEAR (along.getEnd(), 36.12f, tolerance) << value;
    }
}

TEST_F (RotarySlider, SmallKnobsKeepTheMinimumLineAndPointerWidths)
{
    // 30 pixels: r = 11, so 0.16 r = 1.76 and 0.1 r = 1.1 are under the minimums.
    Knob knob (30, 0.5);
    const juce::Point<float> centre (15.0f, 15.0f);

    const auto drawn = recordPaint (knob.slider);

    const auto arc = radialExtent (onlyFill (drawn.fillsOf (arcBackground), "arc").path, centre);
    // The minimum line width of 3 replaces 1.76, and the arc reaches out to r = 11.
    EXPECT_NEAR (arc.getLength(), 3.0f, tolerance);
    EXPECT_NEAR (arc.getEnd(), 11.0f, tolerance);

    const auto pointer = onlyFill (drawn.fillsOf (pointerColour), "pointer").path;
    // The minimum pointer width of 2.5 replaces 1.1. The pointer ends at 8 = 11 − 3 and starts at
    // 0.35 × 8 = 2.8.
    EXPECT_NEAR (extentAlong (pointer, centre, acrossOf (knob.angleOf (0.5))).getLength(), 2.5f, tolerance);
    const auto along = extentAlong (pointer, centre, directionOf (knob.angleOf (0.5)));
    EXPECT_NEAR (along.getStart(), 0.35f * 8.0f, tolerance);
    EXPECT_NEAR (along.getEnd(), 8.0f, tolerance);
}

// In a 140 by 94 area the knob uses the centred 94 square, so its centre is (70, 47) and its radii
// are those of the 94-pixel knob.
TEST_F (RotarySlider, UsesTheSquareInsideANonSquareArea)
{
    Knob knob (94, 0.5);
    knob.slider.setBounds (0, 0, 140, 94);

    const auto drawn = recordPaint (knob.slider);

    const auto arc = radialExtent (onlyFill (drawn.fillsOf (arcBackground), "arc").path, { 70.0f, 47.0f });
    EXPECT_NEAR (arc.getStart(), 36.12f, tolerance);
    EXPECT_NEAR (arc.getEnd(), 43.0f, tolerance);
}

//==============================================================================
using LinearSlider = WithTavoLookAndFeel;

// Drawn in (10, 5, 200, 20): a full-width track 12 high centred at y = 15, filled from x = 10 up
// to the position, with a thumb 16 wide.
TEST_F (LinearSlider, IsATrackFilledUpToTheValueWithARoundThumb)
{
    TavoSlider slider;
    slider.setColour (juce::Slider::backgroundColourId, arcBackground);
    slider.setColour (juce::Slider::trackColourId, arcTrack);
    slider.setColour (juce::Slider::thumbColourId, pointerColour);

    struct Case { float position; float thumbCentre; };
    // The thumb's centre is held between 10 + 8 = 18 and 210 − 8 = 202, so position 11 puts it at
    // 18 and 208 at 202.
    const Case cases[] {
        { 60.0f, 60.0f },
        { 11.0f, 18.0f },   // thumb held inside the left end
        { 208.0f, 202.0f }, // and the right end
    };

    for (auto& c : cases)
    {
        RecordingContext drawn;
        {
            juce::Graphics g (drawn);
            lnf.drawLinearSlider (g, 10, 5, 200, 20, c.position, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
        }

        EXPECT_EQ (onlyFill (drawn.fillsOf (arcBackground), "track").path.getBounds(),
                   juce::Rectangle<float> (10.0f, 9.0f, 200.0f, 12.0f));
        const auto fill = onlyFill (drawn.fillsOf (arcTrack), "fill").path.getBounds();
        EXPECT_NEAR (fill.getX(), 10.0f, tolerance);
        EXPECT_NEAR (fill.getRight(), c.position, tolerance);
        EXPECT_NEAR (fill.getHeight(), 12.0f, tolerance);

        const auto thumb = onlyFill (drawn.fillsOf (pointerColour), "thumb").path.getBounds();
        EXPECT_NEAR (thumb.getCentreX(), c.thumbCentre, tolerance) << c.position;
        EXPECT_NEAR (thumb.getCentreY(), 15.0f, tolerance);
        EXPECT_NEAR (thumb.getWidth(), 16.0f, tolerance);
    }
}
