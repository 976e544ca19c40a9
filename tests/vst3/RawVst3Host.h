#pragma once

// A VST3 host of our own, without JUCE, for what JUCE's hosting cannot show:
// it is its own component handler, and it sizes the blocks and checks the
// setups it hands over itself. Loads the built Tavo.vst3 with dlopen and
// drives its component and controller through the VST3 SDK's interfaces (the
// copy JUCE ships). Host objects here are owned by the test, not by their
// reference counts.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace tavo::rawvst3
{
using Steinberg::int32;
using Steinberg::int64;
using Steinberg::tresult;
namespace Vst = Steinberg::Vst;

// What a test waits for another thread to do before it calls it a fault: long
// enough for a loaded machine, short enough that a fault fails the test
// rather than hanging it.
constexpr std::chrono::seconds deadline { 30 };

// The id JUCE's VST3 client gives the parameter with this string id: the
// string's hash (31 h + c over its characters) with the top bit cleared.
Vst::ParamID parameterId (const char* id);

// A host interface that reports itself and counts nothing: the test owns it.
template <typename Interface>
class Unowned : public Interface
{
public:
    tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (wanted, Interface::iid)
            || Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::FUnknown::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }

        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// Calls `onRestart` for restartComponent, on whatever thread the plug-in
// calls from; edits are accepted and forgotten.
class ComponentHandler : public Unowned<Vst::IComponentHandler>
{
public:
    std::function<tresult (int32 flags)> onRestart;

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return Steinberg::kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return Steinberg::kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return Steinberg::kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override { return onRestart ? onRestart (flags) : Steinberg::kResultOk; }
};

class MemoryStream : public Unowned<Steinberg::IBStream>
{
public:
    std::vector<char> bytes;
    int64 position = 0;

    void rewind() { position = 0; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell (int64* pos) override;
};

// Input parameter changes for one process call.
class ParameterChanges : public Unowned<Vst::IParameterChanges>
{
public:
    // Points of one parameter must be added in the order of their offsets.
    void add (Vst::ParamID id, int32 sampleOffset, double value);
    bool empty() const { return queues.empty(); }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override;

private:
    class Queue : public Unowned<Vst::IParamValueQueue>
    {
    public:
        explicit Queue (Vst::ParamID idToUse) : id (idToUse) {}

        Vst::ParamID id;
        std::vector<std::pair<int32, double>> points;

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }
        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
        tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override;
    };

    std::deque<Queue> queues; // addresses stay put as queues are added
};

// The module's factory, loaded once per test program and unloaded when the
// tests are done.
Steinberg::IPluginFactory& factory();
Vst::IHostApplication& hostApplication();

// A controller made on its own, as a host may make one before it makes or
// connects the component; initialised and given `handler`.
class LoneController
{
public:
    explicit LoneController (Vst::IComponentHandler& handler);
    ~LoneController();

    Vst::IEditController* controller = nullptr;

    // Terminates and releases it; returns what release() returned (0: gone).
    Steinberg::uint32 destroy();
};

// One instance of the plug-in: component and controller made, initialised
// and connected directly (no message proxies), the controller given
// `handler`, the main audio buses active.
class Instance
{
public:
    explicit Instance (Vst::IComponentHandler* handler = nullptr);
    ~Instance();

    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;

    // setupProcessing for 32-bit realtime processing.
    tresult setup (double sampleRate, int32 maxSamplesPerBlock);
    // setActive (true), then setProcessing (true).
    void start();

    // Processes stereo audio from `in` into `out`; `changes` may be null.
    tresult process (float* const* in, float* const* out, int32 numSamples, Vst::IParameterChanges* changes);

    // Sets parameters through a process call that carries no audio, as hosts
    // flush parameter changes.
    void flushChanges (ParameterChanges& changes);

private:
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    bool started = false;
};

//==============================================================================
// Stereo audio as plain vectors.
using Stereo = std::array<std::vector<float>, 2>;

// Deterministic stereo test signal: noise over a low sine, different per channel.
Stereo testSignal (int32 numSamples);

// A parameter change at a sample offset of a whole run.
struct Change
{
    const char* id;
    int32 offset;
    double value;
};

// Runs `signal` through `instance` in host blocks of the given sizes, the
// last repeated to the end; each change goes with the block that holds its
// offset, made relative to that block.
Stereo render (Instance& instance, const Stereo& signal, const std::vector<int32>& blockSizes, const std::vector<Change>& changes);

bool sameBits (const Stereo& a, const Stereo& b);
bool allFinite (const Stereo& audio);

//==============================================================================
// A flag and values guarded together, that one thread waits on and another sets.
class Waiter
{
public:
    template <typename Predicate>
    bool waitFor (Predicate&& done)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, deadline, std::forward<Predicate> (done));
    }

    template <typename Update>
    void update (Update&& apply)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            apply();
        }

        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
};
} // namespace tavo::rawvst3
