/*
 * Adapts the JUCE processor TavoAudioProcessor to the CLAP plugin interface. Host calls enter
 * through the static Callbacks functions, which find the instance through pluginData and forward
 * to members that check the calling thread and the lifecycle flags. init builds JUCE, the
 * processor and the parameter table, activate sizes the scratch channel buffers, and process
 * renders audio in pieces split at event times. Parameter changes flow both ways. Host values are
 * applied while the thread is marked in processThread or stateThread, so the listener callbacks do
 * not echo them. Changes made by the processor or its editor go into the outgoing queue and are
 * pushed to the host's output events on the next process or flush.
 */
#include "ClapPlugin.h"

#include "EmbeddedEditor.h"
#include "StateStreams.h"

#include "clap/juce7/HostEventLoop.h"
#include "engine/BlockSizes.h"
#include "engine/SampleRates.h"
#include "engine/StateLimits.h"
#include "engine/TavoAudioProcessor.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace tavo::clap
{
namespace
{
// Marks the calling thread as one that applies the host's own changes, for the
// duration of a scope.
class ScopedHostChange
{
public:
    // Stores the current thread's id for the scope's lifetime; isHostChangeOnThisThread compares
    // against it. The destructor stores a default id, which equals no running thread.
    explicit ScopedHostChange (std::atomic<std::thread::id>& slotToUse) noexcept
        : slot (slotToUse)
    {
        slot.store (std::this_thread::get_id());
    }

    ~ScopedHostChange() noexcept { slot.store (std::thread::id {}); }

private:
    std::atomic<std::thread::id>& slot;
};

// Desktops scale from 100 % to Windows' largest setting, 500 %; a half
// leaves room for a host that scales down. The user's own scale, within the
// editor's limits, comes on top of the host's.
constexpr double minHostScale = 0.5;
constexpr double maxHostScale = 5.0;

// A null on either side never matches, so a missing id finds no extension.
bool equals (const char* a, const char* b) noexcept
{
    return a != nullptr && b != nullptr && std::strcmp (a, b) == 0;
}

// How many events a host's list holds; none when it is missing a function.
uint32_t eventCount (const InputEvents* in) noexcept
{
    // Both function pointers are checked because the callers go on to call in->get for each
    // counted index.
    return in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;
}
} // namespace

//==============================================================================
// The C entry points: find the instance, then call the member that does the work.
struct ClapPlugin::Callbacks
{
    // pluginData is set to the instance in the constructor, so this recovers it from the host's
    // pointer.
    static ClapPlugin* self (const Plugin* p) noexcept { return ClapPlugin::from (p); }

    static bool init (const Plugin* p) { auto* s = self (p); return s != nullptr && s->init(); }

    static void destroy (const Plugin* p)
    {
        auto* s = self (p);

        // Tearing JUCE down off the main thread would be worse than a leak.
        if (s != nullptr && s->isMainThread())
            delete s;
    }

    static bool activate (const Plugin* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    {
        auto* s = self (p);
        return s != nullptr && s->activate (rate, minFrames, maxFrames);
    }

    static void deactivate (const Plugin* p) { if (auto* s = self (p)) s->deactivate(); }
    static bool startProcessing (const Plugin* p) { auto* s = self (p); return s != nullptr && s->startProcessing(); }
    static void stopProcessing (const Plugin* p) { if (auto* s = self (p)) s->stopProcessing(); }
    static void reset (const Plugin* p) { if (auto* s = self (p)) s->reset(); }

    static int32_t process (const Plugin* p, const Process* data)
    {
        auto* s = self (p);
        // A null process block gives an error without reaching the instance.
        return s != nullptr && data != nullptr ? s->process (*data) : processError;
    }

    static const void* getExtension (const Plugin* p, const char* id)
    {
        auto* s = self (p);
        return s != nullptr ? s->getExtension (id) : nullptr;
    }

    static void onMainThread (const Plugin* p) { if (auto* s = self (p)) s->onMainThread(); }

    // audio ports
    static uint32_t audioPortCount (const Plugin* p, bool isInput)
    {
        auto* s = self (p);
        return s != nullptr ? s->audioPortCount (isInput) : 0;
    }

    static bool audioPortGet (const Plugin* p, uint32_t index, bool isInput, AudioPortInfo* info)
    {
        auto* s = self (p);
        return s != nullptr && info != nullptr && s->audioPortInfo (index, isInput, *info);
    }

    // note ports: none
    static uint32_t notePortCount (const Plugin*, bool) { return 0; }
    static bool notePortGet (const Plugin*, uint32_t, bool, NotePortInfo*) { return false; }

    // params
    static uint32_t paramCount (const Plugin* p) { auto* s = self (p); return s != nullptr ? s->paramCount() : 0; }

    static bool paramInfo (const Plugin* p, uint32_t index, ParamInfo* info)
    {
        auto* s = self (p);
        return s != nullptr && info != nullptr && s->paramInfo (index, *info);
    }

    static bool paramValue (const Plugin* p, Id id, double* value)
    {
        auto* s = self (p);
        return s != nullptr && value != nullptr && s->paramValue (id, *value);
    }

    static bool paramValueToText (const Plugin* p, Id id, double value, char* buffer, uint32_t capacity)
    {
        auto* s = self (p);
        return s != nullptr && s->paramValueToText (id, value, buffer, capacity);
    }

    static bool paramTextToValue (const Plugin* p, Id id, const char* text, double* value)
    {
        auto* s = self (p);
        return s != nullptr && value != nullptr && s->paramTextToValue (id, text, *value);
    }

    static void paramFlush (const Plugin* p, const InputEvents* in, const OutputEvents* out)
    {
        if (auto* s = self (p))
            s->paramFlush (in, out);
    }

    // state
    static bool stateSave (const Plugin* p, const OStream* stream) { auto* s = self (p); return s != nullptr && s->saveState (stream); }
    static bool stateLoad (const Plugin* p, const IStream* stream) { auto* s = self (p); return s != nullptr && s->loadState (stream); }

    // latency, tail, render, track info
    static uint32_t latency (const Plugin* p) { auto* s = self (p); return s != nullptr ? s->latency() : 0; }
    static uint32_t tail (const Plugin* p) { auto* s = self (p); return s != nullptr ? s->tail() : 0; }
    static bool hasHardRealtimeRequirement (const Plugin*) { return false; }
    static bool setRender (const Plugin* p, int32_t mode) { auto* s = self (p); return s != nullptr && s->setRenderMode (mode); }
    static void trackInfoChanged (const Plugin* p) { if (auto* s = self (p)) s->trackInfoChanged(); }

    // timers and descriptors
    static void onTimer (const Plugin* p, Id id)
    {
        auto* s = self (p);

        // eventLoop exists only after init, and its timers are dispatched only on the main thread.
        if (s != nullptr && s->eventLoop != nullptr && s->isMainThread())
            s->eventLoop->onTimer (id);
    }

    static void onFd (const Plugin* p, int fd, uint32_t flags)
    {
        auto* s = self (p);

        if (s != nullptr && s->eventLoop != nullptr && s->isMainThread())
            s->eventLoop->onFd (fd, flags);
    }

    // gui
    static bool guiIsApiSupported (const Plugin* p, const char* api, bool floating)
    {
        auto* s = self (p);
        return s != nullptr && s->guiIsApiSupported (api, floating);
    }

    // Always offers the native window API, embedded rather than floating, which is the only
    // combination guiIsApiSupported accepts.
    static bool guiGetPreferredApi (const Plugin* p, const char** api, bool* floating)
    {
        if (self (p) == nullptr || api == nullptr || floating == nullptr)
            return false;

        *api = nativeWindowApi;
        *floating = false;
        return true;
    }

    static bool guiCreate (const Plugin* p, const char* api, bool floating) { auto* s = self (p); return s != nullptr && s->guiCreate (api, floating); }
    static void guiDestroy (const Plugin* p) { if (auto* s = self (p)) s->guiDestroy(); }
    static bool guiSetScale (const Plugin* p, double scale) { auto* s = self (p); return s != nullptr && s->guiSetScale (scale); }
    static bool guiGetSize (const Plugin* p, uint32_t* w, uint32_t* h) { auto* s = self (p); return s != nullptr && s->guiGetSize (w, h); }
    static bool guiCanResize (const Plugin* p) { auto* s = self (p); return s != nullptr && s->guiCanResize(); }
    static bool guiGetResizeHints (const Plugin* p, GuiResizeHints* hints) { auto* s = self (p); return s != nullptr && s->guiGetResizeHints (hints); }
    static bool guiAdjustSize (const Plugin* p, uint32_t* w, uint32_t* h) { auto* s = self (p); return s != nullptr && s->guiAdjustSize (w, h); }
    static bool guiSetSize (const Plugin* p, uint32_t w, uint32_t h) { auto* s = self (p); return s != nullptr && s->guiSetSize (w, h); }
    static bool guiSetParent (const Plugin* p, const Window* window) { auto* s = self (p); return s != nullptr && s->guiSetParent (window); }
    // Transient windows are refused and a suggested title is ignored, as the editor is always
    // embedded.
    static bool guiSetTransient (const Plugin*, const Window*) { return false; }
    static void guiSuggestTitle (const Plugin*, const char*) {}
    // Show and hide share one member; only the visibility flag differs.
    static bool guiShow (const Plugin* p) { auto* s = self (p); return s != nullptr && s->guiShow (true); }
    static bool guiHide (const Plugin* p) { auto* s = self (p); return s != nullptr && s->guiShow (false); }

    // The extension tables are static, so the pointers getExtension returns stay valid for the
    // program's life. All instances share them, because each entry resolves its instance from the
    // Plugin pointer.
    static constexpr PluginAudioPorts audioPorts { audioPortCount, audioPortGet };
    static constexpr PluginNotePorts notePorts { notePortCount, notePortGet };
    static constexpr PluginParams params { paramCount, paramInfo, paramValue, paramValueToText, paramTextToValue, paramFlush };
    static constexpr PluginState state { stateSave, stateLoad };
    static constexpr PluginLatency latencyExt { latency };
    static constexpr PluginTail tailExt { tail };
    static constexpr PluginRender render { hasHardRealtimeRequirement, setRender };
    static constexpr PluginTrackInfo trackInfo { trackInfoChanged };
    static constexpr PluginTimerSupport timerSupport { onTimer };
    static constexpr PluginPosixFdSupport fdSupport { onFd };
    static constexpr PluginGui gui { guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy, guiSetScale,
                                     guiGetSize, guiCanResize, guiGetResizeHints, guiAdjustSize, guiSetSize,
                                     guiSetParent, guiSetTransient, guiSuggestTitle, guiShow, guiHide };
};

//==============================================================================
ClapPlugin::ClapPlugin (const Host& h, const PluginDescriptor& descriptor)
    : host (h)
{
    // desc points at the entry file's static descriptor. Only the core functions are set here; the
    // extensions are reached through getExtension.
    plugin.desc = &descriptor;
    plugin.pluginData = this;
    plugin.init = Callbacks::init;
    plugin.destroy = Callbacks::destroy;
    plugin.activate = Callbacks::activate;
    plugin.deactivate = Callbacks::deactivate;
    plugin.startProcessing = Callbacks::startProcessing;
    plugin.stopProcessing = Callbacks::stopProcessing;
    plugin.reset = Callbacks::reset;
    plugin.process = Callbacks::process;
    plugin.getExtension = Callbacks::getExtension;
    plugin.onMainThread = Callbacks::onMainThread;
}

ClapPlugin::~ClapPlugin()
{
    // The editor goes first because it was built around *processor and must not outlive it.
    editorWindow.reset();

    // Releases the processor's resources while it still exists. Callbacks::destroy deletes only on
    // the main thread, which deactivate also requires.
    if (active)
        deactivate();

    if (processor != nullptr)
    {
        // Listeners are removed before the processor is freed, so no callback reaches a
        // half-destroyed instance.
        processor->removeListener (this);

        for (auto* parameter : processor->getParameters())
            parameter->removeListener (this);
    }

    // The processor and event loop go before the JUCE library object, since both need JUCE
    // running.
    processor.reset();
    eventLoop.reset();

    // Posted work of this instance may still be queued; it is delivered (or
    // dropped with JUCE) by the last instance.
    juceLibrary.reset();
}

juce::AudioProcessor* ClapPlugin::getProcessor() const noexcept
{
    return processor.get();
}

ClapPlugin* ClapPlugin::from (const Plugin* p) noexcept
{
    return p != nullptr ? static_cast<ClapPlugin*> (p->pluginData) : nullptr;
}

bool ClapPlugin::isMainThread() const noexcept
{
    // Without the host's thread-check extension or its function, every thread counts as the main
    // thread, so all the main-thread guards pass.
    return threadCheck == nullptr || threadCheck->isMainThread == nullptr || threadCheck->isMainThread (&host);
}

bool ClapPlugin::isAudioThread() const noexcept
{
    // As with the main thread, a host without the check makes every thread count as the audio
    // thread.
    return threadCheck == nullptr || threadCheck->isAudioThread == nullptr || threadCheck->isAudioThread (&host);
}

//==============================================================================
bool ClapPlugin::init()
{
    // Fetched before the thread test below, since isMainThread depends on it.
    threadCheck = hostExtension<HostThreadCheck> (host, extThreadCheck);

    // A second init is refused because the processor already exists.
    if (processor != nullptr || ! isMainThread())
        return false;

    hostParams = hostExtension<HostParams> (host, extParams);
    hostGui = hostExtension<HostGui> (host, extGui);
    hostTrackInfo = hostExtension<HostTrackInfo> (host, extTrackInfo);
    hostState = hostExtension<HostState> (host, extState);

    // Falls back to the draft id for hosts that only offer the older track info extension.
    if (hostTrackInfo == nullptr)
        hostTrackInfo = hostExtension<HostTrackInfo> (host, extTrackInfoDraft);

    // JUCE must be running before the event loop and the processor are made.
    juceLibrary.emplace();
    eventLoop = std::make_unique<HostEventLoop> (host, [this] { return isMainThread(); });

    processor = std::make_unique<TavoAudioProcessor>();

    // The channel count is capped at one less than the size of piece. For example, a stereo-in,
    // stereo-out processor gives 2.
    numChannels = juce::jmin (juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()),
                              (int) std::size (piece) - 1);

    parameters = std::make_unique<ParameterTable> (*processor);
    // Holds one flag per parameter, all clear, marking values whose change was lost to a full
    // queue.
    droppedValues.reset (new std::atomic<bool>[(size_t) parameters->size()]);

    for (int i = 0; i < parameters->size(); ++i)
        droppedValues[(size_t) i].store (false);

    // Listeners are added last because their callbacks index the table and the flags created
    // above.
    for (auto* parameter : processor->getParameters())
        parameter->addListener (this);

    processor->addListener (this);
    return true;
}

bool ClapPlugin::activate (double rate, uint32_t minFrames, uint32_t maxFrames)
{
    juce::ignoreUnused (minFrames);

    if (processor == nullptr || active || ! isMainThread())
        return false;

    // An unsupported rate or a zero maxFrames is refused, and the instance stays inactive.
    if (! sampleRates::isSupported (rate) || maxFrames == 0)
        return false;

    sampleRate = rate;
    // maxFrames is clamped to INT_MAX before the int conversion. render never passes the processor
    // more than pieceFrames at a time.
    pieceFrames = blockSizes::preparedFor ((int) juce::jmin<uint32_t> (maxFrames, (uint32_t) INT_MAX));
    // One contiguous block holds every channel, with piece[ch] pointing at its slice. For example,
    // 2 channels of 512 frames gives 1024 floats, with piece[1] starting at offset 512.
    pieceStorage.assign ((size_t) numChannels * (size_t) pieceFrames, 0.0f);

    for (int ch = 0; ch < numChannels; ++ch)
        piece[ch] = pieceStorage.data() + (size_t) ch * (size_t) pieceFrames;

    // The rate and block size are recorded before prepareToPlay so the processor sees them while
    // preparing.
    processor->setRateAndBufferSizeDetails (sampleRate, pieceFrames);
    processor->prepareToPlay (sampleRate, pieceFrames);
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    if (processor == nullptr || ! active || ! isMainThread())
        return;

    active = false;
    // processing is cleared too, so audio resumes only after a new activate and startProcessing.
    processing = false;
    processor->releaseResources();
}

bool ClapPlugin::startProcessing()
{
    // Processing can start only between activate and deactivate.
    if (! active || ! isAudioThread())
        return false;

    processing = true;
    return true;
}

void ClapPlugin::stopProcessing()
{
    if (isAudioThread())
        processing = false;
}

void ClapPlugin::reset()
{
    if (processor != nullptr && active && isAudioThread())
        processor->reset();
}

const void* ClapPlugin::getExtension (const char* id) const
{
    // Checked in turn by string compare. Both track info ids map to the same table.
    if (equals (id, extAudioPorts)) return &Callbacks::audioPorts;
    if (equals (id, extNotePorts)) return &Callbacks::notePorts;
    if (equals (id, extParams)) return &Callbacks::params;
    if (equals (id, extState)) return &Callbacks::state;
    if (equals (id, extLatency)) return &Callbacks::latencyExt;
    if (equals (id, extTail)) return &Callbacks::tailExt;
    if (equals (id, extRender)) return &Callbacks::render;
    if (equals (id, extTrackInfo) || equals (id, extTrackInfoDraft)) return &Callbacks::trackInfo;
    if (equals (id, extTimerSupport)) return &Callbacks::timerSupport;
    if (equals (id, extPosixFdSupport)) return &Callbacks::fdSupport;
    if (equals (id, extGui)) return &Callbacks::gui;
    return nullptr;
}

//==============================================================================
int32_t ClapPlugin::process (const Process& data)
{
    if (processor == nullptr || ! active || ! isAudioThread())
        return processError;

    // Marks this thread for the whole call, so listener callbacks raised by applyHostValue are not
    // queued back to the host.
    const ScopedHostChange hostChange (processThread);

    const auto frames = data.framesCount;
    // Fills inputs and outputs; false means there is nothing to render into, but events are still
    // applied below.
    const auto haveAudio = takeBuffers (data);
    const auto* in = data.inEvents;
    const auto numEvents = eventCount (in);

    // Split the block at each event so a change takes effect at its sample.
    uint32_t position = 0;

    // Each event first renders the audio before its time and then takes effect. An event earlier
    // than position renders nothing and applies at the current position.
    for (uint32_t i = 0; i < numEvents; ++i)
    {
        const auto* event = in->get (in, i);

        if (event == nullptr)
            continue;

        // Times past the block clamp to its end. Example with 256 frames and events at 0, 100 and
        // 300: the first applies at once, the second after rendering 0..100, and the third after
        // rendering 100..256, leaving no tail.
        const auto time = juce::jmin (event->time, frames);

        if (time > position)
        {
            if (haveAudio)
                render (position, time - position);

            position = time;
        }

        applyInputEvent (*event);
    }

    if (haveAudio && position < frames)
        render (position, frames - position);

    // Clearing the mask tells the host that no output channel holds a constant value.
    if (haveAudio)
        data.audioOutputs[0].constantMask = 0;

    // Queued parameter changes are sent even when no audio was rendered.
    sendQueuedChanges (data.outEvents);

    // A zero-frame call still succeeds, while missing buffers with frames to fill report an error.
    return haveAudio || frames == 0 ? processContinue : processError;
}

bool ClapPlugin::takeBuffers (const Process& data)
{
    const auto frames = data.framesCount;

    // Only the first output port is used, and it must hold at least numChannels channels.
    if (frames == 0 || data.audioOutputs == nullptr || data.audioOutputsCount == 0)
        return false;

    const auto& out = data.audioOutputs[0];

    if (out.data32 == nullptr || out.channelCount < (uint32_t) numChannels)
        return false;

    const AudioBuffer* input = data.audioInputs != nullptr && data.audioInputsCount > 0 ? &data.audioInputs[0] : nullptr;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        if ((outputs[ch] = out.data32[ch]) == nullptr)
            return false;

        // An input channel that is missing, or beyond the input's count, is left null and rendered
        // from silence.
        inputs[ch] = input != nullptr && input->data32 != nullptr && (uint32_t) ch < input->channelCount
                         ? input->data32[ch]
                         : nullptr;
    }

    return true;
}

