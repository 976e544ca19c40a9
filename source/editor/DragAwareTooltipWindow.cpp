#include "DragAwareTooltipWindow.h"

#include "DragTooltipProvider.h"

DragAwareTooltipWindow::DragAwareTooltipWindow (juce::Component* parent)
    : juce::TooltipWindow (parent, 700)
{
}

juce::String DragAwareTooltipWindow::getTipFor (juce::Component& component)
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        if (auto* provider = dynamic_cast<DragTooltipProvider*> (&component))
            if (provider->isDragging())
                return provider->getDragTooltip();

        return {};
    }

    return juce::TooltipWindow::getTipFor (component);
}
