#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A window that a view opened on the desktop (a dialog, a menu), pictured at
// scale 2 as it stands on screen; area is its size, to be placed by the view.
struct DesktopShot
{
    juce::Image image;
    juce::Rectangle<int> area;
};

// Runs open, lets the windows it opens appear, adds a picture of each to
// shots, then closes every menu and modal window again.
void captureNewWindows (std::vector<DesktopShot>& shots, const std::function<void()>& open);