void ClapPlugin::render (uint32_t start, uint32_t length)
{
    while (length > 0)
    {
        // Splits the span into pieces of at most pieceFrames. For example, length 1000 with
        // pieceFrames 512 runs 512 frames and then 488.
        const auto frames = juce::jmin (length, (uint32_t) pieceFrames);
        const auto bytes = sizeof (float) * frames;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // The processor works in place on the scratch channels: host input is copied in first
            // and the result copied out afterwards.
            if (inputs[ch] == nullptr)
                std::memset (piece[ch], 0, bytes);
            else
                std::memcpy (piece[ch], inputs[ch] + start, bytes);
        }

        // With fewer than 32 channels JUCE keeps the channel pointers inline,
        // so nothing is allocated.
        juce::AudioBuffer<float> buffer (piece, numChannels, (int) frames);
        processor->processBlock (buffer, midi);
        // Cleared after each piece so the same MIDI is not passed twice.
        midi.clear();

        for (int ch = 0; ch < numChannels; ++ch)
            std::memcpy (outputs[ch] + start, piece[ch], bytes);

        start += frames;
        length -= frames;
    }
}

void ClapPlugin::applyInputEvent (const EventHeader& event)
{
    // Events from other spaces are ignored.
    if (event.spaceId != coreEventSpace)
        return;

    // Host gestures and modulation need no action: the parameters are not
    // modulatable, and a gesture must not reach the processor's undo logic
    // from the audio thread.
    if (event.type == eventParamValue && event.size >= sizeof (ParamValueEvent))
    {
        const auto& value = reinterpret_cast<const ParamValueEvent&> (event);
        applyHostValue (value.paramId, value.value);
    }
}

