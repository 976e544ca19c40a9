#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tavo::test
{
// A host-side top-level X11 window on the test's own display connection, to
// embed a plug-in's editor into. Kept free of Xlib's names, which clash with
// JUCE's and the ABI's.
class X11Parent
{
public:
    X11Parent (int width, int height, int x = 0, int y = 0);
    ~X11Parent();

    bool isOpen() const noexcept { return window != 0; }
    unsigned long id() const noexcept { return window; }

    std::vector<unsigned long> children() const;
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

private:
    void* display = nullptr;
    unsigned long window = 0;
};

// While it lives, the process's X error handler records every error that
// reaches it, from any connection, instead of ignoring it.
class XErrorRecorder
{
public:
    struct Error
    {
        int requestCode;
        int errorCode;
        unsigned long resource;
    };

    XErrorRecorder();
    ~XErrorRecorder();

    std::vector<Error> errors() const;

private:
    void* previousHandler = nullptr;
};
} // namespace tavo::test
