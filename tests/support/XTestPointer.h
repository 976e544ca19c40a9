#pragma once

namespace tavo::test
{
// The X server's own pointer, moved and pressed through the XTest extension
// as a user's mouse would: the events reach every client through the server.
// Kept free of Xlib's names, which clash with JUCE's.
class XTestPointer
{
public:
    XTestPointer();
    ~XTestPointer();

    // False without a display or without the extension.
    bool isAvailable() const noexcept { return available; }

    void moveTo (int screenX, int screenY);
    void press (int button = 1);
    void release (int button = 1);

private:
    void* display = nullptr;
    bool available = false;
};
} // namespace tavo::test
