#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A two-button message box: the first button answers 1, the second 0 (as
// does closing the box). JUCE 7 has no MessageBoxOptions::makeOptionsOkCancel;
// these are the same options, for AlertWindow::showAsync.
inline juce::MessageBoxOptions makeOkCancelOptions (juce::MessageBoxIconType icon, const juce::String& title,
                                                    const juce::String& message, const juce::String& firstButton,
                                                    const juce::String& secondButton, juce::Component* associated)
{
    return juce::MessageBoxOptions()
        .withIconType (icon)
        .withTitle (title)
        .withMessage (message)
        .withButton (firstButton)
        .withButton (secondButton)
        .withAssociatedComponent (associated);
}
