/*
 * Loads a CLAP plugin module, hosts one of its plugins for tests, and drives that plugin through
 * activation, processing, state and parameters. LoadedModule opens the library, resolves
 * clap_entry, initialises it and fetches the factory. Instance creates the first descriptor's
 * plugin against a TestHost and stores itself as host.plugin, so that pump can serve that plugin's
 * timers and descriptors or window messages. TestHost answers extension queries with static tables
 * whose callbacks find their TestHost through hostData and record what the plugin asked for in
 * counters and lists. EventList, OutputList, ChunkedOutput and ChunkedInput turn vectors into the
 * plugin's event lists and streams, with chunk limits and failure switches that exercise partial
 * reads and writes.
 */
#include "ClapTestHost.h"

#if defined(_WIN32)
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#else
 #include <dlfcn.h>
 #include <poll.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>

namespace tavo::test::clap
{
namespace
{
// Steady-clock milliseconds truncated to 32 bits; callers only compare unsigned differences, so
// wraparound does not disturb them.
uint32_t nowMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return (uint32_t) std::chrono::duration_cast<std::chrono::milliseconds> (now).count();
}

#if defined(_WIN32)
void* openModule (const std::string& path, std::string& error)
{
    // On failure the error text is built from GetLastError; on success error is left untouched.
    auto* module = LoadLibraryA (path.c_str());

    if (module == nullptr)
        error = "LoadLibrary failed with error " + std::to_string (GetLastError());

    return module;
}

// GetProcAddress yields a function pointer; it is passed back as void* so the caller can treat the
// symbol as the entry structure.
void* findSymbol (void* module, const char* name)
{
    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (module), name));
}

void closeModule (void* module) { FreeLibrary (static_cast<HMODULE> (module)); }

// Windows delivers JUCE's messages (and the editor's window messages) through
// the thread's own message queue, as a host's main loop does.
void serveDescriptorsOrMessages (const Plugin*, const std::vector<int>&)
{
    // Drains the whole queue without blocking, so a pump pass never waits here; the plugin and
    // descriptor arguments go unused on Windows.
    MSG message;

    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
}
#else
void* openModule (const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol during loading, so an unresolved one fails here rather than
    // on a later call; RTLD_LOCAL keeps the plugin's symbols out of later lookups.
    auto* module = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
        error = dlerror();

    return module;
}

void* findSymbol (void* module, const char* name) { return dlsym (module, name); }
void closeModule (void* module) { dlclose (module); }

void serveDescriptorsOrMessages (const Plugin* plugin, const std::vector<int>& descriptors)
{
    // Reached only while a plugin is attached, since pump checks plugin first.
    const auto* fdExt = static_cast<const PluginPosixFdSupport*> (plugin->getExtension (plugin, extPosixFdSupport));
    std::vector<pollfd> fds;

    for (auto fd : descriptors)
        fds.push_back ({ fd, POLLIN, 0 });

    // Waits at most 1 ms for any registered descriptor and calls onFd with fdRead for each one
    // reporting any event; with nothing registered it returns at once.
    if (! fds.empty() && poll (fds.data(), fds.size(), 1) > 0)
        for (auto& p : fds)
            if (p.revents != 0)
                fdExt->onFd (plugin, p.fd, fdRead);
}
#endif
} // namespace

LoadedModule::LoadedModule (const std::string& path)
{
    handle = openModule (path, error);

    if (handle == nullptr)
        return;

    // The symbol is an exported structure, not a function, so it is cast straight to the entry
    // type.
    pluginEntry = static_cast<const PluginEntry*> (findSymbol (handle, "clap_entry"));

    if (pluginEntry == nullptr || ! pluginEntry->init (path.c_str()))
    {
        error = "no clap_entry or init failed";
        // Cleared so the destructor never calls deinit after a failed init; the handle stays set
        // and is still closed.
        pluginEntry = nullptr;
        return;
    }

    // pluginFactory stays null when the module fails to open or init; otherwise it holds whatever
    // getFactory returns.
    pluginFactory = static_cast<const PluginFactory*> (pluginEntry->getFactory (pluginFactoryId));
}

