#pragma once

// The module's editor embedded the way a host embeds it: created, handed an
// X11 window of the host's and shown, with the host's timers and descriptors
// served meanwhile.
#include "ClapTestHost.h"
#include "MessagePump.h"
#include "X11Parent.h"

#include <functional>

namespace tavo::test::clap
{
// Runs the host's timers and descriptors until the condition holds.
inline bool pumpUntil (TestHost& host, const std::function<bool()>& condition, int timeoutMs = patientMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
        if (condition())
            return true;

        host.pump (10);
    }

    return condition();
}

// Hands the created editor the host's window and shows it, as hosts do.
inline bool embed (const Instance& instance, X11Parent& parent, TestHost& host)
{
    Window window {};
    window.api = "x11";
    window.x11 = parent.id();
    return instance.gui->setParent (instance.plugin, &window) && instance.gui->show (instance.plugin)
        && pumpUntil (host, [&] { const auto c = parent.children(); return c.size() == 1 && parent.isViewable (c[0]); });
}
} // namespace tavo::test::clap
