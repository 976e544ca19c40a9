#include "TavoLookAndFeel.h"

#include "BinaryData.h"
#include "FallbackTypeface.h"
#include "editor/kit/juce7/JuceButtonTextArea.h"

#include <cmath>

namespace
{
constexpr float tooltipFontHeight = 20.0f;
constexpr float tooltipMaxWidth = 600.0f;

juce::Font fontOfDefaultLookAndFeel (juce::Typeface::Ptr TavoLookAndFeel::*face, float height)
{
    if (auto* lnf = dynamic_cast<TavoLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        if (auto typeface = lnf->*face)
            return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}
} // namespace

TavoLookAndFeel::TavoLookAndFeel()
{
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff1c2a32));
    setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff385460));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffc8d8d0));

    // JUCE 7 draws a character its face lacks as an empty box and asks no
    // other face, so each face draws the symbols and the emoji that the
    // editor shows from Unifont and the emoji face behind it.
    using Face = FallbackTypeface;
    const auto averia = Face::loadFace (BinaryData::AveriaGruesaLibreRegular_ttf, BinaryData::AveriaGruesaLibreRegular_ttfSize);
    const auto barlow = Face::loadFace (BinaryData::BarlowCondensedRegular_ttf, BinaryData::BarlowCondensedRegular_ttfSize);
    const auto amarna = Face::loadFace (BinaryData::AmarnaRegular_ttf, BinaryData::AmarnaRegular_ttfSize);
    const auto unifont = Face::loadFace (BinaryData::unifont_otf, BinaryData::unifont_otfSize);
    // The emoji lie beyond the Basic Multilingual Plane, where JUCE 7's
    // Windows typeface finds no glyph: their face is read by our own code.
    const auto emoji = Face::loadTrueTypeFace (BinaryData::NotoEmojiRegular_ttf, BinaryData::NotoEmojiRegular_ttfSize);

    uiTypeface = Face::create (averia, { unifont, emoji });
    setDefaultSansSerifTypeface (uiTypeface);

    condensedTypeface = Face::create (barlow, { unifont, emoji });
    brandingTypeface = Face::create (amarna, { unifont, emoji });
    unifontTypeface = Face::create (unifont, { emoji });
}

TavoLookAndFeel::~TavoLookAndFeel() = default;

juce::Typeface::Ptr TavoLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    for (auto* face : { &condensedTypeface, &unifontTypeface, &brandingTypeface, &uiTypeface })
        if (*face != nullptr && (*face)->getName() == name)
            return *face;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Font TavoLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (unifontTypeface != nullptr && button.getComponentID() == "unifont")
        return juce::Font (unifontTypeface).withHeight ((float) (buttonHeight - 1));

    return juce::LookAndFeel_V4::getTextButtonFont (button, buttonHeight);
}

void TavoLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // JUCE's own text drawing indents the text by up to 9 pixels a side and
    // fits it into the rest: a 28-pixel symbol button would keep 10 pixels
    // for a 27-pixel Unifont glyph, and "☰" or "📚" shrinks to an ellipsis.
    // Symbols, and any single character too wide for that rest, get the
    // whole button instead.
    const auto font = getTextButtonFont (button, button.getHeight());
    const auto& text = button.getButtonText();
    const bool unifontSymbol = unifontTypeface != nullptr && button.getComponentID() == "unifont";
    const bool wideCharacter = text.length() == 1 && font.getStringWidthFloat (text) > juceButtonTextAreaWidth (button, font);

    if (unifontSymbol || wideCharacter)
    {
        g.setFont (font);
        g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                : juce::TextButton::textColourOffId)
                         .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
        g.drawText (text, button.getLocalBounds().toFloat(), juce::Justification::centred, false);
        return;
    }

    juce::LookAndFeel_V2::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

juce::Font TavoLookAndFeel::getTooltipFont() const
{
    if (uiTypeface != nullptr)
        return juce::Font (uiTypeface).withHeight (tooltipFontHeight);

    return juce::Font (tooltipFontHeight);
}

