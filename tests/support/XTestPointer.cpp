/*
 * Moves and presses the server's own pointer over a display connection of its own. Each call sends
 * one fake XTest event and syncs so the server has handled it before returning. The calls assume
 * the constructor found a display.
 */
#include "XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tavo::test
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
} // namespace

XTestPointer::XTestPointer()
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;

    display = d;
    int event = 0, error = 0, major = 0, minor = 0;
    // Only the extension's presence matters; its version and event and error bases go unused.
    available = XTestQueryExtension (d, &event, &error, &major, &minor) != 0;
}

XTestPointer::~XTestPointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void XTestPointer::moveTo (int screenX, int screenY)
{
    // Screen number -1 means the screen the pointer is on.
    XTestFakeMotionEvent (asDisplay (display), -1, screenX, screenY, CurrentTime);
    XSync (asDisplay (display), False);
}

void XTestPointer::press (int button)
{
    XTestFakeButtonEvent (asDisplay (display), (unsigned) button, True, CurrentTime);
    XSync (asDisplay (display), False);
}

void XTestPointer::release (int button)
{
    XTestFakeButtonEvent (asDisplay (display), (unsigned) button, False, CurrentTime);
    XSync (asDisplay (display), False);
}
} // namespace tavo::test