void ClapPlugin::applyHostValue (Id id, double value)
{
    const auto index = parameters->indexOf (id);

    // Unknown ids and non-finite values are ignored.
    if (index < 0 || ! std::isfinite (value))
        return;

    auto* parameter = (*parameters)[index].parameter;
    const auto normalised = parameters->toNormalised (index, value);

    // An unchanged value is skipped, so listeners hear nothing.
    if (parameter->getValue() == normalised)
        return;

    // As JUCE's VST3 client does: set the value, then tell the listeners (the
    // processor's parameter tree reads the new value from there).
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}

//==============================================================================
uint32_t ClapPlugin::paramCount() const
{
    // Reports none before init or when called off the main thread.
    return parameters != nullptr && isMainThread() ? (uint32_t) parameters->size() : 0u;
}

bool ClapPlugin::paramInfo (uint32_t index, ParamInfo& info) const
{
    if (parameters == nullptr || index >= (uint32_t) parameters->size() || ! isMainThread())
        return false;

    parameters->fillInfo ((int) index, info);
    return true;
}

bool ClapPlugin::paramValue (Id id, double& value) const
{
    if (parameters == nullptr || ! isMainThread())
        return false;

    const auto index = parameters->indexOf (id);

    if (index < 0)
        return false;

    value = parameters->currentValue (index);
    return true;
}

