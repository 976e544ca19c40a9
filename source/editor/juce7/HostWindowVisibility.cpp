#include "HostWindowVisibility.h"

#if JUCE_LINUX || JUCE_BSD
#include "editor/kit/XcbCalls.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// The display JUCE opens.
juce::String displayName()
{
    const juce::String name (std::getenv ("DISPLAY"));
    return name.isNotEmpty() ? name : ":0.0";
}
} // namespace

struct HostWindowVisibility::Watch
{
    Watch (HostWindowVisibility& o, xcb_window_t w, std::function<void (bool)> callback)
        : owner (o), x (xcbCalls()), window (w), onChange (std::move (callback))
    {
        if (! x.loaded)
            return;

        connection = x.connect (displayName().toRawUTF8(), nullptr);

        if (x.hasError (connection) != 0)
        {
            x.disconnect (connection);
            connection = nullptr;
            return;
        }

        descriptor = x.fileDescriptor (connection);
        juce::LinuxEventLoop::registerFdCallback (descriptor, [this] (int) { onReadable(); });
        owner.viewable = askAgain();
        drainEvents();
    }

    ~Watch() { close(); }

    void close()
    {
        if (connection == nullptr)
            return;

        // Our selections on the host's windows go with the connection.
        juce::LinuxEventLoop::unregisterFdCallback (descriptor);
        x.disconnect (connection);
        connection = nullptr;
    }

    // Takes every event waiting, read or not; true when one of them may have
    // changed what is viewable.
    bool drainEvents()
    {
        bool relevant = false;

        while (auto* event = x.pollForEvent (connection))
        {
            // Errors (type 0) about windows the host has destroyed are dropped.
            switch (event->response_type & 0x7f)
            {
                case XCB_MAP_NOTIFY:
                case XCB_UNMAP_NOTIFY:
                case XCB_REPARENT_NOTIFY:
                case XCB_DESTROY_NOTIFY:
                    relevant = true;
                    break;
                default:
                    break;
            }

            std::free (event);
        }

        return relevant;
    }

    void onReadable()
    {
        // Asking reads the socket while waiting for the replies, and events
        // read then never make the descriptor ready again: take them here.
        bool now = owner.viewable;

        for (int round = 0; round < 8 && drainEvents(); ++round)
            now = askAgain();

        // A connection the server dropped would keep the descriptor ready.
        if (x.hasError (connection) != 0)
        {
            close();
            now = true;
        }

        if (now != owner.viewable)
        {
            owner.viewable = now;
            onChange (now);
        }
    }

    // Follows the window's ancestors as they are now and answers whether it
    // is viewable; true where the server cannot say.
    bool askAgain()
    {
        std::vector<xcb_window_t> chain { window };

        // Deeper than any real tree; a bound all the same, as the tree may
        // change under the walk.
        while (chain.size() < 64)
        {
            const auto parent = parentBelowRoot (x, connection, chain.back());

            if (! parent || *parent == XCB_NONE)
                break;

            chain.push_back (*parent);
        }

        const auto select = [this] (xcb_window_t w, uint32_t mask) { x.changeAttributes (connection, w, XCB_CW_EVENT_MASK, &mask); };

        for (auto w : chain)
            if (std::find (watched.begin(), watched.end(), w) == watched.end())
                select (w, XCB_EVENT_MASK_STRUCTURE_NOTIFY);

        for (auto w : watched)
            if (std::find (chain.begin(), chain.end(), w) == chain.end())
                select (w, XCB_EVENT_MASK_NO_EVENT);

        watched = std::move (chain);

        // Asked after the selections: a change after this answer is reported.
        xcb_generic_error_t* error = nullptr;
        auto* attributes = x.getAttributesReply (connection, x.getAttributes (connection, window), &error);
        std::free (error);

        if (attributes == nullptr)
            return true;

        const bool answer = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free (attributes);
        return answer;
    }

    HostWindowVisibility& owner;
    const XcbCalls& x;
    const xcb_window_t window;
    std::function<void (bool)> onChange;
    xcb_connection_t* connection = nullptr;
    int descriptor = -1;
    std::vector<xcb_window_t> watched;
};

HostWindowVisibility::HostWindowVisibility (unsigned long window, std::function<void (bool)> onChange)
{
    if (window != 0)
        watch = std::make_unique<Watch> (*this, (xcb_window_t) window, std::move (onChange));
}
#else
struct HostWindowVisibility::Watch {};

HostWindowVisibility::HostWindowVisibility (unsigned long, std::function<void (bool)>) {}
#endif

HostWindowVisibility::~HostWindowVisibility() = default;
