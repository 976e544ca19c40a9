/*
 * Implements the two X11 helpers over Xlib. Each X11Parent opens its own display connection and a
 * top-level window on it. Its queries use XQueryTree and XGetWindowAttributes, and its actions end
 * in XSync so the server has handled them before the test looks. Apart from the destructor and
 * capture, the methods expect a connection that opened. Error handling is process-wide: the first
 * X11Parent installs a handler that ignores errors, and XErrorRecorder swaps in one that appends
 * to a mutex-guarded list shared by every connection, putting the earlier handler back when it
 * goes.
 */
#include "X11Parent.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>
#include <sstream>

namespace tavo::test
{
namespace
{
// The header keeps the connection as void* so no Xlib type leaks out; this casts it back.
Display* asDisplay (void* d) { return static_cast<Display*> (d); }

// Asking about a window the plug-in just destroyed is an error, not a reason
// to end the test program.
int ignoreErrors (Display*, XErrorEvent*) { return 0; }

// Errors from any connection land in the one list, while errors() may read it at the same time,
// hence the lock.
std::mutex recordedLock;
std::vector<XErrorRecorder::Error> recorded;

// Unlike Xlib's default handler, it returns without ending the process.
int recordError (Display* d, XErrorEvent* event)
{
    const std::lock_guard<std::mutex> lock (recordedLock);
    recorded.push_back ({ event->request_code, event->error_code, event->resourceid, d });
    return 0;
}
} // namespace

X11Parent::X11Parent (int width, int height, int x, int y)
{
    // A null name means the display named by the DISPLAY environment variable.
    auto* d = XOpenDisplay (nullptr);

    // Without a server, display stays null and window stays 0, so isOpen reports false.
    if (d == nullptr)
        return;

    display = d;

    // Once: a handler a test installs later (XErrorRecorder) stays in place.
    static const auto installed = XSetErrorHandler (ignoreErrors);
    (void) installed;
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), x, y, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (d, window);
    XSync (d, False);
}

X11Parent::~X11Parent()
{
    if (display == nullptr)
        return;

    if (window != 0)
        XDestroyWindow (asDisplay (display), window);

    // Closing the connection also frees what it made, such as containers from addContainer.
    XCloseDisplay (asDisplay (display));
}

std::vector<unsigned long> X11Parent::childrenOf (unsigned long descendant) const
{
    std::vector<unsigned long> result;
    ::Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;

    // Sync first so this connection's earlier requests are in effect before the tree is read.
    XSync (asDisplay (display), False);

    // XQueryTree gives 0 for a window that no longer exists; the result is then empty.
    if (XQueryTree (asDisplay (display), descendant, &root, &parent, &list, &count) != 0)
    {
        result.assign (list, list + count);

        if (list != nullptr)
            XFree (list);
    }

    return result;
}

std::vector<unsigned long> X11Parent::descendants() const
{
    std::vector<unsigned long> result;
    // An explicit stack: each popped window's children go into the result and onto the stack, so
    // the last child listed is explored first.
    std::vector<unsigned long> pending { window };

    while (! pending.empty())
    {
        const auto next = pending.back();
        pending.pop_back();

        ::Window root = 0, parent = 0, *list = nullptr;
        unsigned count = 0;

        // A window destroyed between listing and querying is skipped.
        if (XQueryTree (asDisplay (display), next, &root, &parent, &list, &count) == 0)
            continue;

        for (unsigned i = 0; i < count; ++i)
        {
            result.push_back (list[i]);
            pending.push_back (list[i]);
        }

        if (list != nullptr)
            XFree (list);
    }

    return result;
}

std::pair<int, int> X11Parent::sizeOf (unsigned long child) const
{
    XWindowAttributes attributes {};
    // On failure the attributes stay zeroed, which reads as 0 x 0 here and as unmapped in
    // isViewable.
    XGetWindowAttributes (asDisplay (display), child, &attributes);
    return { attributes.width, attributes.height };
}

bool X11Parent::isViewable (unsigned long child) const
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (asDisplay (display), child, &attributes);
    // IsViewable needs the window and every ancestor mapped, so a mapped child of an unmapped
    // parent reports false.
    return attributes.map_state == IsViewable;
}

void X11Parent::unmap (unsigned long which)
{
    XUnmapWindow (asDisplay (display), which != 0 ? which : window);
    XSync (asDisplay (display), False);
}

void X11Parent::map (unsigned long which)
{
    XMapWindow (asDisplay (display), which != 0 ? which : window);
    XSync (asDisplay (display), False);
}

unsigned long X11Parent::parentOf (unsigned long child) const
{
    ::Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;

    // A failed query returns 0, the same as having no parent.
    if (XQueryTree (asDisplay (display), child, &root, &parent, &list, &count) == 0)
        return 0;

    // Only the parent is wanted, so the children list is just freed.
    if (list != nullptr)
        XFree (list);

    return parent;
}