bool ClapPlugin::paramValueToText (Id id, double value, char* buffer, uint32_t capacity) const
{
    if (parameters == nullptr || buffer == nullptr || capacity == 0 || ! std::isfinite (value) || ! isMainThread())
        return false;

    const auto index = parameters->indexOf (id);

    if (index < 0)
        return false;

    // Leaves room for the terminator, capped at 1024. For example, a capacity of 64 allows 63
    // characters.
    const auto maxLength = (int) juce::jmin<uint32_t> (capacity - 1, 1024);
    parameters->valueToText (index, value, maxLength).copyToUTF8 (buffer, capacity);
    return true;
}

bool ClapPlugin::paramTextToValue (Id id, const char* text, double& value) const
{
    if (parameters == nullptr || text == nullptr || ! isMainThread())
        return false;

    const auto index = parameters->indexOf (id);
    return index >= 0 && parameters->textToValue (index, juce::String::fromUTF8 (text), value);
}

void ClapPlugin::paramFlush (const InputEvents* in, const OutputEvents* out)
{
    // While active, flush belongs to the audio thread; otherwise it belongs to the main thread.
    if (parameters == nullptr || ! (active ? isAudioThread() : isMainThread()))
        return;

    {
        // Only applying the host's events is marked; the scope closes before queued changes are
        // sent.
        const ScopedHostChange hostChange (processThread);

        for (uint32_t i = 0, n = eventCount (in); i < n; ++i)
            if (const auto* event = in->get (in, i))
                applyInputEvent (*event);
    }

    sendQueuedChanges (out);
}

