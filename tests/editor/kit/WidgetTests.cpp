/*
 * Exercises the editor kit's widgets through their mouse handlers and their paint output. The
 * TavoSlider tests send mouse events and check the value, the tooltip, the velocity-based mode
 * that Shift turns on, and the double-click reset. The button tests check that double-clicks reach
 * onDoubleClick only on enabled controls. The painting tests record a button's paint as fills and
 * glyphs and pick out the symbol's fills by the text colour that colourIn sets. They then measure
 * those fills with the local helpers below, against a 28-pixel button.
 */
#include "EditorTestSupport.h"
#include "editor/kit/DoubleClickTextButton.h"
#include "editor/kit/TavoSlider.h"
#include "editor/kit/UnifontDoubleClickTextButton.h"
#include "editor/kit/UnifontTextButton.h"

using namespace tavo::test;

namespace
{
// Allowed error, in pixels, for the painted geometry; drawn values such as 8.008 and 10.192 are
// checked to within it.
constexpr float tolerance = 0.02f;

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
// Pressing with Shift as well as the left button is how the slider tests ask for fine dragging.
const juce::ModifierKeys shiftLeftButton { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

// A 200-pixel horizontal slider over 0 .. 1: in ordinary dragging the value
// follows the mouse, in fine dragging it creeps.
struct HorizontalSlider
{
    TavoSlider slider;

    HorizontalSlider()
    {
        // The value starts at the midpoint without notification, so drags either way have room and
        // no callback fires during setup.
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, 200, 20);
        slider.setValue (0.5, juce::dontSendNotification);
    }

    // y = 10 is the vertical middle of the 20-pixel bounds; only x moves the value of a horizontal
    // slider.
    void press (float x, juce::ModifierKeys mods) { slider.mouseDown (mouseEventFor (slider, { x, 10.0f }, mods)); }
    void drag (float x, juce::ModifierKeys mods) { slider.mouseDrag (mouseEventFor (slider, { x, 10.0f }, mods)); }
    // The release carries no modifiers, since no button is held any more.
    void release (float x) { slider.mouseUp (mouseEventFor (slider, { x, 10.0f }, {})); }
    double value() const { return slider.getValue(); }
};
} // namespace

using Slider = WithTavoLookAndFeel;

TEST_F (Slider, StartsAsAHorizontalSliderWithoutATextBox)
{
    TavoSlider slider;

    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider.resetValue, 0.0);
    EXPECT_FALSE (slider.isDragging());
}

TEST_F (Slider, DragTooltipIsTheValueWithTwoDecimals)
{
    struct Case { double value; const char* text; };
    // 0.333 rounds down to "0.33" and 12.345678 rounds up to "12.35"; the range of 0 .. 20 keeps
    // 12.345678 from being clamped before it is formatted.
    const Case cases[] { { 0.5, "0.50" }, { 1.0, "1.00" }, { 0.0, "0.00" }, { 0.333, "0.33" }, { 12.345678, "12.35" } };

    TavoSlider slider;
    slider.setRange (0.0, 20.0);

    for (auto& c : cases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getDragTooltip(), c.text);
    }
}

TEST_F (Slider, TooltipIsTheValueWhilePressedAndTheSetTextOtherwise)
{
    TavoSlider slider;
    setUpKnob (slider, 94, 0.5);
    slider.setTooltip ("Mix");

    EXPECT_EQ (slider.getTooltip(), "Mix");

    // (47, 47) is the middle of the 94-pixel knob.
    slider.mouseDown (mouseEventFor (slider, { 47.0f, 47.0f }, leftButton));
    EXPECT_TRUE (slider.isDragging());
    EXPECT_EQ (slider.getTooltip(), "0.50");

    // While the slider is pressed, the tooltip follows the current value, so a change during the
    // press shows at once.
    slider.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (slider.getTooltip(), "1.00");

    slider.mouseUp (mouseEventFor (slider, { 47.0f, 47.0f }, {}));
    EXPECT_FALSE (slider.isDragging());
    EXPECT_EQ (slider.getTooltip(), "Mix");
}

