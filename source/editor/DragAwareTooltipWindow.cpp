// For the X window system's declarations in JUCE's header (on X11 only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DragAwareTooltipWindow.h"

#include "DragTooltipProvider.h"

namespace
{
#if JUCE_LINUX || JUCE_BSD
// JUCE on X11 counts the process as in the foreground only once one of its own
// windows has had the keyboard focus, and offers no tooltip before that. An
// editor embedded in a host's window usually never gets the focus, so it would
// never show a tip. Treat such an editor as JUCE treats embedded windows on
// Windows: in the foreground while the input focus lies inside the host's
// top-level window that holds it, or follows the pointer, which is over it.
bool isEmbeddedInFocusedHost (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;

    auto* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    // The ancestor just below the root: the host's top-level window when ours is embedded.
    const auto ownWindow = (::Window) peer->getNativeHandle();
    auto topLevel = ownWindow;

    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x11->xQueryTree (display, topLevel, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            x11->xFree (children);

        if (parent == 0 || parent == root)
            break;

        topLevel = parent;
    }

    if (topLevel == ownWindow)
        return false;

    ::Window focus = 0;
    int revert = 0;
    x11->xGetInputFocus (display, &focus, &revert);

    if (focus == PointerRoot)
        return true;

    return focus != None && windowSystem->isParentWindowOf (topLevel, focus);
}
#else
bool isEmbeddedInFocusedHost (juce::Component&) { return false; }
#endif
} // namespace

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

    if (! juce::Process::isForegroundProcess() && isEmbeddedInFocusedHost (component))
        if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
            if (! component.isCurrentlyBlockedByAnotherModalComponent())
                return client->getTooltip();

    return juce::TooltipWindow::getTipFor (component);
}
