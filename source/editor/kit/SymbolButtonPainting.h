#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shared by the buttons that draw their own symbols: the background as a
// plain TextButton has it, then the graphics left in the text colour of the
// button's toggle state.
void paintSymbolButtonBackground (juce::Graphics&, juce::TextButton&,
                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

// Draws the text centred in the button's bounds in Unifont at the given height.
void drawUnifontTextCentred (juce::Graphics&, juce::TextButton&, float fontHeight);