bool ClapPlugin::pushToHost (const OutputEvents& out, const ParamChange& change) const
{
    // Changes carry table indexes, but the host is given the parameter's id.
    const auto id = (*parameters)[change.index].id;

    if (change.kind == ParamChange::Kind::value)
    {
        ParamValueEvent event {};
        // The header holds the event's size, time 0 (the start of the block) and the core space;
        // -1 below leaves the value unbound to any note, port, channel or key.
        event.header = { (uint32_t) sizeof (event), 0, coreEventSpace, eventParamValue, 0 };
        event.paramId = id;
        event.cookie = nullptr;
        event.noteId = -1;
        event.portIndex = -1;
        event.channel = -1;
        event.key = -1;
        event.value = change.value;
        return out.tryPush (&out, &event.header);
    }

    ParamGestureEvent event {};
    const auto type = change.kind == ParamChange::Kind::gestureBegin ? eventParamGestureBegin : eventParamGestureEnd;
    event.header = { (uint32_t) sizeof (event), 0, coreEventSpace, type, 0 };
    event.paramId = id;
    return out.tryPush (&out, &event.header);
}

void ClapPlugin::sendQueuedChanges (const OutputEvents* out)
{
    if (out == nullptr || out->tryPush == nullptr)
        return;

    // Cleared before sending, so a change queued from now on requests a new flush.
    flushRequested.store (false);

    // Whatever the host refused last time goes first, to keep the order.
    if (refusedByHost.has_value())
    {
        if (! pushToHost (*out, *refusedByHost))
            return;

        refusedByHost.reset();
    }

    ParamChange change;

    while (outgoing.pop (change))
    {
        if (! pushToHost (*out, change))
        {
            // Held for the next call; the rest stay in the queue.
            refusedByHost = change;
            return;
        }
    }

    // For each parameter whose change was lost to a full queue, its current value is sent rather
    // than the lost one. A refused push sets the flag again for the next call, and the loop still
    // tries the others.
    if (anyDropped.exchange (false))
    {
        for (int i = 0; i < parameters->size(); ++i)
        {
            if (! droppedValues[(size_t) i].exchange (false))
                continue;

            const ParamChange latest { ParamChange::Kind::value, i, parameters->currentValue (i) };

            if (! pushToHost (*out, latest))
            {
                droppedValues[(size_t) i].store (true);
                anyDropped.store (true);
            }
        }
    }
}

