#pragma once

#include "RecordingContext.h"
#include "editor/kit/TavoLookAndFeel.h"
#include "editor/kit/TavoSlider.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavo::test
{
// A test with a TavoLookAndFeel as JUCE's default, as the editor has it.
class WithTavoLookAndFeel : public ::testing::Test
{
protected:
    WithTavoLookAndFeel();
    ~WithTavoLookAndFeel() override;

    TavoLookAndFeel lnf;
};

// A mouse event as the component would receive it from the main mouse source.
juce::MouseEvent mouseEventFor (juce::Component&, juce::Point<float> position, juce::ModifierKeys mods,
                                int numberOfClicks = 1);

// Makes the slider a knob like the mix knob: rotary, 0 .. 1, size x size at the origin.
void setUpKnob (TavoSlider&, int size, double value);

// Paints the component as it would be painted on screen and returns what was drawn.
RecordingContext recordPaint (juce::Component&);

// The items of the pop-up menus on screen, through their accessibility
// handlers (title, press action, ticked state). JUCE hides the disabled ones
// from screen readers (role "ignored") but they keep their titles;
// separators have no title. Windows named "tavo-test-window" are the tests' own.
std::vector<juce::AccessibilityHandler*> menuItemHandlers();
} // namespace tavo::test
