#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
#include <xcb/xcb.h>

#include <optional>

struct _XDisplay; // Xlib's Display, left undeclared here

// The XCB calls the editor makes about X windows, loaded at run time as JUCE
// loads Xlib: the modules need no X library to load. Where the library is
// missing every X question goes unasked and gets its cautious answer.
struct XcbCalls
{
    XcbCalls();

    // Every call of libxcb below is there.
    bool loaded = true;

    decltype (&xcb_connect) connect = nullptr;
    decltype (&xcb_disconnect) disconnect = nullptr;
    decltype (&xcb_connection_has_error) hasError = nullptr;
    decltype (&xcb_get_file_descriptor) fileDescriptor = nullptr;
    decltype (&xcb_poll_for_event) pollForEvent = nullptr;
    decltype (&xcb_query_tree) queryTree = nullptr;
    decltype (&xcb_query_tree_reply) queryTreeReply = nullptr;
    decltype (&xcb_change_window_attributes) changeAttributes = nullptr;
    decltype (&xcb_get_window_attributes) getAttributes = nullptr;
    decltype (&xcb_get_window_attributes_reply) getAttributesReply = nullptr;
    decltype (&xcb_get_input_focus) getInputFocus = nullptr;
    decltype (&xcb_get_input_focus_reply) getInputFocusReply = nullptr;

    // Xlib's connection's XCB side (libX11-xcb's XGetXCBConnection); null
    // where that library is missing.
    xcb_connection_t* (*connectionOf) (_XDisplay*) = nullptr;

private:
    juce::DynamicLibrary xcb, xlibXcb;
};

// Loaded once, on first use.
const XcbCalls& xcbCalls();

// The parent of `window` below the root: XCB_NONE when `window` is a
// top-level window or the root, nothing when the server cannot say (the
// window is gone). The request has a reply, so its error comes back with it:
// XCB never queues it as an event, where Xlib would find it and call the
// process's handler.
std::optional<xcb_window_t> parentBelowRoot (const XcbCalls&, xcb_connection_t*, xcb_window_t window);
#endif