TEST_F (Slider, WithoutATooltipSetTheHoverTooltipIsEmpty)
{
    TavoSlider slider;
    EXPECT_EQ (slider.getTooltip(), juce::String());
}

TEST_F (Slider, ShiftHeldOnPressStartsInFineMode)
{
    // Both sliders take the same 30-pixel move, one plain and one fine, so the fine one's smaller
    // step can be measured against the other.
    HorizontalSlider plain, fine;

    plain.press (100.0f, leftButton);
    plain.drag (130.0f, leftButton);

    fine.press (100.0f, shiftLeftButton);
    EXPECT_TRUE (fine.slider.getVelocityBasedMode());
    fine.drag (130.0f, shiftLeftButton);

    // x = 130 on a 200-pixel track puts the plain value well past 0.6, while the fine drag stays
    // under 0.52.
    EXPECT_GT (plain.value() - 0.5, 0.1);
    EXPECT_GT (fine.value(), 0.5);
    EXPECT_LT (fine.value() - 0.5, 0.02);
    // These are the velocity settings that fine mode installs: sensitivity 0.1, a threshold of 1,
    // no offset, and a mode that the modifiers may swap.
    EXPECT_DOUBLE_EQ (fine.slider.getVelocitySensitivity(), 0.1);
    EXPECT_EQ (fine.slider.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ (fine.slider.getVelocityOffset(), 0.0);
    EXPECT_TRUE (fine.slider.getVelocityModeIsSwappable());
}

TEST_F (Slider, ShiftPressedOrReleasedMidDragSwitchesModeAtTheNextDragEvent)
{
    HorizontalSlider s;

    s.press (100.0f, leftButton);
    s.drag (110.0f, leftButton);
    const auto afterPlain = s.value();
    EXPECT_FALSE (s.slider.getVelocityBasedMode());

    // The first drag event that carries Shift switches the mode itself, so 30 more pixels add less
    // than 0.02.
    s.drag (140.0f, shiftLeftButton);
    EXPECT_TRUE (s.slider.getVelocityBasedMode());
    const auto afterFine = s.value();
    EXPECT_GT (afterFine, afterPlain);
    EXPECT_LT (afterFine - afterPlain, 0.02);

    // Without Shift the value goes back to following the mouse at x = 150, far beyond afterFine.
    s.drag (150.0f, leftButton);
    EXPECT_FALSE (s.slider.getVelocityBasedMode());
    EXPECT_GT (s.value() - afterFine, 0.1);

    s.release (150.0f);
}

TEST_F (Slider, CtrlOrAltDuringAFineDragGoesBackToOrdinaryDragging)
{
    HorizontalSlider s;

    s.press (100.0f, shiftLeftButton);
    // Ctrl joins Shift and the left button; 60 pixels of ordinary dragging moves the value by more
    // than 0.2, where a fine drag would have stayed near 0.5.
    s.drag (160.0f, juce::ModifierKeys (shiftLeftButton.getRawFlags() | juce::ModifierKeys::ctrlModifier));

    EXPECT_GT (s.value() - 0.5, 0.2);
}

TEST_F (Slider, DoubleClickSetsTheResetValueWithSynchronousNotification)
{
    TavoSlider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.8, juce::dontSendNotification);
    // JUCE's own double-click return value is set to 0.9, apart from resetValue, so the check can
    // tell which value the double-click applies.
    slider.setDoubleClickReturnValue (true, 0.9);
    slider.resetValue = 0.25;

    int changes = 0;
    double seen = -1.0;
    slider.onValueChange = [&] { ++changes; seen = slider.getValue(); };

    slider.mouseDoubleClick (mouseEventFor (slider, { 10.0f, 10.0f }, leftButton, 2));

    // A single change, already visible inside onValueChange, shows that the notification is sent
    // synchronously and only once.
    EXPECT_EQ (changes, 1);
    EXPECT_DOUBLE_EQ (seen, 0.25);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
    EXPECT_FALSE (slider.isDragging());
}

