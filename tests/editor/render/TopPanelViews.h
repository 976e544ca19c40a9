#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The top bar on a real processor, in a plain and a modified state.
std::unique_ptr<juce::Component> makeTopPanelView();

// The top bar's dialogs, the About box and both menus, opened for real and
// pictured as they stand on screen; nothing without a display.
std::unique_ptr<juce::Component> makeTopPanelDialogsView();
