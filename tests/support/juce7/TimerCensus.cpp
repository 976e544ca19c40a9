/*
 * Reads the running-timer list of one JUCE copy. It finds the loaded ELF object that holds a given
 * code address and looks up two symbols for the timer thread's instance and lock in that object's
 * file. Adding the load base gives their run-time addresses. The list is then read through a
 * mirror struct whose member offset matches the real class. Each entry is named by demangling its
 * timer's dynamic type.
 */
#include "TimerCensus.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>

namespace tavo::test
{
namespace
{
// JUCE 7.0.5's Timer::TimerThread up to its list: the same bases in the same
// order, then the list, so that the list lies where it lies there.
struct TimerThreadLayout : juce::Thread, juce::DeletedAtShutdown, juce::AsyncUpdater
{
    struct Countdown
    {
        juce::Timer* timer;
        int countdownMs;
    };

    std::vector<Countdown> timers;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// offsetof on a type that is not standard-layout is only conditionally supported, hence the
// silenced warning; it gives where the vector lies after the three bases.
constexpr std::size_t timersOffset = offsetof (TimerThreadLayout, timers);
#pragma GCC diagnostic pop

struct LoadedObject
{
    std::string path;
    ElfW (Addr) base = 0;
};

// dl_iterate_phdr visits each loaded object; the one whose PT_LOAD segment contains the address is
// taken, with dlpi_addr as its load base.
LoadedObject objectHolding (const void* address)
{
    struct Search
    {
        ElfW (Addr) address;
        std::optional<LoadedObject> found;
    } search { reinterpret_cast<ElfW (Addr)> (address), {} };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
    {
        auto& s = *static_cast<Search*> (data);

        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];
            // A segment's run-time start is the load base plus its virtual address.
            const auto start = info->dlpi_addr + segment.p_vaddr;

            if (segment.p_type == PT_LOAD && s.address >= start && s.address < start + segment.p_memsz)
            {
                // The program itself has no name here.
                const auto* name = info->dlpi_name;
                s.found = LoadedObject { name != nullptr && *name != 0 ? name : "/proc/self/exe", info->dlpi_addr };
                // A nonzero return stops the iteration.
                return 1;
            }
        }

        return 0;
    }, &search);

    if (! search.found)
        throw std::runtime_error ("no loaded object holds that address");

    return *search.found;
}

// The value of a symbol of the file's symbol table (.symtab).
ElfW (Addr) symbolValue (const std::string& path, const char* name)
{
    std::ifstream file (path, std::ios::binary);
    // The whole file is read into memory; the section headers lie at e_shoff.
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    if (bytes.size() < sizeof (ElfW (Ehdr)))
        throw std::runtime_error ("cannot read " + path);

    const auto* header = reinterpret_cast<const ElfW (Ehdr)*> (bytes.data());
    const auto* sections = reinterpret_cast<const ElfW (Shdr)*> (bytes.data() + header->e_shoff);

    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_SYMTAB)
            continue;

        const auto* symbols = reinterpret_cast<const ElfW (Sym)*> (bytes.data() + sections[i].sh_offset);
        // A symbol table's sh_link names its string table, and st_name is an offset into it.
        const auto* names = bytes.data() + sections[sections[i].sh_link].sh_offset;

        for (std::size_t k = 0; k < sections[i].sh_size / sizeof (ElfW (Sym)); ++k)
            if (std::strcmp (names + symbols[k].st_name, name) == 0)
                return symbols[k].st_value;
    }

    throw std::runtime_error (std::string ("no symbol ") + name + " in " + path + " (stripped?)");
}

std::string demangled (const char* name)
{
    int status = 0;
    std::unique_ptr<char, decltype (&std::free)> text (abi::__cxa_demangle (name, nullptr, nullptr, &status), &std::free);
    // If demangling fails, the raw name is returned.
    return status == 0 && text != nullptr ? text.get() : name;
}
} // namespace

std::vector<std::string> runningTimers (const void* anyCodeAddressInTheCopy)
{
    const auto object = objectHolding (anyCodeAddressInTheCopy);
    // Symbol values are relative to the load base, hence the addition; for a non-PIE program the
    // base is 0.
    const auto instance = object.base + symbolValue (object.path, "_ZN4juce5Timer11TimerThread8instanceE");
    const auto lock = object.base + symbolValue (object.path, "_ZN4juce5Timer11TimerThread4lockE");

    // The copy's own lock, taken through this program's code for it: both
    // are JUCE 7.0.5's CriticalSection.
    const juce::ScopedLock held (*reinterpret_cast<const juce::CriticalSection*> (lock));
    // The instance is a pointer variable; it holds null until that copy first creates its timer
    // thread.
    const auto* thread = *reinterpret_cast<const char* const*> (instance);
    std::vector<std::string> names;

    if (thread == nullptr)
        return names;

    // The thread object's address plus the mirrored offset gives the vector.
    const auto& timers = *reinterpret_cast<const std::vector<TimerThreadLayout::Countdown>*> (thread + timersOffset);

    for (const auto& countdown : timers)
        names.push_back (demangled (typeid (*countdown.timer).name()));

    return names;
}

std::vector<std::string> runningTimersHere()
{
    // This function's own address lies in the test program, so the program's own JUCE is read.
    return runningTimers (reinterpret_cast<const void*> (&runningTimersHere));
}

std::vector<std::string> runningTimersBesidesWindows (const void* anyCodeAddressInTheCopy)
{
    auto names = anyCodeAddressInTheCopy != nullptr ? runningTimers (anyCodeAddressInTheCopy) : runningTimersHere();

    // Every entry equal to one of these names is removed, not just the first.
    for (const auto* other : { "juce::LinuxComponentPeer::LinuxVBlankManager", "juce::PropertiesFile", "SettingsFile" })
        names.erase (std::remove (names.begin(), names.end(), other), names.end());

    // Sorted so that two lists compare equal whatever order the timers ran in.
    std::sort (names.begin(), names.end());
    return names;
}
} // namespace tavo::test
