#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavo::test
{
// A host-side top-level X11 window on a display connection of its own, to
// embed a plug-in's editor into. The first one makes the process's X error
// handler one that ignores errors. Kept free of Xlib's names, which clash
// with JUCE's and the ABI's.
class X11Parent
{
public:
    X11Parent (int width, int height, int x = 0, int y = 0);
    ~X11Parent();

    bool isOpen() const noexcept { return window != 0; }
    unsigned long id() const noexcept { return window; }

    std::vector<unsigned long> children() const { return childrenOf (window); }
    std::vector<unsigned long> childrenOf (unsigned long descendant) const;
    // Every window below this one, depth first.
    std::vector<unsigned long> descendants() const;
    std::pair<int, int> sizeOf (unsigned long child) const;
    bool isViewable (unsigned long child) const;

    // As a host hides and shows a plug-in's window without closing it: this
    // window, or another of the screen's (0 for this one), is unmapped or
    // mapped again.
    void unmap (unsigned long which = 0);
    void map (unsigned long which = 0);
    // The window that holds `child`; 0 for none.
    unsigned long parentOf (unsigned long child) const;
    // Where a window of the screen lies: x, y (on the screen), width, height.
    std::vector<int> screenBoundsOf (unsigned long which) const;

    // As a window manager would on a click: the keyboard focus goes to this window.
    void takeFocus();

    // Moves the real pointer to a point of this window, as the user would.
    void movePointerTo (int x, int y);

    // The window's pixels (0xRRGGBB), row by row; empty when it cannot be read.
    std::vector<uint32_t> capture (int x, int y, int width, int height) const;

    // The mapped top-level windows of the screen other than this one, as
    // pop-up menus appear there.
    std::vector<unsigned long> otherTopLevelWindows() const;

    // A mapped child window, as the container widget a host embeds a
    // plug-in's window in.
    unsigned long addContainer (int x, int y, int width, int height);

    // What a host does when it moves an embedded window to a new container
    // and drops the old one: `child` goes into `container`, which takes the
    // focus, and `discarded` (unless 0) is destroyed, in one batch of requests.
    void moveChild (unsigned long child, unsigned long container, unsigned long discarded);

    // What a host does when it closes its window: one of this window's
    // descendants is destroyed, with everything inside it.
    void destroy (unsigned long descendant);

    // The keyboard focus goes to `descendant`, as a host passes it on a click.
    void focus (unsigned long descendant);

    // Moves this top-level window by a pixel and back, as window managers and
    // toolkits reconfigure top-level windows: every client that watches the
    // root window hears of it.
    void nudge();

    // A request about a window that does not exist: an X error on this
    // window's own connection.
    void makeBadRequest();

    // The display connection, to tell which connection an error came on.
    const void* connection() const noexcept { return display; }

private:
    void* display = nullptr;
    unsigned long window = 0;
};

// While it lives, the process's X error handler records every error that
// reaches it, from any connection, instead of ignoring it. Make it after the
// program's first X11Parent, which installs its handler then.
class XErrorRecorder
{
public:
    struct Error
    {
        int requestCode;
        int errorCode;
        unsigned long resource;
        const void* connection;
    };

    XErrorRecorder();
    ~XErrorRecorder();

    std::vector<Error> errors() const;

private:
    void* previousHandler = nullptr;
};

// "request 15 (error 3) on 0x400009", one error a line.
std::string describe (const std::vector<XErrorRecorder::Error>&);
} // namespace tavo::test
