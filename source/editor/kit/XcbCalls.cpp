/*
 * Resolves the libxcb and libX11-xcb entry points at run time into one shared table, then uses
 * that table to ask the server for a window's parent. xcbCalls() builds the table on its first
 * call. Callers check loaded and connectionOf before calling through any pointer.
 */
#include "XcbCalls.h"

#if JUCE_LINUX || JUCE_BSD
#include <cstdlib>

namespace
{
template <typename Function>
bool load (juce::DynamicLibrary& library, Function& f, const char* name)
{
    // getFunction yields null for a missing symbol, so the result says whether f can be called.
    f = reinterpret_cast<Function> (library.getFunction (name));
    return f != nullptr;
}
} // namespace

XcbCalls::XcbCalls()
{
    // connectionOf does not affect loaded; it stays null when libX11-xcb is absent.
    if (xlibXcb.open ("libX11-xcb.so.1"))
        load (xlibXcb, connectionOf, "XGetXCBConnection");

    if (! xcb.open ("libxcb.so.1"))
    {
        loaded = false;
        return;
    }

    // The && keeps loaded false once any lookup fails, yet every later name is still looked up.
    const auto use = [this] (auto& f, const char* name) { loaded = load (xcb, f, name) && loaded; };

    use (connect, "xcb_connect");
    use (disconnect, "xcb_disconnect");
    use (hasError, "xcb_connection_has_error");
    use (fileDescriptor, "xcb_get_file_descriptor");
    use (pollForEvent, "xcb_poll_for_event");
    use (queryTree, "xcb_query_tree");
    use (queryTreeReply, "xcb_query_tree_reply");
    use (changeAttributes, "xcb_change_window_attributes");
    use (getAttributes, "xcb_get_window_attributes");
    use (getAttributesReply, "xcb_get_window_attributes_reply");
    use (getInputFocus, "xcb_get_input_focus");
    use (getInputFocusReply, "xcb_get_input_focus_reply");
}

const XcbCalls& xcbCalls()
{
    static const XcbCalls calls;
    return calls;
}

std::optional<xcb_window_t> parentBelowRoot (const XcbCalls& x, xcb_connection_t* c, xcb_window_t window)
{
    xcb_generic_error_t* error = nullptr;
    auto* reply = x.queryTreeReply (c, x.queryTree (c, window), &error);
    // XCB allocates both the error and the reply with malloc, and the caller must free them.
    // Freeing null does nothing.
    std::free (error);

    if (reply == nullptr)
        return std::nullopt;

    const auto parent = reply->parent, root = reply->root;
    std::free (reply);
    // A child of the root is top-level and gives XCB_NONE. For the root itself, the server reports
    // XCB_NONE as the parent, which passes straight through.
    return parent == root ? XCB_NONE : parent;
}
#endif