TEST_F (Slider, DoubleClickAnnouncesNoDragOfItsOwn)
{
    TavoSlider slider;
    slider.setRange (0.0, 1.0);
    int starts = 0, ends = 0;
    slider.onDragStart = [&] { ++starts; };
    slider.onDragEnd = [&] { ++ends; };

    slider.mouseDoubleClick (mouseEventFor (slider, { 10.0f, 10.0f }, leftButton, 2));

    // The reset changes the value without onDragStart or onDragEnd firing.
    EXPECT_EQ (starts, 0);
    EXPECT_EQ (ends, 0);
}

//==============================================================================
TEST (DoubleClickButton, CallsOnDoubleClickOnlyWhenSet)
{
    DoubleClickTextButton button ("Link");
    EXPECT_EQ (button.getButtonText(), "Link");

    // With onDoubleClick unset, the double-click must pass without a call.
    button.mouseDoubleClick (mouseEventFor (button, {}, leftButton, 2)); // nothing set: nothing happens

    int doubleClicks = 0;
    button.onDoubleClick = [&] { ++doubleClicks; };
    button.mouseDoubleClick (mouseEventFor (button, {}, leftButton, 2));

    EXPECT_EQ (doubleClicks, 1);
}

// JUCE hands double-clicks to disabled components as well; a disabled
// control (the Link button in M/S mode) must not reset anything.
TEST (DoubleClickButton, ADisabledOneIgnoresDoubleClicks)
{
    DoubleClickTextButton plain ("Link");
    UnifontDoubleClickTextButton unifont;
    TavoSlider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.8, juce::dontSendNotification);
    slider.resetValue = 0.25;

    int doubleClicks = 0;
    // Both buttons share one counter, so the final count of 2 needs each of them to fire once.
    for (auto* button : { static_cast<DoubleClickTextButton*> (&plain), static_cast<DoubleClickTextButton*> (&unifont) })
        button->onDoubleClick = [&] { ++doubleClicks; };

    // Each control is disabled and then double-clicked; neither the counter nor the slider's value
    // may move.
    for (auto* c : { static_cast<juce::Component*> (&plain), static_cast<juce::Component*> (&unifont), static_cast<juce::Component*> (&slider) })
    {
        c->setEnabled (false);
        c->mouseDoubleClick (mouseEventFor (*c, {}, leftButton, 2));
    }

    EXPECT_EQ (doubleClicks, 0);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.8);

    // Once enabled again, the same double-clicks count once per button and put the slider at its
    // resetValue.
    for (auto* c : { static_cast<juce::Component*> (&plain), static_cast<juce::Component*> (&unifont), static_cast<juce::Component*> (&slider) })
    {
        c->setEnabled (true);
        c->mouseDoubleClick (mouseEventFor (*c, {}, leftButton, 2));
    }

    EXPECT_EQ (doubleClicks, 2);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
}

