#pragma once

// The module's editor embedded the way a host embeds it: created, handed an
// X11 window of the host's and shown, with the host's timers and descriptors
// served meanwhile.
#include "ClapTestHost.h"
#include "MessagePump.h"
#include "TemporaryHome.h"
#include "X11Parent.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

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

// The size the module's editor opens at, from the stored scale.
inline std::pair<uint32_t, uint32_t> expectedOpeningSize()
{
    const auto size = TemporaryHome::editorOpeningSize();
    return { (uint32_t) size.first, (uint32_t) size.second };
}

// The real editor embedded in a host window that has the keyboard focus
// itself, at the editor's size.
struct EditorInHost
{
    EditorInHost (const PluginFactory& factory, TestHost& testHost)
        : host (testHost), instance (factory, testHost), size (expectedOpeningSize()),
          parent ((int) size.first, (int) size.second, 40, 40)
    {
        const auto* gui = instance.gui;
        const auto* p = instance.plugin;
        created = parent.isOpen() && gui->create (p, "x11", false) && embed (instance, parent, host);

        // The focus goes to the host's window while the pointer is outside it,
        // so nothing tells JUCE it is in the foreground.
        parent.movePointerTo (-20, -20);
        parent.takeFocus();
        host.pump (300);
    }

    ~EditorInHost() { instance.gui->destroy (instance.plugin); }

    // A point of the editor's design surface in the host's pixels.
    std::pair<int, int> at (float designX, float designY) const
    {
        const auto s = (float) size.first / 1220.0f;
        return { (int) std::round (designX * s), (int) std::round (designY * s) };
    }

    void hover (std::pair<int, int> point)
    {
        parent.movePointerTo (point.first - 3, point.second);
        host.pump (50);
        parent.movePointerTo (point.first, point.second);
    }

    void click (std::pair<int, int> point, int button)
    {
        hover (point);
        host.pump (100);
        ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";
        hand.press (button);
        host.pump (60);
        hand.release (button);
        host.pump (60);
    }

    TestHost& host;
    Instance instance;
    std::pair<uint32_t, uint32_t> size;
    X11Parent parent;
    XTestPointer hand;
    bool created = false;
};
} // namespace tavo::test::clap