juce::TextLayout TavoLookAndFeel::layoutTooltip (const juce::String& text) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, getTooltipFont(), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> TavoLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (tipText);
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void TavoLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    constexpr float cornerRadius = 5.0f;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerRadius);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1.0f), juce::jmax (0.0f, (float) height - 1.0f),
                            cornerRadius, 1.0f);

    // The box holds the balanced lines that getTooltipBounds measured; the
    // text is drawn in those same lines, in the tooltip font and colour.
    // (Fitted onto one line instead, a long tip is squeezed and then cut off
    // with an ellipsis inside a box two or three lines high.)
    layoutTooltip (text).draw (g, juce::Rectangle<float> (7.0f, 3.0f, juce::jmax (0.0f, (float) width - 14.0f),
                                                          juce::jmax (0.0f, (float) height - 6.0f)));
}

void TavoLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    const auto innerWidth = juce::jmax ((float) width - 8.0f, 0.0f);
    const auto innerHeight = juce::jmax ((float) height - 8.0f, 0.0f);
    const auto cx = (float) x + 4.0f + innerWidth / 2.0f;
    const auto cy = (float) y + 4.0f + innerHeight / 2.0f;

    const auto r = juce::jmin (innerWidth, innerHeight) / 2.0f;
    const auto lineWidth = juce::jmax (0.16f * r, 3.0f);
    const auto arcRadius = r - lineWidth / 2.0f;
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType arcStroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (background, arcStroke);

    juce::Path value;
    value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, toAngle, true);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (value, arcStroke);

    // A tick at the middle of the travel, from just inside the arc to its outer edge.
    const auto middle = (rotaryStartAngle + rotaryEndAngle) / 2.0f;
    const auto tickInner = arcRadius - lineWidth;
    g.setColour (juce::Colour (0xffe4ecf8));
    g.drawLine (cx + tickInner * std::sin (middle), cy - tickInner * std::cos (middle),
                cx + r * std::sin (middle), cy - r * std::cos (middle), 2.0f);

    const auto pointerWidth = juce::jmax (0.1f * r, 2.5f);
    const auto pointerReach = r - lineWidth;
    juce::Path pointer;
    pointer.addRoundedRectangle (-pointerWidth / 2.0f, -pointerReach, pointerWidth, 0.65f * pointerReach,
                                 pointerWidth / 2.0f, pointerWidth / 2.0f, true, true, true, true);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillPath (pointer, juce::AffineTransform::rotation (toAngle).translated (cx, cy));
}

void TavoLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float, float, juce::Slider::SliderStyle,
                                        juce::Slider& slider)
{
    // Always a horizontal bar: every slider of the editor is rotary, this
    // only keeps stray linear ones legible.
    const auto left = (float) x;
    const auto trackHeight = 0.6f * (float) height;
    const auto trackTop = (float) y + ((float) height - trackHeight) / 2.0f;
    const auto thumbRadius = 0.4f * (float) height;

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (left, trackTop, (float) width, trackHeight, trackHeight / 2.0f);

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (left, trackTop, sliderPos - left, trackHeight, trackHeight / 2.0f);

    auto thumbX = sliderPos;
    if (sliderPos < left + thumbRadius)
        thumbX = left + thumbRadius;
    else if (sliderPos > left + (float) width - thumbRadius)
        thumbX = left + (float) width - thumbRadius;

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (thumbX - thumbRadius, (float) y + ((float) height - 2.0f * thumbRadius) / 2.0f,
                   2.0f * thumbRadius, 2.0f * thumbRadius);
}

juce::Font getUiFont (float height)       { return fontOfDefaultLookAndFeel (&TavoLookAndFeel::uiTypeface, height); }
juce::Font getBrandingFont (float height) { return fontOfDefaultLookAndFeel (&TavoLookAndFeel::brandingTypeface, height); }
juce::Font getUnifontFont (float height)  { return fontOfDefaultLookAndFeel (&TavoLookAndFeel::unifontTypeface, height); }