std::vector<int> X11Parent::screenBoundsOf (unsigned long which) const
{
    auto* d = asDisplay (display);
    XWindowAttributes attributes {};
    int x = 0, y = 0;
    ::Window child = 0;

    // Translating the window's origin into root coordinates gives its screen position; if either
    // call fails, the vector is empty.
    if (XGetWindowAttributes (d, which, &attributes) == 0
        || XTranslateCoordinates (d, which, DefaultRootWindow (d), 0, 0, &x, &y, &child) == 0)
        return {};

    return { x, y, attributes.width, attributes.height };
}

void X11Parent::takeFocus()
{
    XSetInputFocus (asDisplay (display), window, RevertToParent, CurrentTime);
    XSync (asDisplay (display), False);
}

void X11Parent::movePointerTo (int x, int y)
{
    // With no source window, the pointer goes to x, y of this window wherever it was.
    XWarpPointer (asDisplay (display), None, window, 0, 0, 0, 0, x, y);
    XSync (asDisplay (display), False);
}

std::vector<uint32_t> X11Parent::capture (int x, int y, int width, int height) const
{
    std::vector<uint32_t> pixels;
    auto* d = asDisplay (display);

    if (d == nullptr)
        return pixels;

    XSync (d, False);
    // A region outside the window, or an unviewable window, gives null here, and the error is
    // ignored.
    auto* image = XGetImage (d, window, x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    pixels.reserve ((size_t) (width * height));

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back ((uint32_t) XGetPixel (image, column, row) & 0xffffffu);

    XDestroyImage (image);
    return pixels;
}

std::vector<unsigned long> X11Parent::otherTopLevelWindows() const
{
    std::vector<unsigned long> result;
    auto* d = asDisplay (display);
    ::Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;

    XSync (d, False);

    // The root's children are the top-level windows; this one is left out, and so is any that is
    // not viewable.
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &list, &count) == 0)
        return result;

    for (unsigned i = 0; i < count; ++i)
        if (list[i] != window && isViewable (list[i]))
            result.push_back (list[i]);

    if (list != nullptr)
        XFree (list);

    return result;
}

unsigned long X11Parent::addContainer (int x, int y, int width, int height)
{
    auto* d = asDisplay (display);
    // Made on this connection, so closing it in the destructor destroys the container too.
    const auto container = XCreateSimpleWindow (d, window, x, y, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (d, container);
    XSync (d, False);
    return container;
}

void X11Parent::moveChild (unsigned long child, unsigned long container, unsigned long discarded)
{
    auto* d = asDisplay (display);
    // Each request waits in Xlib's queue until the XSync below sends them together.
    XReparentWindow (d, child, container, 0, 0);
    XSetInputFocus (d, container, RevertToParent, CurrentTime);
    if (discarded != 0)
        XDestroyWindow (d, discarded);

    XSync (d, False);
}

void X11Parent::destroy (unsigned long descendant)
{
    XDestroyWindow (asDisplay (display), descendant);
    XSync (asDisplay (display), False);
}

void X11Parent::focus (unsigned long descendant)
{
    XSetInputFocus (asDisplay (display), descendant, RevertToParent, CurrentTime);
    XSync (asDisplay (display), False);
}

void X11Parent::nudge()
{
    auto* d = asDisplay (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (d, window, &attributes);
    XMoveWindow (d, window, attributes.x + 1, attributes.y);
    XMoveWindow (d, window, attributes.x, attributes.y);
    XSync (d, False);
}

void X11Parent::makeBadRequest()
{
    // Window ids with the top bits set are never handed out.
    XDestroyWindow (asDisplay (display), 0x7fffffffu);
    // The sync makes the server report the error to the handler before this returns.
    XSync (asDisplay (display), False);
}

XErrorRecorder::XErrorRecorder()
{
    {
        // Errors recorded before this recorder existed are dropped.
        const std::lock_guard<std::mutex> lock (recordedLock);
        recorded.clear();
    }

    // Stored as void* so the header needs no Xlib type.
    previousHandler = reinterpret_cast<void*> (XSetErrorHandler (recordError));
}

XErrorRecorder::~XErrorRecorder()
{
    // Puts back whatever handler was there before, normally ignoreErrors.
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previousHandler));
}

std::vector<XErrorRecorder::Error> XErrorRecorder::errors() const
{
    const std::lock_guard<std::mutex> lock (recordedLock);
    // The list is copied while the lock is held.
    return recorded;
}

std::string describe (const std::vector<XErrorRecorder::Error>& errors)
{
    std::ostringstream text;

    for (const auto& e : errors)
        text << "request " << e.requestCode << " (error " << e.errorCode << ") on 0x" << std::hex << e.resource << std::dec << "\n";

    return text.str();
}
} // namespace tavo::test
