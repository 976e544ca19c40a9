#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A text button that also reports double clicks. Both clicks of a double
// click still reach onClick; onDoubleClick is called once besides. A disabled
// button reports neither.
class DoubleClickTextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::function<void()> onDoubleClick;
};