bool ClapPlugin::isHostChangeOnThisThread() const noexcept
{
    const auto me = std::this_thread::get_id();
    // Either a process or flush call, or a state load, on this thread counts as the host's own
    // change.
    return processThread.load() == me || stateThread.load() == me;
}

void ClapPlugin::queueChange (const ParamChange& change)
{
    // When the queue is full, a value change is remembered by its dropped flag, while a gesture is
    // lost.
    if (! outgoing.push (change) && change.kind == ParamChange::Kind::value)
    {
        droppedValues[(size_t) change.index].store (true);
        anyDropped.store (true);
    }

    // The host then calls process or flush, which hands the changes over.
    if (hostParams != nullptr && hostParams->requestFlush != nullptr && ! flushRequested.exchange (true))
        hostParams->requestFlush (&host);
}

void ClapPlugin::parameterValueChanged (int index, float newValue)
{
    if (parameters == nullptr || index < 0 || index >= parameters->size() || isHostChangeOnThisThread())
        return;

    // toReal converts JUCE's normalised value into the plain value the host sees.
    queueChange ({ ParamChange::Kind::value, index, parameters->toReal (index, newValue) });
}

void ClapPlugin::parameterGestureChanged (int index, bool starting)
{
    if (parameters == nullptr || index < 0 || index >= parameters->size() || isHostChangeOnThisThread())
        return;

    queueChange ({ starting ? ParamChange::Kind::gestureBegin : ParamChange::Kind::gestureEnd, index, 0.0 });
}

