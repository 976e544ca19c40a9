// For the X window system's declarations in JUCE's header (on X11 only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostWindowFocus.h"

#if JUCE_LINUX || JUCE_BSD
#include "editor/kit/XcbCalls.h"

#include <cstdlib>

namespace
{
// The request has a reply, so its error comes back with it, as the tree
// queries' do.
bool inputFocus (const XcbCalls& x, xcb_connection_t* c, xcb_window_t& focus)
{
    xcb_generic_error_t* error = nullptr;
    auto* reply = x.getInputFocusReply (c, x.getInputFocus (c), &error);
    std::free (error);

    if (reply == nullptr)
        return false;

    focus = reply->focus;
    std::free (reply);
    return true;
}

// The ancestor of `window` just below the root (the window itself when it is
// a top-level window or the root); 0 when a window on the way is gone.
xcb_window_t topLevelOf (const XcbCalls& x, xcb_connection_t* c, xcb_window_t window)
{
    // Deeper than any real tree; a bound all the same, as the tree may change
    // under the walk.
    for (int depth = 0; depth < 64; ++depth)
    {
        const auto parent = parentBelowRoot (x, c, window);

        if (! parent)
            return 0;

        if (*parent == XCB_NONE)
            return window;

        window = *parent;
    }

    return 0;
}
} // namespace

bool HostWindowFocus::isFocusedHostOf (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto& x = xcbCalls();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || ! x.loaded || x.connectionOf == nullptr)
        return false;

    auto* c = x.connectionOf (windowSystem->getDisplay());
    const auto ownWindow = (xcb_window_t) (::Window) peer.getNativeHandle();
    xcb_window_t focus = XCB_NONE;

    if (c == nullptr || ownWindow == XCB_NONE || ! inputFocus (x, c, focus))
        return false;

    const auto now = juce::Time::getMillisecondCounter();

    if (ownWindow == lastWindow && focus == lastFocus && now - lastWalkMs < reuseMs)
        return lastAnswer;

    // Embedded: our window has a top-level ancestor other than itself. The
    // focus is inside it when the focus window has the same top-level
    // ancestor, or when the focus follows the pointer, which is over us.
    const auto topLevel = topLevelOf (x, c, ownWindow);
    auto answer = false;

    if (topLevel != XCB_NONE && topLevel != ownWindow)
        answer = focus == XCB_INPUT_FOCUS_POINTER_ROOT
              || (focus != XCB_NONE && topLevelOf (x, c, focus) == topLevel);

    lastWindow = ownWindow;
    lastFocus = focus;
    lastWalkMs = now;
    lastAnswer = answer;
    return answer;
}
#else
bool HostWindowFocus::isFocusedHostOf (juce::ComponentPeer&)
{
    return false;
}
#endif
