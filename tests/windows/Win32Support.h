#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavo::test
{
// A plain top-level Win32 window of the test host, as a host's plug-in window
// frame; handles are void* so callers need not include windows.h.
class Win32Window
{
public:
    Win32Window (int width, int height);
    ~Win32Window();

    void* handle() const noexcept { return hwnd; }

    // Direct child windows, and size and visibility of any window.
    std::vector<void*> children() const;
    static std::vector<void*> childrenOf (void* window);
    static std::pair<int, int> clientSize (void* window);
    static bool isVisible (void* window);

private:
    void* hwnd = nullptr;
};

// Runs this thread's Win32 message loop for about this long.
void pumpWindowsMessages (int milliseconds);

bool windowExists (void* window);

// What a window shows on screen, as 32-bit BGRX rows from the top; empty when
// it cannot be read.
std::vector<uint32_t> windowPixels (void* window, int& width, int& height);

// A string of a file's version resource (US English, Unicode), empty when
// missing, and its fixed file version.
std::string versionString (const std::string& file, const char* key);
std::array<int, 4> fixedFileVersion (const std::string& file);

// The environment variable as UTF-8.
std::string environmentVariable (const char* name);
} // namespace tavo::test
