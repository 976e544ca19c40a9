/*
 * Loads the built plug-in's shared object with dlopen, pulls its factory and class ids, and keeps
 * that one loaded module until a test environment unloads it after the last test. Instance builds
 * a component and controller from the factory, connects them and drives audio through them; the
 * expected order is construct, setup, start, then process or render. MemoryStream and
 * ParameterChanges back SDK interfaces with plain vectors and deques. render cuts a signal into
 * host blocks and routes each Change to the block holding its offset, and sameBits and allFinite
 * judge the result.
 */
#include "RawVst3Host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace tavo::rawvst3
{
namespace
{
// Returns the first .so the directory walk meets; the throw surfaces as a failed Module
// construction.
std::string moduleBinary()
{
    // The bundle holds one shared object, under Contents/<architecture>-linux.
    for (const auto& entry : std::filesystem::recursive_directory_iterator (std::filesystem::path (TAVO_VST3_MODULE_PATH) / "Contents"))
        if (entry.path().extension() == ".so")
            return entry.path().string();

    throw std::runtime_error (std::string ("no shared object in ") + TAVO_VST3_MODULE_PATH);
}

class HostApplication : public Unowned<Vst::IHostApplication>
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // Copies one ASCII character per TChar, so the name must stay shorter than the 128 units
        // of a String128.
        const char* ours = "Tavo raw test host";
        size_t i = 0;

        for (; ours[i] != 0; ++i)
            name[i] = (Vst::TChar) ours[i];

        name[i] = 0;
        return Steinberg::kResultOk;
    }

    // No messages: component and controller are connected directly.
    tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        // Setting *obj to null as well as refusing means the plug-in never sees a stale pointer.
        return Steinberg::kResultFalse;
    }
};

class Module
{
public:
    Module()
    {
        // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than
        // mid-test.
        handle = dlopen (moduleBinary().c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            throw std::runtime_error (dlerror());

        using Entry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*)();
        const auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));

        // Short-circuiting keeps GetPluginFactory from being called when ModuleEntry is missing or
        // fails.
        if (entry == nullptr || getFactory == nullptr || ! entry (handle) || (pluginFactory = getFactory()) == nullptr)
            throw std::runtime_error ("the module does not start");

        // Classes whose info cannot be read are skipped; if several share a category, the last one
        // wins.
        for (int32 i = 0; i < pluginFactory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};

            if (pluginFactory->getClassInfo (i, &info) != Steinberg::kResultOk)
                continue;

            if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
                std::memcpy (componentClass, info.cid, sizeof (Steinberg::TUID));
            else if (std::strcmp (info.category, kVstComponentControllerClass) == 0)
                std::memcpy (controllerClass, info.cid, sizeof (Steinberg::TUID));
        }
    }

    ~Module()
    {
        // The factory is released before ModuleExit and dlclose, because its code lives in the
        // library being unloaded.
        pluginFactory->release();

        if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
            exit();

        dlclose (handle);
    }

    void* handle = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    Steinberg::TUID componentClass {};
    Steinberg::TUID controllerClass {};
    HostApplication host;
};

// The one loaded module, made on the first call to module() and deleted by UnloadModule.
Module* loaded = nullptr;

// Unloads the module once every test has run, while the process is whole.
class UnloadModule : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete loaded;
        loaded = nullptr;
    }
};

// Registered during static initialisation; gtest owns the environment and runs TearDown after
// every test.
[[maybe_unused]] const auto* const unloadModule = ::testing::AddGlobalTestEnvironment (new UnloadModule);

// Each call after the first returns the same module until TearDown clears loaded.
Module& module()
{
    if (loaded == nullptr)
        loaded = new Module();

    return *loaded;
}

template <typename Interface>
Interface* create (const Steinberg::TUID classId)
{
    void* made = nullptr;

    // The pointer returned carries the factory's reference; the caller releases it.
    if (module().pluginFactory->createInstance (classId, Interface::iid, &made) != Steinberg::kResultOk || made == nullptr)
        throw std::runtime_error ("the factory makes no instance");

    return static_cast<Interface*> (made);
}

template <typename Interface>
Interface* query (Steinberg::FUnknown* object)
{
    void* found = nullptr;
    // Returns null when the object lacks the interface; otherwise the caller holds a reference it
    // must release.
    return object->queryInterface (Interface::iid, &found) == Steinberg::kResultOk ? static_cast<Interface*> (found) : nullptr;
}

