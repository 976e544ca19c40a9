// For the X window system's declarations in JUCE's header (on X11 only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "JuceDisplayErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
std::atomic<int> absorbed { 0 };
} // namespace

int JuceDisplayErrors::absorbedCount() noexcept
{
    return absorbed.load();
}

#if JUCE_LINUX || JUCE_BSD
#include <cstdlib>

namespace
{
// Xlib's per-connection hook for each error code (XESetWireToError, in
// Xlibint.h, which X extension libraries use): every error of a request on
// the connection passes it before it may reach the process's handler,
// whichever way Xlib meets the error (in a reply, in XSync or among the
// events; XESetError's hooks see only the first). The wire record is passed
// on untouched, so it is declared here as an opaque pointer rather than
// through Xlib's internal header.
using ErrorHook = Bool (*) (::Display*, XErrorEvent*, void* wireError);

// Loaded at run time, as JUCE loads Xlib: the modules need no X library to
// load.
struct Xlib
{
    Xlib()
    {
        if (! library.open ("libX11.so.6"))
            return;

        setErrorHook = reinterpret_cast<decltype (setErrorHook)> (library.getFunction ("XESetWireToError"));
        dataOf = reinterpret_cast<decltype (dataOf)> (library.getFunction ("XEHeadOfExtensionList"));
        find = reinterpret_cast<decltype (find)> (library.getFunction ("XFindOnExtensionList"));
        add = reinterpret_cast<decltype (add)> (library.getFunction ("XAddToExtensionList"));
    }

    bool isLoaded() const noexcept { return setErrorHook != nullptr && dataOf != nullptr && find != nullptr && add != nullptr; }

    juce::DynamicLibrary library;
    ErrorHook (*setErrorHook) (::Display*, int, ErrorHook) = nullptr;
    XExtData** (*dataOf) (XEDataObject) = nullptr;
    XExtData* (*find) (XExtData**, int) = nullptr;
    int (*add) (XExtData**, XExtData*) = nullptr;
};

const Xlib& xlib()
{
    static const Xlib x;
    return x;
}

// Error codes are one byte; 0 is none.
constexpr int lastErrorCode = 255;

// What a hooked connection keeps for us among its own data, which Xlib frees
// (with free()) when the connection closes: so a new connection that gets a
// closed one's address starts unhooked, and no code of ours runs then. The
// number marks our entry on the connection's list; extensions' entries carry
// their small extension numbers.
constexpr int hookedMark = 0x54617630;

struct Hooked
{
    // The hooks the connection had before ours (an extension library may
    // have its own for its error codes).
    ErrorHook previous[lastErrorCode + 1];
};

Hooked* hookedState (const Xlib& x, ::Display* display)
{
    XEDataObject object {};
    object.display = display;
    auto* entry = x.find (x.dataOf (object), hookedMark);
    return entry != nullptr ? reinterpret_cast<Hooked*> (entry->private_data) : nullptr;
}

// Takes the error: the process's handler never sees it, and the request that
// caused it returns its failure to JUCE as it would have anyway. A hook that
// was there before ours decides first, as it would without ours.
Bool absorb (::Display* display, XErrorEvent* hostError, void* wireError)
{
    if (auto* hooked = hookedState (xlib(), display))
    {
        const auto previous = hooked->previous[hostError->error_code];

        if (previous != nullptr && ! previous (display, hostError, wireError))
            return False;
    }

    absorbed.fetch_add (1);
    return False;
}
} // namespace

bool JuceDisplayErrors::absorbOn (void* display)
{
    auto* d = static_cast<::Display*> (display);
    const auto& x = xlib();

    if (d == nullptr || ! x.isLoaded())
        return false;

    if (hookedState (x, d) != nullptr)
        return true;

    auto* hooked = static_cast<Hooked*> (std::calloc (1, sizeof (Hooked)));
    auto* entry = static_cast<XExtData*> (std::calloc (1, sizeof (XExtData)));

    if (hooked == nullptr || entry == nullptr)
    {
        std::free (hooked);
        std::free (entry);
        return false;
    }

    entry->number = hookedMark;
    entry->private_data = reinterpret_cast<XPointer> (hooked);
    XEDataObject object {};
    object.display = d;
    x.add (x.dataOf (object), entry);

    for (int code = 1; code <= lastErrorCode; ++code)
        hooked->previous[code] = x.setErrorHook (d, code, absorb);

    return true;
}

void JuceDisplayErrors::absorbOnJuceDisplay()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstance())
        absorbOn (windowSystem->getDisplay());
}
#else
bool JuceDisplayErrors::absorbOn (void*)
{
    return false;
}

void JuceDisplayErrors::absorbOnJuceDisplay() {}
#endif
