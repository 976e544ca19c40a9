#pragma once

#include "juce7/HostWindowVisibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Whether a component is on screen: showing as far as JUCE knows (it and its
// parents visible, on a window that is not minimised) and its window viewable
// on the X server, where a host may hide it without JUCE knowing. Follows
// both through events only (the component's and its parents' visibility and
// window, and the X server's reports): it runs no timer. Message thread.
class OnScreenWatcher : private juce::ComponentMovementWatcher
{
public:
    // onChange gets each new answer.
    OnScreenWatcher (juce::Component&, std::function<void (bool onScreen)> onChange);
    ~OnScreenWatcher() override;

    bool isOnScreen() const noexcept { return onScreen; }

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

    void update();

    juce::Component& component;
    std::function<void (bool)> onChange;
    std::unique_ptr<HostWindowVisibility> window;
    bool onScreen = false;

    JUCE_DECLARE_NON_COPYABLE (OnScreenWatcher)
};