LoadedModule::~LoadedModule()
{
    // deinit has to come before closeModule, because the entry's code lives inside the module.
    if (pluginEntry != nullptr)
        pluginEntry->deinit();

    if (handle != nullptr)
        closeModule (handle);
}

//==============================================================================
TestHost::TestHost() : mainThread (std::this_thread::get_id())
{
    host.clapVersion = abiVersion;
    // The static extension callbacks recover this TestHost from hostData through self.
    host.hostData = this;
    host.name = "Tavo test host";
    host.vendor = "tests";
    host.url = "";
    host.version = "1";
    host.getExtension = getExtension;
    host.requestRestart = [] (const Host*) {};
    host.requestProcess = [] (const Host*) {};
    // Callback requests are only counted; nothing here runs on_main_thread in response.
    host.requestCallback = [] (const Host* h) { self (h).callbackRequests++; };
}

TestHost& TestHost::self (const Host* h) { return *static_cast<TestHost*> (h->hostData); }

bool TestHost::isMainThread() const noexcept
{
    // Between them the two checks split the constructing thread by the actingAsAudio flag: while
    // it is set, that thread counts as audio and not as main.
    return std::this_thread::get_id() == mainThread && ! actingAsAudio.load();
}

bool TestHost::isAudioThread() const noexcept
{
    const auto me = std::this_thread::get_id();
    return me == audioThread.load() || (me == mainThread && actingAsAudio.load());
}

const void* TestHost::getExtension (const Host* h, const char* id)
{
    auto& host = self (h);

    // These tables are static and shared by all TestHosts; they hold no host of their own, and
    // each callback finds its TestHost from the Host pointer it receives.
    static const HostThreadCheck threadCheck {
        [] (const Host* x) { return self (x).isMainThread(); },
        [] (const Host* x) { return self (x).isAudioThread(); },
    };

    static const HostParams params {
        [] (const Host* x, uint32_t flags) { self (x).rescans++; self (x).lastRescanFlags = flags; },
        [] (const Host*, Id, uint32_t) {},
        [] (const Host* x) { self (x).flushRequests++; },
    };

    static const HostState state {
        [] (const Host* x)
        {
            auto& t = self (x);
            (t.isMainThread() ? t.dirtyMarks : t.dirtyMarksOffMainThread)++;
        },
    };

    static const HostTimerSupport timers {
        [] (const Host* x, uint32_t period, Id* id)
        {
            // Ids come from a per-host counter; a period of 0 is stored as 1 ms, and lastMs starts
            // at now, so the first tick comes one period after registration.
            auto& t = self (x);
            *id = t.nextTimerId++;
            t.timers.push_back ({ *id, std::max<uint32_t> (period, 1), nowMs() });
            return true;
        },
        [] (const Host* x, Id id)
        {
            auto& list = self (x).timers;
            const auto before = list.size();
            list.erase (std::remove_if (list.begin(), list.end(), [id] (const Timer& t) { return t.id == id; }), list.end());
            // Unregistering an id that was never registered returns false.
            return list.size() != before;
        },
    };

    static const HostPosixFdSupport descriptors {
        [] (const Host* x, int fd, uint32_t)
        {
            auto& list = self (x).descriptors;

            // Registering the same fd twice is refused; the modify callback below accepts any fd,
            // and since only the fd is stored the flags are never read.
            if (std::find (list.begin(), list.end(), fd) != list.end())
                return false;

            list.push_back (fd);
            return true;
        },
        [] (const Host*, int, uint32_t) { return true; },
        [] (const Host* x, int fd)
        {
            auto& list = self (x).descriptors;
            const auto it = std::find (list.begin(), list.end(), fd);

            if (it == list.end())
                return false;

            list.erase (it);
            return true;
        },
    };

    static const HostGui gui {
        [] (const Host*) {},
        [] (const Host* x, uint32_t w, uint32_t h) { self (x).resizeRequests.emplace_back (w, h); return true; },
        [] (const Host*) { return true; },
        [] (const Host*) { return true; },
        [] (const Host*, bool) {},
    };

    static const HostTrackInfo trackInfo {
        [] (const Host*, TrackInfo* info)
        {
            *info = {};
            // Every query returns the same fixed name and colour.
            info->flags = trackInfoHasName | trackInfoHasColor;
            std::strcpy (info->name, "Drums");
            info->color = { 255, 200, 10, 10 };
            return true;
        },
    };

    // A null id matches no extension.
    const auto is = [id] (const char* name) { return id != nullptr && std::strcmp (id, name) == 0; };

    // Thread check, timers and descriptors are offered only when the host's offer flags are set,
    // so tests can run a plugin without them.
    if (is (extThreadCheck) && host.offerThreadCheck) return &threadCheck;
    if (is (extParams)) return &params;
    if (is (extState)) return &state;
    if (is (extTimerSupport) && host.offerTimers) return &timers;
    if (is (extPosixFdSupport) && host.offerDescriptors) return &descriptors;
    if (is (extGui)) return &gui;
    if (is (extTrackInfo)) return &trackInfo;
    return nullptr;
}

