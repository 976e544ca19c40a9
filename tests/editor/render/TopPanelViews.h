#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The top bar on a real processor, in a plain and a modified state.
std::unique_ptr<juce::Component> makeTopPanelView();

// The top bar's dialogs, message boxes and both menus as they look on
// screen; nothing without a display, which the dialogs lay themselves out on.
std::unique_ptr<juce::Component> makeTopPanelDialogsView();
