#pragma once

#include "DoubleClickTextButton.h"

// The delta buttons' face: the texts "Δ" and "Ø" are drawn as shapes, which
// stay crisp at every scale; any other text is set in Unifont.
class UnifontDoubleClickTextButton : public DoubleClickTextButton
{
public:
    UnifontDoubleClickTextButton() = default;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
