#pragma once

#include "DragTooltipProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's slider: fine dragging while shift is held, a double-click
// reset to resetValue, and its value as the tooltip while it is pressed.
class TavoSlider : public juce::Slider,
                   public DragTooltipProvider
{
public:
    TavoSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    juce::String getTooltip() override;

    bool isDragging() override;
    juce::String getDragTooltip() override;

    // The value a double-click sets; the owner keeps it current.
    double resetValue = 0.0;

private:
    bool mouseIsDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavoSlider)
};
