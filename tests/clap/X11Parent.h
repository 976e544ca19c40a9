#pragma once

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
    X11Parent (int width, int height);
    ~X11Parent();

    bool isOpen() const noexcept { return window != 0; }
    unsigned long id() const noexcept { return window; }

    std::vector<unsigned long> children() const;
    std::pair<int, int> sizeOf (unsigned long child) const;
    bool isViewable (unsigned long child) const;

private:
    void* display = nullptr;
    unsigned long window = 0;
};
} // namespace tavo::test