Vst::IEditController* createController (Vst::IComponent& component)
{
    Steinberg::TUID controllerClass {};

    // The controller class comes from the component itself, not from the class scan in Module.
    if (component.getControllerClassId (controllerClass) != Steinberg::kResultOk)
        throw std::runtime_error ("the component names no controller");

    return create<Vst::IEditController> (controllerClass);
}
} // namespace

Vst::ParamID parameterId (const char* id)
{
    std::uint32_t hash = 0;

    // Arithmetic wraps modulo 2^32. For "ab": 97, then 31 × 97 + 98 = 3105, which the mask leaves
    // as it is.
    for (auto* c = id; *c != 0; ++c)
        hash = 31u * hash + (std::uint32_t) (unsigned char) *c;

    return hash & 0x7fffffffu;
}

Steinberg::IPluginFactory& factory()
{
    return *module().pluginFactory;
}

Vst::IHostApplication& hostApplication()
{
    return module().host;
}

//==============================================================================
tresult MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Clamps to the bytes left: with 10 bytes at position 8, a read of 5 copies 2. Reading at or
    // past the end copies nothing yet still returns kResultOk.
    const auto available = std::max<int64> (0, (int64) bytes.size() - position);
    const auto count = std::min<int64> (std::max (numBytes, 0), available);
    std::memcpy (buffer, bytes.data() + position, (size_t) count);
    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = (int32) count;

    return Steinberg::kResultOk;
}

tresult MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return Steinberg::kInvalidArgument;

    // Writing past the end grows the vector; a gap left by seeking beyond the end is zero-filled
    // by resize.
    const auto end = (size_t) position + (size_t) numBytes;
    bytes.resize (std::max (bytes.size(), end));
    std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
    position = (int64) end;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return Steinberg::kResultOk;
}

tresult MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end. A negative target is refused and
    // leaves position unchanged; targets past the end are allowed.
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) bytes.size();

    if (base + pos < 0)
        return Steinberg::kInvalidArgument;

    position = base + pos;

    if (result != nullptr)
        *result = position;

    return Steinberg::kResultOk;
}

tresult MemoryStream::tell (int64* pos)
{
    *pos = position;
    return Steinberg::kResultOk;
}

//==============================================================================
void ParameterChanges::add (Vst::ParamID id, int32 sampleOffset, double value)
{
    // The index and point outputs are unused. Points are appended as given, never sorted, hence
    // the ordering rule in the header.
    int32 index = 0;
    int32 point = 0;
    addParameterData (id, index)->addPoint (sampleOffset, value, point);
}

Vst::IParamValueQueue* ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
}

Vst::IParamValueQueue* ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // A linear search keeps one queue per parameter, so repeated adds for an id land in the same
    // queue.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i].id == id)
        {
            index = (int32) i;
            return &queues[i];
        }
    }

    index = (int32) queues.size();
    return &queues.emplace_back (id);
}

tresult ParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= (int32) points.size())
        return Steinberg::kResultFalse;

    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return Steinberg::kResultTrue;
}

tresult ParameterChanges::Queue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Always appends; a duplicate offset becomes a second point.
    index = (int32) points.size();
    points.emplace_back (sampleOffset, value);
    return Steinberg::kResultTrue;
}

//==============================================================================
LoneController::LoneController (Vst::IComponentHandler& handler)
    : controller (create<Vst::IEditController> (module().controllerClass))
{
    controller->initialize (&hostApplication());
    controller->setComponentHandler (&handler);
}

LoneController::~LoneController()
{
    destroy();
}

// Nulling controller makes a second call return 0, so the destructor does nothing after an
// explicit destroy.
Steinberg::uint32 LoneController::destroy()
{
    if (controller == nullptr)
        return 0;

    controller->terminate();
    const auto left = controller->release();
    controller = nullptr;
    return left;
}

