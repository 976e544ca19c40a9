/*
 * Test helpers for Win32. They create a top-level host window and list the direct child windows
 * placed in it. They run the thread's message loop and read back what a window shows on screen.
 * They also read a file's version resource and environment variables, converting between UTF-8 and
 * UTF-16. A window that has been created only changes state when `pumpWindowsMessages` dispatches
 * its messages, so tests call the pump between acting on a window and inspecting it.
 */
#include "Win32Support.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <thread>

namespace tavo::test
{
namespace
{
// The lambda runs once, on the first call, because it initialises a function-local static. The
// class uses `DefWindowProcW`, so its windows only get default handling. The result of
// `RegisterClassExW` is not checked, and the name is returned either way.
const wchar_t* windowClass()
{
    static const auto* name = []
    {
        WNDCLASSEXW wc {};
        wc.cbSize = sizeof (wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW (nullptr);
        wc.lpszClassName = L"TavoTestHostFrame";
        RegisterClassExW (&wc);
        return wc.lpszClassName;
    }();
    return name;
}

// `EnumChildWindows` visits every descendant, not just the first level. The `GetParent` check
// keeps only the direct children of `result.first`, and returning TRUE keeps the enumeration
// going.
BOOL CALLBACK collect (HWND child, LPARAM list)
{
    auto& result = *reinterpret_cast<std::pair<HWND, std::vector<void*>>*> (list);

    if (GetParent (child) == result.first)
        result.second.push_back (child);

    return TRUE;
}
} // namespace

Win32Window::Win32Window (int width, int height)
{
    // The window is placed at the origin and is visible from the start. `WS_CLIPCHILDREN` stops
    // the frame's own painting from covering its child windows. If creation fails, `hwnd` stays
    // null and the destructor skips `DestroyWindow`.
    hwnd = CreateWindowExW (0, windowClass(), L"Tavo test host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                            0, 0, width, height, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
}

Win32Window::~Win32Window()
{
    if (hwnd != nullptr)
        DestroyWindow (static_cast<HWND> (hwnd));
}

std::vector<void*> Win32Window::children() const { return childrenOf (hwnd); }

std::vector<void*> Win32Window::childrenOf (void* window)
{
    // The parent handle and the output list travel together through the single `LPARAM` of
    // `collect`.
    std::pair<HWND, std::vector<void*>> result { static_cast<HWND> (window), {} };
    EnumChildWindows (static_cast<HWND> (window), collect, reinterpret_cast<LPARAM> (&result));
    return result.second;
}

std::pair<int, int> Win32Window::clientSize (void* window)
{
    RECT r {};
    // The client area excludes the frame. If the call fails, `r` stays zeroed and the result is
    // (0, 0).
    GetClientRect (static_cast<HWND> (window), &r);
    return { (int) (r.right - r.left), (int) (r.bottom - r.top) };
}

bool Win32Window::isVisible (void* window)
{
    return IsWindowVisible (static_cast<HWND> (window)) != FALSE;
}

void pumpWindowsMessages (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    // The do-while makes at least one pass, even for zero or negative durations. Each pass drains
    // every queued message, then sleeps 1 ms, so the loop can overrun the deadline slightly.
    do
    {
        MSG message;

        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    while (std::chrono::steady_clock::now() < end);
}
bool windowExists (void* window)
{
    return IsWindow (static_cast<HWND> (window)) != FALSE;
}

// Copies the window's whole rectangle, frame included, from the screen, so anything covering the
// window is captured too. `width` and `height` are written only once the rectangle is known to be
// non-empty.
std::vector<uint32_t> windowPixels (void* window, int& width, int& height)
{
    RECT r {};

    if (! GetWindowRect (static_cast<HWND> (window), &r) || r.right <= r.left || r.bottom <= r.top)
        return {};

    width = (int) (r.right - r.left);
    height = (int) (r.bottom - r.top);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 is the top row. 32-bit rows need no
    // padding, so a 200x100 window yields exactly 20000 values.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;

    if (bitmap != nullptr)
    {
        auto* old = SelectObject (memory, bitmap);

        // If the blit fails, `pixels` stays empty while `width` and `height` have already been
        // set.
        if (BitBlt (memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY))
            pixels.assign (static_cast<const uint32_t*> (bits), static_cast<const uint32_t*> (bits) + width * height);

        // The old bitmap is selected back first because a bitmap still selected into a DC cannot
        // be deleted.
        SelectObject (memory, old);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return pixels;
}

namespace
{
std::wstring wide (const std::string& s)
{
    // The first call returns the length including the terminator, for example 4 for "abc". The
    // second call fills that buffer, and the resize then drops the terminator, leaving 3.
    std::wstring w ((size_t) MultiByteToWideChar (CP_UTF8, 0, s.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar (CP_UTF8, 0, s.c_str(), -1, w.data(), (int) w.size());
    w.resize (wcslen (w.c_str()));
    return w;
}

std::string narrow (const wchar_t* w)
{
    std::string s ((size_t) WideCharToMultiByte (CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte (CP_UTF8, 0, w, -1, s.data(), (int) s.size(), nullptr, nullptr);
    s.resize (strlen (s.c_str()));
    return s;
}

std::vector<char> versionInfo (const std::string& file)
{
    const auto path = wide (file);
    DWORD ignored = 0;
    // The size is 0 when the file or its resource is missing, which leaves the vector empty.
    std::vector<char> data (GetFileVersionInfoSizeW (path.c_str(), &ignored));

    if (data.empty() || ! GetFileVersionInfoW (path.c_str(), 0, (DWORD) data.size(), data.data()))
        data.clear();

    return data;
}
} // namespace

std::string versionString (const std::string& file, const char* key)
{
    auto data = versionInfo (file);
    void* value = nullptr;
    UINT length = 0;
    const auto query = L"\\StringFileInfo\\040904B0\\" + wide (key);

    // An empty value counts as missing, just like a failed query.
    if (data.empty() || ! VerQueryValueW (data.data(), query.c_str(), &value, &length) || length == 0)
        return {};

    return narrow (static_cast<const wchar_t*> (value));
}

std::array<int, 4> fixedFileVersion (const std::string& file)
{
    auto data = versionInfo (file);
    void* value = nullptr;
    UINT length = 0;

    // The root query yields the fixed info block. A failure, or a block that is too short, returns
    // {0, 0, 0, 0}.
    if (data.empty() || ! VerQueryValueW (data.data(), L"\\", &value, &length) || length < sizeof (VS_FIXEDFILEINFO))
        return {};

    const auto& info = *static_cast<const VS_FIXEDFILEINFO*> (value);
    // For example, `dwFileVersionMS` 0x00010002 and `dwFileVersionLS` 0x00030004 give {1, 2, 3,
    // 4}.
    return { (int) HIWORD (info.dwFileVersionMS), (int) LOWORD (info.dwFileVersionMS),
             (int) HIWORD (info.dwFileVersionLS), (int) LOWORD (info.dwFileVersionLS) };
}

std::string environmentVariable (const char* name)
{
    const auto key = wide (name);
    std::wstring value (32768, L'\0');
    const auto length = GetEnvironmentVariableW (key.c_str(), value.data(), (DWORD) value.size());
    // The call returns 0 for a missing variable. It returns the needed size, which is not below
    // the buffer size, when the value doesn't fit. Both cases give an empty string.
    value.resize (length < value.size() ? length : 0);
    return narrow (value.c_str());
}
} // namespace tavo::test
