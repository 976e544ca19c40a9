/*
 * Paints a delta button's face over the shared symbol-button background: a stroked triangle for
 * the delta text, a circle with a slash for the Ø text, and any other non-empty text in Unifont.
 * Every size is taken from the button's shorter side.
 */
#include "UnifontDoubleClickTextButton.h"

#include "SymbolButtonPainting.h"

void UnifontDoubleClickTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                                bool shouldDrawButtonAsDown)
{
    paintSymbolButtonBackground (g, *this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // On a 40 by 24 button, m is 24, c is 13.2 and the stroke is 2.4. Below m = 15 the stroke
    // stays at its 1.5 floor.
    const auto m = juce::jmin (width, height);
    const auto c = 0.55f * m;
    const auto cx = 0.5f * width;
    const auto cy = 0.5f * height;
    const auto stroke = juce::jmax (0.1f * m, 1.5f);
    const auto label = getButtonText();

    if (label == juce::String (juce::CharPointer_UTF8 ("\xce\x94"))) // U+0394
    {
        juce::Path triangle;
        triangle.startNewSubPath (cx, cy - c / 2.0f);
        triangle.lineTo (cx + 0.62f * c, cy + c / 2.0f);
        triangle.lineTo (cx - 0.62f * c, cy + c / 2.0f);
        triangle.closeSubPath();
        g.strokePath (triangle, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (label == juce::String (juce::CharPointer_UTF8 ("\xc3\x98"))) // U+00D8
    {
        const auto r = c / 2.0f;
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, stroke);

        // Each slash end sits 1.18 · 0.7 · √2 ≈ 1.17 r from the centre, so the slash pokes just
        // past the ring.
        const auto k = r * 1.18f * 0.7f;
        g.drawLine (cx - k, cy + k, cx + k, cy - k, stroke);
    }
    else if (label.isNotEmpty())
    {
        drawUnifontTextCentred (g, *this, 0.7f * m);
    }
}
