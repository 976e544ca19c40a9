#pragma once

// A small CLAP host for the tests: it loads a module like a real host (dlopen
// or LoadLibrary, and clap_entry) or takes the entry of the wrapper linked into
// the test, and offers the host side of the extensions the module uses.

#include "clap/ClapAbi.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tavo::test::clap
{
using namespace tavo::clap;

// A module file opened with dlopen (LoadLibrary on Windows); deinit and close
// on destruction.
class LoadedModule
{
public:
    explicit LoadedModule (const std::string& path);
    ~LoadedModule();

    const PluginEntry* entry() const noexcept { return pluginEntry; }
    const PluginFactory* factory() const noexcept { return pluginFactory; }
    std::string error;

private:
    void* handle = nullptr;
    const PluginEntry* pluginEntry = nullptr;
    const PluginFactory* pluginFactory = nullptr;
};

//==============================================================================
class TestHost
{
public:
    TestHost();

    const Host* get() const noexcept { return &host; }

    // The plug-in whose timers and descriptors pump() serves.
    const Plugin* plugin = nullptr;

    // Calls due timers and ready descriptors for about this long.
    void pump (int milliseconds);

    // Thread roles: the creating thread is the main thread; while an
    // AudioThreadScope lives on it, it counts as the audio thread instead.
    struct AudioThreadScope
    {
        explicit AudioThreadScope (TestHost& h) : host (h) { host.actingAsAudio.store (true); }
        ~AudioThreadScope() { host.actingAsAudio.store (false); }
        TestHost& host;
    };

    void setAudioThread (std::thread::id id) { audioThread.store (id); }

    // What the plug-in asked of the host.
    std::atomic<int> rescans { 0 };
    std::atomic<uint32_t> lastRescanFlags { 0 };
    std::atomic<int> flushRequests { 0 };
    std::atomic<int> callbackRequests { 0 };
    std::atomic<int> dirtyMarks { 0 };
    std::atomic<int> dirtyMarksOffMainThread { 0 };
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;

    struct Timer { Id id; uint32_t periodMs; uint32_t lastMs; };
    std::vector<Timer> timers;
    std::vector<int> descriptors;

    // Offered extensions; a test may withdraw one before creating a plug-in.
    bool offerThreadCheck = true;
    bool offerTimers = true;
    bool offerDescriptors = true;

    bool isMainThread() const noexcept;
    bool isAudioThread() const noexcept;

private:
    static TestHost& self (const Host*);
    static const void* getExtension (const Host*, const char* id);

    Host host {};
    std::thread::id mainThread;
    std::atomic<std::thread::id> audioThread {};
    std::atomic<bool> actingAsAudio { false };
    Id nextTimerId = 1;
};

//==============================================================================
// Input events for one process or flush call.
class EventList
{
public:
    void addValue (uint32_t time, Id id, double value);
    void addGesture (uint32_t time, Id id, bool begin);
    void addMod (uint32_t time, Id id, double amount);
    void addForeign (uint32_t time); // an event of another event space

    const InputEvents* input() noexcept;
    bool empty() const noexcept { return events.empty(); }

private:
    union Stored
    {
        EventHeader header;
        ParamValueEvent value;
        ParamModEvent mod;
        ParamGestureEvent gesture;
    };

    std::vector<Stored> events;
    InputEvents list {};
};

// Collects the plug-in's output events; refuses once `capacity` are held.
class OutputList
{
public:
    OutputList();

    struct Event
    {
        uint16_t type;
        Id id;
        double value;
        uint32_t time;
    };

    std::vector<Event> events;
    std::size_t capacity = SIZE_MAX;

    const OutputEvents* output() noexcept;

private:
    OutputEvents list {};
};

//==============================================================================
// Streams that move at most `chunk` bytes per call, as hosts may.
struct ChunkedOutput
{
    explicit ChunkedOutput (std::size_t chunkSize);
    const OStream* stream() noexcept { out.ctx = this; return &out; }

    std::vector<uint8_t> bytes;
    std::size_t chunk;
    bool fail = false;
    OStream out {};
};

struct ChunkedInput
{
    ChunkedInput (std::vector<uint8_t> data, std::size_t chunkSize);
    const IStream* stream() noexcept { in.ctx = this; return &in; }

    std::vector<uint8_t> bytes;
    uint64_t position = 0; // bytes handed out
    std::size_t chunk;
    bool fail = false;

    // After its bytes, spaces, as from a damaged project's stream that never
    // ends; at this many bytes in all the stream fails instead (0: no spaces).
    uint64_t spacesUntil = 0;

    IStream in {};
};

//==============================================================================
// The arguments of one process call on stereo buffers; events default to an
// empty list and a sink that takes everything.
struct ProcessCall
{
    ProcessCall (float* const* inputs, float* const* outputs, uint32_t frames,
                 const InputEvents* in = nullptr, const OutputEvents* out = nullptr);
    ProcessCall (const ProcessCall&) = delete;

    AudioBuffer inBuffer {};
    AudioBuffer outBuffer {};
    Process data {};
};

//==============================================================================
// One plug-in instance created from a factory and initialised.
class Instance
{
public:
    Instance (const PluginFactory& factory, TestHost& host);
    ~Instance();

    const Plugin* plugin = nullptr;
    const PluginParams* params = nullptr;
    const PluginState* state = nullptr;
    const PluginGui* gui = nullptr;
    const PluginAudioPorts* audioPorts = nullptr;
    bool initialised = false;

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->getExtension (plugin, id));
    }

    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();

    // The host's reset (a transport jump), on the audio thread role.
    void reset();

    // On the audio thread role; outputs may equal inputs (in place).
    int32_t process (float* const* inputs, float* const* outputs, uint32_t frames,
                     const InputEvents* in, const OutputEvents* out);

    std::vector<uint8_t> save (std::size_t chunk = 7);
    bool load (const std::vector<uint8_t>& bytes, std::size_t chunk = 5);

    std::vector<Id> paramIds() const;
    double value (Id id) const;
    std::vector<double> values() const;

    // Sets a value as host automation outside processing (flush).
    void setValue (Id id, double value);

    TestHost& host;

private:
    bool active = false;
};
} // namespace tavo::test::clap
