#pragma once

#include <juce_core/juce_core.h>

// A component that shows a live text (usually the value being set) while the
// user drags it; DragAwareTooltipWindow finds it with a dynamic_cast on the
// component under the mouse.
class DragTooltipProvider
{
public:
    virtual ~DragTooltipProvider() = default;

    virtual bool isDragging() = 0;
    virtual juce::String getDragTooltip() = 0;
};