//==============================================================================
namespace
{
// Four distinct colours let the tests tell background from symbol, and off from on, by the colour
// of each recorded fill.
const juce::Colour offBackground { 0xff303030 };
const juce::Colour onBackground { 0xff606060 };
const juce::Colour offText { 0xff20c040 };
const juce::Colour onText { 0xffd4a84a };

template <typename Button>
void colourIn (Button& button, const juce::String& text)
{
    button.setButtonText (text);
    // 28 by 28 is the size for which the painting tests' expected numbers are worked out.
    button.setBounds (0, 0, 28, 28);
    button.setColour (juce::TextButton::buttonColourId, offBackground);
    button.setColour (juce::TextButton::buttonOnColourId, onBackground);
    button.setColour (juce::TextButton::textColourOffId, offText);
    button.setColour (juce::TextButton::textColourOnId, onText);
}

juce::Rectangle<float> boundsOfAll (const std::vector<RecordedFill>& fills)
{
    // Starts empty, so the first fill's bounds seed the union; an empty list gives an empty
    // rectangle.
    juce::Rectangle<float> r;
    for (auto& f : fills)
        r = r.isEmpty() ? f.path.getBounds() : r.getUnion (f.path.getBounds());
    return r;
}

// A thick line's outline is a quadrilateral; the line runs between the middles of its short sides.
juce::Line<float> centreLineOf (const juce::Path& quad)
{
    // Corners come from the path's start and line points; with fewer than 4 the result is a
    // default line. Whichever of the sides 0-1 and 1-2 is shorter counts as an end, and its
    // midpoint is joined to the midpoint of the opposite side. For example, corners (0,0), (2,0),
    // (2,10), (0,10) give shortSide 0, a = (1,0) and b = (1,10). The ends are ordered by x, then
    // y, so the result does not depend on which way the path runs.
    std::vector<juce::Point<float>> corners;
    for (juce::Path::Iterator it (quad); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            corners.push_back ({ it.x1, it.y1 });

    if (corners.size() < 4)
        return {};

    const auto shortSide = corners[0].getDistanceFrom (corners[1]) < corners[1].getDistanceFrom (corners[2]) ? 0 : 1;
    const auto a = (corners[(size_t) shortSide] + corners[(size_t) shortSide + 1]) / 2.0f;
    // When shortSide is 1, the opposite side runs from corner 3 back to corner 0, hence the
    // modulo.
    const auto b = (corners[(size_t) shortSide + 2] + corners[((size_t) shortSide + 3) % 4]) / 2.0f;
    return a.x < b.x || (a.x == b.x && a.y < b.y) ? juce::Line<float> (a, b) : juce::Line<float> (b, a);
}

// How wide the outline's points between two heights spread.
float widthOfOutlineBetween (const juce::Path& path, float top, float bottom)
{
    auto lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    // The spread covers the endpoints of the flattened segments whose y lies in top .. bottom; if
    // no point falls in that band, the result is negative.
    for (juce::PathFlatteningIterator it (path, {}, 0.001f); it.next();)
        if (it.y2 >= top && it.y2 <= bottom)
        {
            lo = juce::jmin (lo, it.x2);
            hi = juce::jmax (hi, it.x2);
        }
    return hi - lo;
}

void expectOneUnifontGlyph (const RecordingContext& drawn, juce::juce_wchar character, float height)
{
    ASSERT_EQ (drawn.glyphs.size(), 1u);
    EXPECT_EQ (drawn.glyphs[0].glyph, (int) character);
    EXPECT_EQ (drawn.glyphs[0].font.getTypefaceName(), "Unifont");
    EXPECT_NEAR (drawn.glyphs[0].font.getHeight(), height, 0.001f);
}

// The unit normal of the centre line, (dy, -dx) divided by the length, points across the stroke,
// so the quad's extent along it is the stroke's thickness.
float thicknessOf (const juce::Path& quad)
{
    const auto line = centreLineOf (quad);
    const auto normal = juce::Point<float> (line.getEnd().y - line.getStart().y, line.getStart().x - line.getEnd().x)
                      / line.getLength();
    return extentAlong (quad, line.getStart(), normal).getLength();
}
} // namespace

using PowerButton = WithTavoLookAndFeel;

TEST_F (PowerButton, EmptyTextDrawsThePowerSymbolAtTheSizesOfA28PixelButton)
{
    UnifontTextButton button;
    colourIn (button, {});

    const auto drawn = recordPaint (button);
    const auto symbol = drawn.fillsOf (offText);
    // The symbol is two fills in the text colour, the ring first and the bar second, and nothing
    // is drawn as a glyph.
    ASSERT_EQ (symbol.size(), 2u);
    EXPECT_TRUE (drawn.glyphs.empty());

    // The ring: radius 9.1 stroked 2.184 wide, so its outline spans 8.008 .. 10.192 from the centre.
    const auto ring = radialExtent (symbol[0].path, { 14.0f, 14.0f });
    // 9.1 is 0.65 × 28 / 2, the same share of the shorter side that the 60 by 40 test checks.
    EXPECT_NEAR ((ring.getStart() + ring.getEnd()) / 2.0f, 9.1f, tolerance);
    EXPECT_NEAR (ring.getLength(), 2.184f, tolerance);
    // Open at the top: a closed ring would reach up to 14 - 10.192 = 3.808.
    EXPECT_GT (symbol[0].path.getBounds().getY(), 4.3f);
    EXPECT_NEAR (symbol[0].path.getBounds().getBottom(), 14.0f + 10.192f, tolerance);

    const auto bar = centreLineOf (symbol[1].path);
    // The bar stands vertically at the button's centre x of 14 and runs from 3.444 down to 13.09.
    EXPECT_NEAR (bar.getStartX(), 14.0f, tolerance);
    EXPECT_NEAR (bar.getEndX(), 14.0f, tolerance);
    EXPECT_NEAR (juce::jmin (bar.getStartY(), bar.getEndY()), 3.444f, tolerance);
    EXPECT_NEAR (juce::jmax (bar.getStartY(), bar.getEndY()), 13.09f, tolerance);
    EXPECT_NEAR (thicknessOf (symbol[1].path), 2.184f, tolerance);
}

TEST_F (PowerButton, VisibleTextIsSetInUnifontAtThreeQuartersOfTheSize)
{
    UnifontTextButton button;
    colourIn (button, "P");

    const auto drawn = recordPaint (button);

    // 21 is three quarters of the 28-pixel button.
    expectOneUnifontGlyph (drawn, 'P', 21.0f);
    EXPECT_TRUE (drawn.fillsOf (offText).empty()) << "no symbol besides the text";
}

TEST_F (PowerButton, TheSizeIsTakenFromTheShorterSide)
{
    UnifontTextButton button;
    colourIn (button, {});
    // The shorter side of 60 by 40 is 40, so the ring around the centre (30, 20) should have a
    // radius of 0.65 × 40 / 2 = 13.
    button.setBounds (0, 0, 60, 40);

    const auto symbol = recordPaint (button).fillsOf (offText);
    ASSERT_EQ (symbol.size(), 2u);

    const auto ring = radialExtent (symbol[0].path, { 30.0f, 20.0f });
    EXPECT_NEAR ((ring.getStart() + ring.getEnd()) / 2.0f, 0.65f * 40.0f / 2.0f, tolerance);
}

using DeltaButton = WithTavoLookAndFeel;

TEST_F (DeltaButton, DeltaIsATriangle15Point4HighOnABaseFrom4Point452To23Point548)
{
    UnifontDoubleClickTextButton button;
    colourIn (button, juce::String (juce::CharPointer_UTF8 ("\xce\x94")));

    const auto drawn = recordPaint (button);
    const auto shape = drawn.fillsOf (offText);
    ASSERT_EQ (shape.size(), 1u);
    EXPECT_TRUE (drawn.glyphs.empty());

    // Stroked 2.8 wide with round joins: the outline is the triangle grown by 1.4 all round.
    const auto triangle = shape[0].path.getBounds().reduced (1.4f);
    // The base runs 14 ± 9.548 about the button's centre, and a height of 15.4 centred on 14
    // places the triangle between 6.3 and 21.7.
    EXPECT_NEAR (triangle.getX(), 4.452f, tolerance);
    EXPECT_NEAR (triangle.getRight(), 23.548f, tolerance);
    EXPECT_NEAR (triangle.getHeight(), 15.4f, tolerance);
    EXPECT_NEAR (triangle.getCentreY(), 14.0f, tolerance);

    // The apex is at the top: the outline is narrow there and wide at the base.
    EXPECT_LT (widthOfOutlineBetween (shape[0].path, 4.0f, 7.0f), 5.0f);
    EXPECT_GT (widthOfOutlineBetween (shape[0].path, 21.0f, 24.0f), 19.0f);
}

TEST_F (DeltaButton, PhiIsARingCrossedFromLowerLeftToUpperRight)
{
    UnifontDoubleClickTextButton button;
    colourIn (button, juce::String (juce::CharPointer_UTF8 ("\xc3\x98")));

    const auto shapes = recordPaint (button).fillsOf (offText);
    ASSERT_EQ (shapes.size(), 2u);

    const auto ring = radialExtent (shapes[0].path, { 14.0f, 14.0f });
    // A radius of 7.7 and a stroke 2.8 wide.
    EXPECT_NEAR ((ring.getStart() + ring.getEnd()) / 2.0f, 7.7f, tolerance);
    EXPECT_NEAR (ring.getLength(), 2.8f, tolerance);

    const auto stroke = centreLineOf (shapes[1].path);
    // The stroke's ends, 14 ∓ 6.36 on each axis, are symmetric about the centre (14, 14);
    // centreLineOf orders them by x, so the lower-left end comes first.
    EXPECT_NEAR (stroke.getStartX(), 7.64f, tolerance);
    EXPECT_NEAR (stroke.getStartY(), 20.36f, tolerance);
    EXPECT_NEAR (stroke.getEndX(), 20.36f, tolerance);
    EXPECT_NEAR (stroke.getEndY(), 7.64f, tolerance);
    EXPECT_NEAR (thicknessOf (shapes[1].path), 2.8f, tolerance);
}

TEST_F (DeltaButton, OtherTextIsSetInUnifontAndEmptyTextLeavesOnlyTheBackground)
{
    UnifontDoubleClickTextButton button;
    colourIn (button, "d");

    // 0.7 × 28 = 19.6, smaller than the power button's three quarters of its size.
    expectOneUnifontGlyph (recordPaint (button), 'd', 0.7f * 28.0f);

    button.setButtonText ({});
    // With empty text, only the background is painted.
    const auto empty = recordPaint (button);
    EXPECT_TRUE (empty.glyphs.empty());
    EXPECT_TRUE (empty.fillsOf (offText).empty());
    EXPECT_FALSE (empty.fillsOf (offBackground).empty());
}

TEST_F (DeltaButton, DrawnSymbolsScaleWithTheButton)
{
    UnifontDoubleClickTextButton button;
    colourIn (button, juce::String (juce::CharPointer_UTF8 ("\xc3\x98")));
    button.setBounds (0, 0, 56, 56);

    const auto shapes = recordPaint (button).fillsOf (offText);
    ASSERT_EQ (shapes.size(), 2u);
    // At 56 pixels, twice the size, the ring's stroke doubles from 2.8 to 5.6.
    EXPECT_NEAR (radialExtent (shapes[0].path, { 28.0f, 28.0f }).getLength(), 5.6f, tolerance);
}

using SymbolButtons = WithTavoLookAndFeel;

TEST_F (SymbolButtons, TakeTheOnColoursWhenToggledOn)
{
    UnifontTextButton power;
    UnifontDoubleClickTextButton delta;
    colourIn (power, {});
    colourIn (delta, juce::String (juce::CharPointer_UTF8 ("\xce\x94")));

    for (juce::TextButton* button : { static_cast<juce::TextButton*> (&power), static_cast<juce::TextButton*> (&delta) })
    {
        for (auto on : { false, true })
        {
            // Each button is painted off and then on; the first recorded fill is the background.
            button->setToggleState (on, juce::dontSendNotification);
            const auto drawn = recordPaint (*button);

            const auto background = drawn.fills.front();
            EXPECT_EQ (background.colour, on ? onBackground : offBackground);
            // The background is inset by half a pixel on each side of the 28-pixel bounds.
            EXPECT_EQ (background.path.getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 27.0f, 27.0f));

            EXPECT_FALSE (drawn.fillsOf (on ? onText : offText).empty());
            // Only the colours of the current state may appear.
            EXPECT_TRUE (drawn.fillsOf (on ? offText : onText).empty());
            EXPECT_TRUE (drawn.fillsOf (on ? offBackground : onBackground).empty());
        }
    }
}

TEST_F (SymbolButtons, BackgroundIsThatOfAPlainTextButton)
{
    UnifontTextButton power;
    juce::TextButton plain;
    colourIn (power, {});
    colourIn (plain, {});

    const auto ours = recordPaint (power);
    const auto theirs = recordPaint (plain);

    // Our button paints the same fills first as a plain TextButton with the same colours and adds
    // the symbol after them, so the shared prefix is compared index by index.
    ASSERT_GE (ours.fills.size(), theirs.fills.size());
    for (size_t i = 0; i < theirs.fills.size(); ++i)
    {
        EXPECT_EQ (ours.fills[i].colour, theirs.fills[i].colour);
        EXPECT_EQ (ours.fills[i].path.getBounds(), theirs.fills[i].path.getBounds());
    }
    // Taken together, the symbol's fills are centred on the button's x of 14.
    EXPECT_NEAR (boundsOfAll (ours.fillsOf (offText)).getCentreX(), 14.0f, tolerance);
}
