/*
 * Recomputes whether the component is on screen on peer and visibility changes. Each new peer gets
 * a HostWindowVisibility on its native window, whose reports also call update. onChange fires only
 * when the answer flips.
 */
#include "OnScreenWatcher.h"

OnScreenWatcher::OnScreenWatcher (juce::Component& c, std::function<void (bool)> callback)
    : juce::ComponentMovementWatcher (&c), component (c), onChange (std::move (callback))
{
    // This is run once so that an existing peer is watched from the start.
    componentPeerChanged();
}

OnScreenWatcher::~OnScreenWatcher() = default;

void OnScreenWatcher::componentPeerChanged()
{
    window.reset();

    if (auto* peer = component.getPeer())
        window = std::make_unique<HostWindowVisibility> ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                         [this] (bool) { update(); });

    update();
}

void OnScreenWatcher::componentVisibilityChanged()
{
    update();
}

void OnScreenWatcher::update()
{
    const bool now = component.isShowing() && (window == nullptr || window->isViewable());

    if (now == onScreen)
        return;

    onScreen = now;
    onChange (now);
}
