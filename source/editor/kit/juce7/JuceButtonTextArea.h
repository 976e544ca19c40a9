#pragma once

#include "engine/juce7/JuceInternals.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The width that LookAndFeel_V2::drawButtonText leaves the text between its
// indents: JUCE works it out inside that function and offers it nowhere else.
inline float juceButtonTextAreaWidth (const juce::TextButton& button, const juce::Font& font)
{
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    return (float) (button.getWidth() - leftIndent - rightIndent);
}