Instance::Instance (Vst::IComponentHandler* handler)
{
    // The component is initialised before its processor is queried and its controller class is
    // asked for.
    component = create<Vst::IComponent> (module().componentClass);
    component->initialize (&hostApplication());
    processor = query<Vst::IAudioProcessor> (component);
    controller = createController (*component);
    controller->initialize (&hostApplication());

    componentPoint = query<Vst::IConnectionPoint> (component);
    controllerPoint = query<Vst::IConnectionPoint> (controller);

    if (processor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
        throw std::runtime_error ("the plug-in lacks an interface every VST3 effect has");

    // Each side is connected to the other, as the SDK's two-way connection expects.
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    if (handler != nullptr)
        controller->setComponentHandler (handler);

    // Bus 0 in each direction is the one process() fills with two channels.
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
}

Instance::~Instance()
{
    // Processing and activation are undone only if start() ran, mirroring its order in reverse.
    if (started)
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    // Disconnection and clearing the handler come before terminate and release, so neither side
    // calls into a released peer.
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    componentPoint->release();
    controllerPoint->release();
    controller->setComponentHandler (nullptr);
    controller->terminate();
    controller->release();
    processor->release();
    component->terminate();
    component->release();
}

tresult Instance::setup (double sampleRate, int32 maxSamplesPerBlock)
{
    Vst::ProcessSetup setup {};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRate;
    // The plug-in's result is returned unchanged, which is how tests see kResultFalse for a
    // refused setup.
    return processor->setupProcessing (setup);
}

void Instance::start()
{
    component->setActive (true);
    processor->setProcessing (true);
    started = true;
}

tresult Instance::process (float* const* in, float* const* out, int32 numSamples, Vst::IParameterChanges* changes)
{
    Vst::AudioBusBuffers input {};
    input.numChannels = 2;
    input.channelBuffers32 = const_cast<float**> (in);

    Vst::AudioBusBuffers output {};
    output.numChannels = 2;
    output.channelBuffers32 = const_cast<float**> (out);

    // Both buses are stereo buffers the caller owns; the plug-in writes only the numSamples
    // samples from each out pointer.
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = changes;
    return processor->process (data);
}

void Instance::flushChanges (ParameterChanges& changes)
{
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.inputParameterChanges = &changes;
    // Carries no buses, and the result is ignored.
    processor->process (data);
}

//==============================================================================
Stereo testSignal (int32 numSamples)
{
    Stereo signal;
    // The fixed seed makes each call of the same length give the same samples. Channel 1's noise
    // is drawn after all of channel 0's, so only channel 0 of a shorter signal is a prefix of a
    // longer one's.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        signal[ch].resize ((size_t) numSamples);

        for (int32 i = 0; i < numSamples; ++i)
            signal[ch][(size_t) i] = noise (random) + 0.3f * (float) std::sin (0.004 * (i + 1) * (double) (ch + 1));
    }

    return signal;
}

Stereo render (Instance& instance, const Stereo& signal, const std::vector<int32>& blockSizes, const std::vector<Change>& changes)
{
    // Sizes are taken in turn with the last repeated, and each block is clipped to what is left.
    // Blocks {512, 1024} over 5000 samples give 512, 1024, 1024, 1024, 1024, 392. A change at
    // offset 511 goes to the first block at 511, one at 512 to the second at 0, and any change at
    // or past the total is never sent.
    const auto total = (int32) signal[0].size();
    Stereo out { std::vector<float> ((size_t) total), std::vector<float> ((size_t) total) };
    size_t block = 0;

    for (int32 start = 0, length = 0; start < total; start += length, ++block)
    {
        length = std::min (blockSizes[std::min (block, blockSizes.size() - 1)], total - start);
        // A fresh set per block; a block with no changes passes null instead.
        ParameterChanges blockChanges;

        for (const auto& change : changes)
            if (change.offset >= start && change.offset < start + length)
                blockChanges.add (parameterId (change.id), change.offset - start, change.value);

        float* in[] { const_cast<float*> (signal[0].data()) + start, const_cast<float*> (signal[1].data()) + start };
        float* outs[] { out[0].data() + start, out[1].data() + start };
        EXPECT_EQ (instance.process (in, outs, length, blockChanges.empty() ? nullptr : &blockChanges), Steinberg::kResultOk)
            << "block at " << start << " of " << length << " samples";
    }

    return out;
}

bool sameBits (const Stereo& a, const Stereo& b)
{
    // memcmp compares bit patterns, so +0 and −0 differ and identical NaNs match; a length
    // mismatch is a difference.
    for (size_t ch = 0; ch < 2; ++ch)
        if (a[ch].size() != b[ch].size() || std::memcmp (a[ch].data(), b[ch].data(), a[ch].size() * sizeof (float)) != 0)
            return false;

    return true;
}

bool allFinite (const Stereo& audio)
{
    // Both NaN and infinities count as not finite.
    for (const auto& channel : audio)
        for (auto s : channel)
            if (! std::isfinite (s))
                return false;

    return true;
}
} // namespace tavo::rawvst3