void TestHost::pump (int milliseconds)
{
    // The do-while makes at least one pass even for 0 ms. The signed cast keeps the deadline check
    // valid across wraparound: with end 5 and now 4294967295, end - now is 6, so the loop carries
    // on.
    const auto end = nowMs() + (uint32_t) milliseconds;

    do
    {
        if (plugin != nullptr)
        {
            const auto* timerExt = static_cast<const PluginTimerSupport*> (plugin->getExtension (plugin, extTimerSupport));
            serveDescriptorsOrMessages (plugin, descriptors);

            const auto now = nowMs();
            // Iterates over a copy so that onTimer can register or unregister timers without
            // invalidating the loop; the new time stamp is written to the live entry, matched by
            // id.
            const auto due = timers;

            for (auto& t : due)
            {
                // For example, period 16 and lastMs 100: at 110 the difference is 10 and the timer
                // is skipped; at 116 it fires and lastMs becomes 116. Each timer fires at most
                // once per pass, and any lateness is not caught up.
                if (now - t.lastMs < t.periodMs)
                    continue;

                for (auto& live : timers)
                    if (live.id == t.id)
                        live.lastMs = now;

                timerExt->onTimer (plugin, t.id);
            }
        }

        // Each pass sleeps 1 ms, so timers and descriptors are served at roughly millisecond
        // granularity.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    while ((int32_t) (end - nowMs()) > 0);
}

//==============================================================================
namespace
{
// Value and modulation events share one layout apart from the meaning of the
// last field.
template <typename Event>
Event parameterEvent (uint16_t type, uint32_t time, Id id)
{
    Event e {};
    e.header = { (uint32_t) sizeof (Event), time, coreEventSpace, type, 0 };
    e.paramId = id;
    // -1 in the note, port, channel and key fields is the CLAP wildcard, so the event applies to
    // the parameter as a whole.
    e.noteId = -1;
    e.portIndex = -1;
    e.channel = -1;
    e.key = -1;
    return e;
}
} // namespace

void EventList::addValue (uint32_t time, Id id, double value)
{
    Stored s {};
    s.value = parameterEvent<ParamValueEvent> (eventParamValue, time, id);
    s.value.value = value;
    events.push_back (s);
}

void EventList::addGesture (uint32_t time, Id id, bool begin)
{
    Stored s {};
    s.gesture.header = { (uint32_t) sizeof (ParamGestureEvent), time, coreEventSpace,
                         begin ? eventParamGestureBegin : eventParamGestureEnd, 0 };
    s.gesture.paramId = id;
    events.push_back (s);
}

void EventList::addMod (uint32_t time, Id id, double amount)
{
    Stored s {};
    s.mod = parameterEvent<ParamModEvent> (eventParamMod, time, id);
    s.mod.amount = amount;
    events.push_back (s);
}

void EventList::addForeign (uint32_t time)
{
    Stored s {};
    // Has a value event's layout but sits in space 77 rather than the core space, so a plugin has
    // to tell the two apart by space.
    s.value.header = { (uint32_t) sizeof (ParamValueEvent), time, 77, eventParamValue, 0 };
    s.value.value = 1.0;
    events.push_back (s);
}

const InputEvents* EventList::input() noexcept
{
    // ctx is set again on every call, so the list always points at this object, even after a copy
    // or move; get returns null for an index past the end.
    list.ctx = this;
    list.size = [] (const InputEvents* l) { return (uint32_t) static_cast<EventList*> (l->ctx)->events.size(); };
    list.get = [] (const InputEvents* l, uint32_t i) -> const EventHeader*
    {
        auto& e = static_cast<EventList*> (l->ctx)->events;
        return i < e.size() ? &e[i].header : nullptr;
    };
    return &list;
}

OutputList::OutputList()
{
    list.tryPush = [] (const OutputEvents* l, const EventHeader* h)
    {
        auto& self = *static_cast<OutputList*> (l->ctx);

        // Refuses pushes once capacity is reached, so a test can simulate a full output queue.
        if (self.events.size() >= self.capacity)
            return false;

        // Other event types keep invalidId and 0.0; only value events carry a value, and gesture
        // events only an id.
        Event e { h->type, invalidId, 0.0, h->time };

        if (h->type == eventParamValue)
        {
            const auto& v = *reinterpret_cast<const ParamValueEvent*> (h);
            e.id = v.paramId;
            e.value = v.value;
        }
        else if (h->type == eventParamGestureBegin || h->type == eventParamGestureEnd)
        {
            e.id = reinterpret_cast<const ParamGestureEvent*> (h)->paramId;
        }

        self.events.push_back (e);
        return true;
    };
}

const OutputEvents* OutputList::output() noexcept
{
    list.ctx = this;
    return &list;
}

//==============================================================================
ChunkedOutput::ChunkedOutput (std::size_t chunkSize) : chunk (chunkSize)
{
    out.write = [] (const OStream* s, const void* data, uint64_t size) -> int64_t
    {
        auto& self = *static_cast<ChunkedOutput*> (s->ctx);

        if (self.fail)
            return -1;

        // Each write takes at most chunk bytes, so the plugin has to loop over short writes; with
        // fail set, every write returns -1.
        const auto n = (std::size_t) std::min<uint64_t> (size, self.chunk);
        auto* p = static_cast<const uint8_t*> (data);
        self.bytes.insert (self.bytes.end(), p, p + n);
        return (int64_t) n;
    };
}

ChunkedInput::ChunkedInput (std::vector<uint8_t> data, std::size_t chunkSize)
    : bytes (std::move (data)), chunk (chunkSize)
{
    in.read = [] (const IStream* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& self = *static_cast<ChunkedInput*> (s->ctx);

        if (self.fail)
            return -1;

        // Each read returns at most chunk bytes. After the data it returns 0 when spacesUntil is
        // 0; otherwise it pads with spaces up to spacesUntil and then fails. For 10 bytes, chunk 3
        // and spacesUntil 14, reads return 3, 3, 3, 1, then 3 and 1 spaces, then -1.
        const auto maxSize = std::min<uint64_t> (size, (uint64_t) self.chunk);

        if (self.position < self.bytes.size())
        {
            const auto n = (std::size_t) std::min<uint64_t> (maxSize, self.bytes.size() - self.position);
            std::memcpy (buffer, self.bytes.data() + self.position, n);
            self.position += n;
            return (int64_t) n;
        }

        if (self.spacesUntil == 0)
            return 0;

        if (self.position >= self.spacesUntil)
            return -1;

        const auto n = (std::size_t) std::min<uint64_t> (maxSize, self.spacesUntil - self.position);
        std::memset (buffer, ' ', n);
        self.position += n;
        return (int64_t) n;
    };
}

//==============================================================================
Instance::Instance (const PluginFactory& factory, TestHost& h) : host (h)
{
    const auto* descriptor = factory.getPluginDescriptor (&factory, 0);
    plugin = factory.createPlugin (&factory, host.get(), descriptor->id);

    if (plugin == nullptr)
        return;

    // Set before init, so that registrations made during init and later pumps reach this plugin.
    host.plugin = plugin;
    initialised = plugin->init (plugin);
    params = extension<PluginParams> (extParams);
    state = extension<PluginState> (extState);
    // Fetched after init; any of these can be null if the plugin lacks the extension.
    gui = extension<PluginGui> (extGui);
    audioPorts = extension<PluginAudioPorts> (extAudioPorts);
}

Instance::~Instance()
{
    if (plugin == nullptr)
        return;

    // Stops processing and deactivates first when the plugin is active, since destroy comes last;
    // host.plugin is cleared only if it still names this plugin.
    deactivate();
    plugin->destroy (plugin);

    if (host.plugin == plugin)
        host.plugin = nullptr;
}

bool Instance::activate (double sampleRate, uint32_t maxFrames)
{
    active = plugin->activate (plugin, sampleRate, 1, maxFrames);

    if (active)
    {
        // startProcessing is called inside an AudioThreadScope, so the plugin's thread check
        // reports the audio thread.
        TestHost::AudioThreadScope audio (host);
        plugin->startProcessing (plugin);
    }

    return active;
}

void Instance::deactivate()
{
    if (! active)
        return;

    {
        TestHost::AudioThreadScope audio (host);
        plugin->stopProcessing (plugin);
    }

    plugin->deactivate (plugin);
    active = false;
}

void Instance::reset()
{
    TestHost::AudioThreadScope audio (host);
    plugin->reset (plugin);
}

ProcessCall::ProcessCall (float* const* inputs, float* const* outputs, uint32_t frames,
                          const InputEvents* in, const OutputEvents* out)
{
    static const InputEvents noEvents { nullptr, [] (const InputEvents*) { return 0u; },
                                        [] (const InputEvents*, uint32_t) -> const EventHeader* { return nullptr; } };
    static const OutputEvents discard { nullptr, [] (const OutputEvents*, const EventHeader*) { return true; } };

    // The caller's channel arrays go in as one two-channel bus in each direction.
    inBuffer = { const_cast<float**> (inputs), nullptr, 2, 0, 0 };
    outBuffer = { const_cast<float**> (outputs), nullptr, 2, 0, 0 };
    // -1 tells the plugin that no steady time is available.
    data.steadyTime = -1;
    data.framesCount = frames;
    data.audioInputs = &inBuffer;
    data.audioOutputs = &outBuffer;
    data.audioInputsCount = 1;
    data.audioOutputsCount = 1;
    // Null event lists become an empty input list and an output list that accepts and drops
    // everything, so the plugin always receives valid lists.
    data.inEvents = in != nullptr ? in : &noEvents;
    data.outEvents = out != nullptr ? out : &discard;
}

int32_t Instance::process (float* const* inputs, float* const* outputs, uint32_t frames,
                           const InputEvents* in, const OutputEvents* out)
{
    const ProcessCall call (inputs, outputs, frames, in, out);
    TestHost::AudioThreadScope audio (host);
    return plugin->process (plugin, &call.data);
}

std::vector<uint8_t> Instance::save (std::size_t chunk)
{
    ChunkedOutput out (chunk);

    // A failed save returns an empty vector, dropping any bytes written before the failure.
    if (! state->save (plugin, out.stream()))
        return {};

    return out.bytes;
}

bool Instance::load (const std::vector<uint8_t>& bytes, std::size_t chunk)
{
    ChunkedInput in (bytes, chunk);
    return state->load (plugin, in.stream());
}

std::vector<Id> Instance::paramIds() const
{
    std::vector<Id> ids;

    for (uint32_t i = 0, n = params->count (plugin); i < n; ++i)
    {
        ParamInfo info {};
        params->getInfo (plugin, i, &info);
        ids.push_back (info.id);
    }

    return ids;
}

double Instance::value (Id id) const
{
    // getValue's result is ignored; if it leaves v untouched, the -1e300 sentinel comes back and
    // shows the read failed.
    double v = -1.0e300;
    params->getValue (plugin, id, &v);
    return v;
}

std::vector<double> Instance::values() const
{
    std::vector<double> result;

    for (auto id : paramIds())
        result.push_back (value (id));

    return result;
}

void Instance::setValue (Id id, double v)
{
    EventList events;
    events.addValue (0, id, v);
    OutputList out;

    // While active, the flush runs inside an AudioThreadScope, and otherwise as the main thread,
    // following CLAP's rule for which thread calls flush; any events the plugin outputs are
    // dropped.
    if (active)
    {
        TestHost::AudioThreadScope audio (host);
        params->flush (plugin, events.input(), out.output());
    }
    else
    {
        params->flush (plugin, events.input(), out.output());
    }
}

} // namespace tavo::test::clap
