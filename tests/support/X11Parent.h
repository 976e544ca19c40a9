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

    // As a window manager would on a click: the keyboard focus goes to this window.
    void takeFocus();

    // Moves the real pointer to a point of this window, as the user would.
    void movePointerTo (int x, int y);

    // The window's pixels (0xRRGGBB), row by row; empty when it cannot be read.
    std::vector<uint32_t> capture (int x, int y, int width, int height) const;

    // The mapped top-level windows of the screen other than this one, as
    // pop-up menus appear there.
    std::vector<unsigned long> otherTopLevelWindows() const;

private:
    void* display = nullptr;
    unsigned long window = 0;
};
} // namespace tavo::test
