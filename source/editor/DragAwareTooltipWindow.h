#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's one tooltip window. While a mouse button is held it shows the
// live drag text of a DragTooltipProvider that reports a drag (and nothing
// for anything else); otherwise the ordinary hover tooltip.
class DragAwareTooltipWindow : public juce::TooltipWindow
{
public:
    explicit DragAwareTooltipWindow (juce::Component* parent);

    juce::String getTipFor (juce::Component&) override;
};
