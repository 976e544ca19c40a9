#pragma once

#include "engine/juce7/JuceInternals.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Whether the input focus lies inside the host's top-level window that holds
// an embedded editor window. JUCE on X11 counts the process as in the
// foreground only once one of its own windows has had the keyboard focus,
// which an embedded editor usually never gets; this is the answer JUCE gives
// embedded windows on Windows.
//
// The windows looked at are the host's, which it may destroy at any moment.
// Asking about a destroyed window is an X error, and in a plug-in the
// process's X error handler is the host's, which may end the process. So every
// query goes through XCB on JUCE's own connection, where an error comes back
// with the reply instead of reaching that handler, and any failure counts as
// "not focused". Message thread only.
class HostWindowFocus
{
public:
    // False when the peer is not embedded, the focus lies elsewhere or a
    // query failed (on X11 only; elsewhere always false).
    bool isFocusedHostOf (juce::ComponentPeer&);

private:
    // The tree walks are reused while neither our window nor the focus moved,
    // for at most this long: a host that moves our window to another
    // top-level window is noticed that much later.
    static constexpr juce::uint32 reuseMs = 1000;

    unsigned long lastWindow = 0, lastFocus = 0;
    juce::uint32 lastWalkMs = 0;
    bool lastAnswer = false;
};