//==============================================================================
bool ClapPlugin::saveState (const OStream* stream)
{
    if (processor == nullptr || ! isMainThread())
        return false;

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    // The processor's whole state is written as one block.
    return writeWholeStream (stream, block.getData(), block.getSize());
}

bool ClapPlugin::loadState (const IStream* stream)
{
    if (processor == nullptr || ! isMainThread())
        return false;

    // The processor takes the size as an int.
    static_assert (stateLimits::largestStateChunk <= (std::size_t) INT_MAX);
    juce::MemoryBlock block;

    // A stream larger than the limit, or one that fails to read, loads nothing.
    if (! readWholeStream (stream, block, stateLimits::largestStateChunk))
        return false;

    {
        // The restored values reach the host through the rescan below, not as
        // parameter events.
        const ScopedHostChange hostChange (stateThread);

        // On failure nothing is rescanned and the host is told the load failed.
        if (! processor->restoreState (block.getData(), (int) block.getSize()))
            return false;
    }

    // Asks the host to read every parameter value again.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, paramRescanValues);

    return true;
}

// The bank or the current slot changed (the editor's work): the host saves a
// project only when it knows it was modified.
void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Only changes outside parameters mark the project modified.
    if (! details.nonParameterStateChanged || hostState == nullptr || hostState->markDirty == nullptr)
        return;

    // On the main thread the host is told at once. Elsewhere a callback is requested and
    // onMainThread marks the project; the exchange keeps requests from piling up.
    if (isMainThread())
    {
        hostState->markDirty (&host);
        return;
    }

    if (! dirtyPending.exchange (true) && host.requestCallback != nullptr)
        host.requestCallback (&host);
}

void ClapPlugin::onMainThread()
{
    // Clears the pending flag while marking the project, so a later change can request a callback
    // again.
    if (isMainThread() && dirtyPending.exchange (false) && hostState != nullptr && hostState->markDirty != nullptr)
        hostState->markDirty (&host);
}

//==============================================================================
uint32_t ClapPlugin::audioPortCount (bool isInput) const
{
    if (processor == nullptr || ! isMainThread())
        return 0;

    // At most one port per direction, whatever the processor's bus count.
    return processor->getBusCount (isInput) > 0 ? 1u : 0u;
}

bool ClapPlugin::audioPortInfo (uint32_t index, bool isInput, AudioPortInfo& info) const
{
    if (processor == nullptr || index != 0 || ! isMainThread())
        return false;

    const auto* bus = processor->getBus (isInput, 0);

    if (bus == nullptr)
        return false;

    const auto channelCount = bus->getNumberOfChannels();

    info = {};
    info.id = 0;
    bus->getName().copyToUTF8 (info.name, nameSize);
    info.flags = audioPortIsMain;
    info.channelCount = (uint32_t) channelCount;
    // Only one or two channels get a named port type; any other count gets null.
    info.portType = channelCount == 2 ? portStereo : (channelCount == 1 ? portMono : nullptr);
    info.inPlacePair = 0;
    return true;
}

uint32_t ClapPlugin::latency() const
{
    if (processor == nullptr || ! isMainThread())
        return 0;

    // A negative latency is reported as zero.
    return (uint32_t) juce::jmax (0, processor->getLatencySamples());
}

uint32_t ClapPlugin::tail() const
{
    if (processor == nullptr)
        return 0;

    const auto seconds = processor->getTailLengthSeconds();

    // Zero, negative and NaN lengths all give no tail, since every comparison with NaN is false.
    if (! (seconds > 0.0))
        return 0;

    const auto samples = seconds * sampleRate;
    // Rounds up: 0.5 s at 48000 Hz gives 24000. A length of at least INT32_MAX samples is reported
    // as UINT32_MAX.
    return samples >= (double) INT32_MAX ? UINT32_MAX : (uint32_t) std::ceil (samples);
}

bool ClapPlugin::setRenderMode (int32_t mode)
{
    // Only the realtime and offline modes are accepted.
    if (processor == nullptr || ! isMainThread() || (mode != renderRealtime && mode != renderOffline))
        return false;

    processor->setNonRealtime (mode == renderOffline);
    return true;
}

void ClapPlugin::trackInfoChanged()
{
    if (processor == nullptr || hostTrackInfo == nullptr || hostTrackInfo->get == nullptr || ! isMainThread())
        return;

    TrackInfo info {};

    if (! hostTrackInfo->get (&host, &info))
        return;

    juce::AudioProcessor::TrackProperties properties;

    // The host's name field may lack a terminator, so its length is limited to nameSize. Fields
    // the flags do not mark stay unset.
    if ((info.flags & trackInfoHasName) != 0)
        properties.name = juce::String::fromUTF8 (info.name, (int) strnlen (info.name, nameSize));

    if ((info.flags & trackInfoHasColor) != 0)
        properties.colour = juce::Colour (info.color.red, info.color.green, info.color.blue, info.color.alpha);

    processor->updateTrackProperties (properties);
}

