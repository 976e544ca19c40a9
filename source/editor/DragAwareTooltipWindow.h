#pragma once

#include "editor/kit/juce7/HostWindowFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

// The editor's one tooltip window. While a mouse button is held it shows the
// live drag text of a DragTooltipProvider that reports a drag (and nothing
// for anything else); otherwise the ordinary hover tooltip, which an editor
// embedded in a host's window also shows while the host has the focus.
class DragAwareTooltipWindow : public juce::TooltipWindow
{
public:
    // The delay that switches tips off.
    static constexpr int neverShowTipsMs = std::numeric_limits<int>::max();

    explicit DragAwareTooltipWindow (juce::Component* parent);

    // Hides the base's setter so the window knows when tips are switched off.
    void setMillisecondsBeforeTipAppears (int newTimeMs = 700) noexcept;
    int getMillisecondsBeforeTipAppears() const noexcept { return delayMs; }

    juce::String getTipFor (juce::Component&) override;

private:
    int delayMs = 700;
    HostWindowFocus hostFocus;
};
