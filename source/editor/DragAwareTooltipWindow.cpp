#include "DragAwareTooltipWindow.h"

#include "editor/kit/DragTooltipProvider.h"

DragAwareTooltipWindow::DragAwareTooltipWindow (juce::Component* parent)
    : juce::TooltipWindow (parent, 700)
{
}

void DragAwareTooltipWindow::setMillisecondsBeforeTipAppears (int newTimeMs) noexcept
{
    delayMs = newTimeMs;
    juce::TooltipWindow::setMillisecondsBeforeTipAppears (newTimeMs);
}

juce::String DragAwareTooltipWindow::getTipFor (juce::Component& component)
{
    // The base adds the delay to a 32-bit millisecond counter that starts at
    // boot; after about 24.8 days of uptime the longest delay wraps round and
    // tips that are switched off would appear at once. Offering no tip keeps
    // them off.
    if (delayMs == neverShowTipsMs)
        return {};

    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        if (auto* provider = dynamic_cast<DragTooltipProvider*> (&component))
            if (provider->isDragging())
                return provider->getDragTooltip();

        return {};
    }

    // An embedded editor whose host has the focus shows its tips too. The tip
    // is taken first: the host's windows are asked only when there is one.
    if (! juce::Process::isForegroundProcess())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
            if (auto* peer = component.getPeer(); peer != nullptr && ! component.isCurrentlyBlockedByAnotherModalComponent())
                if (auto tip = client->getTooltip(); tip.isNotEmpty() && hostFocus.isFocusedHostOf (*peer))
                    return tip;

    return juce::TooltipWindow::getTipFor (component);
}
