/*
 * Paints a Unifont text button over the shared symbol-button background. It measures the text's
 * glyphs in the Unifont font and draws the text centred when they have a visible extent. Otherwise
 * it strokes a power symbol sized from the button's shorter side.
 */
#include "UnifontTextButton.h"

#include "SymbolButtonPainting.h"
#include "TavoLookAndFeel.h"

void UnifontTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    paintSymbolButtonBackground (g, *this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto m = juce::jmin (width, height);
    const auto font = getUnifontFont (0.75f * m);
    g.setFont (font);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, getButtonText(), 0.0f, 0.0f);
    // A text whose glyphs are under half a pixel wide or high, or a text with no glyphs at all,
    // falls through to the power symbol.
    const auto extent = glyphs.getBoundingBox (0, -1, true);

    if (extent.getWidth() > 0.5f && extent.getHeight() > 0.5f)
    {
        g.drawText (getButtonText(), getLocalBounds().toFloat(), juce::Justification::centred, false);
        return;
    }

    // The power symbol: a ring open at the top, crossed by a bar from above.
    const auto s = 0.65f * m;
    const auto cx = 0.5f * width;
    const auto cy = 0.5f * height;
    const auto stroke = juce::jmax (0.12f * s, 1.5f);

    juce::Path ring;
    // The arc starts 0.45 rad clockwise from the top and stops 0.45 rad before it. This leaves a
    // gap of 0.9 rad (about 52 degrees) at the top for the bar.
    ring.addCentredArc (cx, cy, s / 2.0f, s / 2.0f, 0.0f, 0.45f, juce::MathConstants<float>::twoPi - 0.45f, true);
    g.strokePath (ring, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The bar starts above the ring (0.58 s against a radius of 0.5 s) and stops just short of the
    // centre.
    g.drawLine (cx, cy - 0.58f * s, cx, cy - 0.05f * s, stroke);
}
