/*
 * Painting steps for buttons that draw their own symbols: the look-and-feel's ordinary background
 * in the colour of the toggle state, with the matching text colour then set on the context, and
 * Unifont text centred over the whole button.
 */
#include "SymbolButtonPainting.h"

#include "TavoLookAndFeel.h"

void paintSymbolButtonBackground (juce::Graphics& g, juce::TextButton& button,
                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto on = button.getToggleState();

    button.getLookAndFeel().drawButtonBackground (g, button,
                                                  button.findColour (on ? juce::TextButton::buttonOnColourId
                                                                        : juce::TextButton::buttonColourId),
                                                  shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Not restored: whatever the caller draws next uses this colour.
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
}

void drawUnifontTextCentred (juce::Graphics& g, juce::TextButton& button, float fontHeight)
{
    g.setFont (getUnifontFont (fontHeight));
    // false: text too wide is neither shrunk nor ended with an ellipsis.
    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, false);
}