//==============================================================================
bool ClapPlugin::guiIsApiSupported (const char* api, bool isFloating) const
{
    // Only an embedded native window is supported, and only if the processor has an editor.
    return processor != nullptr && processor->hasEditor() && equals (api, nativeWindowApi) && ! isFloating;
}

bool ClapPlugin::guiCreate (const char* api, bool isFloating)
{
    if (! guiIsApiSupported (api, isFloating) || ! isMainThread())
        return false;

    // An existing window is reused. If EmbeddedEditor could not create the editor, the window is
    // dropped and creation fails.
    if (editorWindow == nullptr)
        editorWindow = std::make_unique<EmbeddedEditor> (*processor, guiScale, [this] { editorResizedItself(); });

    if (editorWindow->hasEditor())
        return true;

    editorWindow.reset();
    return false;
}

void ClapPlugin::guiDestroy()
{
    if (isMainThread())
        editorWindow.reset();
}

bool ClapPlugin::guiSetScale (double scale)
{
    // Scales from 0.5 to 5 are accepted; NaN fails both comparisons.
    if (! isMainThread() || ! (scale >= minHostScale && scale <= maxHostScale))
        return false;

    guiScale = (float) scale;

    // The scale is stored for windows made later and also applied to an open one.
    if (editorWindow != nullptr)
        editorWindow->setEditorScale (guiScale);

    return true;
}

bool ClapPlugin::guiGetSize (uint32_t* width, uint32_t* height) const
{
    if (editorWindow == nullptr || width == nullptr || height == nullptr || ! isMainThread())
        return false;

    const auto size = editorWindow->getHostSize();
    *width = (uint32_t) juce::jmax (0, size.x);
    *height = (uint32_t) juce::jmax (0, size.y);
    return true;
}

bool ClapPlugin::guiCanResize() const
{
    return editorWindow != nullptr && isMainThread() && editorWindow->isResizable();
}

bool ClapPlugin::guiGetResizeHints (GuiResizeHints* hints) const
{
    if (editorWindow == nullptr || hints == nullptr || ! isMainThread())
        return false;

    const auto resizable = editorWindow->isResizable();
    const auto [w, h] = editorWindow->getAspectRatio();

    hints->canResizeHorizontally = resizable;
    hints->canResizeVertically = resizable;
    // The aspect ratio is kept only for a resizable editor with both sides positive.
    hints->preserveAspectRatio = resizable && w > 0 && h > 0;
    hints->aspectRatioWidth = hints->preserveAspectRatio ? w : 0;
    hints->aspectRatioHeight = hints->preserveAspectRatio ? h : 0;
    return true;
}

bool ClapPlugin::guiAdjustSize (uint32_t* width, uint32_t* height) const
{
    if (editorWindow == nullptr || width == nullptr || height == nullptr || ! isMainThread())
        return false;

    // Clamped to 2^20 before the int conversion, so the cast cannot overflow; for example, 5000000
    // becomes 1048576.
    const auto adjusted = editorWindow->adjustHostSize ((int) juce::jmin<uint32_t> (*width, 1u << 20),
                                                        (int) juce::jmin<uint32_t> (*height, 1u << 20));
    *width = (uint32_t) juce::jmax (0, adjusted.x);
    *height = (uint32_t) juce::jmax (0, adjusted.y);
    return true;
}

bool ClapPlugin::guiSetSize (uint32_t width, uint32_t height)
{
    // Sizes above 2^20 are refused rather than clamped, unlike guiAdjustSize.
    if (editorWindow == nullptr || ! isMainThread() || width > (1u << 20) || height > (1u << 20))
        return false;

    return editorWindow->setHostSize ((int) width, (int) height);
}

bool ClapPlugin::guiSetParent (const Window* window)
{
    if (editorWindow == nullptr || window == nullptr || ! equals (window->api, nativeWindowApi) || ! isMainThread())
        return false;

    // Only a window of the native API can be the parent.
    return editorWindow->attachToParent (nativeParentOf (*window));
}

bool ClapPlugin::guiShow (bool visible)
{
    if (editorWindow == nullptr || ! isMainThread())
        return false;

    editorWindow->setVisible (visible);
    return true;
}

void ClapPlugin::editorResizedItself()
{
    // Called by EmbeddedEditor when the editor changes its own size; it asks the host to resize to
    // the new host size.
    if (editorWindow == nullptr || hostGui == nullptr || hostGui->requestResize == nullptr)
        return;

    const auto size = editorWindow->getHostSize();
    hostGui->requestResize (&host, (uint32_t) size.x, (uint32_t) size.y);
}
} // namespace tavo::clap
