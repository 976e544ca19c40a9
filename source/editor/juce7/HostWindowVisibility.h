#pragma once

#include "engine/juce7/JuceInternals.h"

#include <functional>
#include <memory>

// Whether an X window of ours that a host embeds is viewable: it and every
// window above it mapped. A host may hide an embedded editor by unmapping a
// window of its own (the parent it handed over, or its top-level window) and
// show it again later; JUCE 7 does not hear of that, and to JUCE the editor
// still shows.
//
// On a connection of its own (XCB, loaded at run time as JUCE loads Xlib),
// it asks the X server to report the mapping of the window and of each of
// its ancestors, and answers from those events, which arrive through JUCE's
// event loop: it runs no timer and asks nothing while nothing changes. The
// windows above ours are the host's, which it may destroy at any moment; an
// error about one comes back on this connection and reaches no error handler
// of the process. Where X cannot be asked (no library, no connection, not on
// X11) the window counts as viewable.
//
// Message thread only.
class HostWindowVisibility
{
public:
    // Watches `window` (an X window id); onChange gets the new answer after
    // each change.
    HostWindowVisibility (unsigned long window, std::function<void (bool viewable)> onChange);
    ~HostWindowVisibility();

    bool isViewable() const noexcept { return viewable; }

private:
    struct Watch;

    std::unique_ptr<Watch> watch;
    bool viewable = true;

    JUCE_DECLARE_NON_COPYABLE (HostWindowVisibility)
};
