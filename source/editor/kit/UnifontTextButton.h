#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button that draws its text in Unifont, or a drawn power symbol when
// the text has no visible extent (an empty text, or a glyph the face lacks).
class UnifontTextButton : public juce::TextButton
{
public:
    UnifontTextButton() = default;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
