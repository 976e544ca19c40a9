#pragma once

#include "ClapAbi.h"
#include "ParamEventQueue.h"
#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TavoAudioProcessor;

namespace tavo::clap
{
class EmbeddedEditor;
class HostEventLoop;

// One plug-in instance as the host sees it: the clap_plugin object and its
// extensions, driving the processor through the juce::AudioProcessor
// interface, plus restoreState, which tells the host whether a state was taken.
class ClapPlugin : private juce::AudioProcessorParameter::Listener,
                   private juce::AudioProcessorListener
{
public:
    ClapPlugin (const Host& host, const PluginDescriptor& descriptor);
    ~ClapPlugin() override;

    const Plugin* getPlugin() const noexcept { return &plugin; }
    static ClapPlugin* from (const Plugin*) noexcept;

    // The processor behind the instance, for tests that run in the same program.
    juce::AudioProcessor* getProcessor() const noexcept;

private:
    // Lifecycle
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    int32_t process (const Process&);
    const void* getExtension (const char* id) const;

    // Audio
    bool takeBuffers (const Process&);
    void render (uint32_t start, uint32_t length);
    void applyInputEvent (const EventHeader&);
    void applyHostValue (Id id, double value);

    // Parameters
    uint32_t paramCount() const;
    bool paramInfo (uint32_t index, ParamInfo&) const;
    bool paramValue (Id id, double&) const;
    bool paramValueToText (Id id, double value, char* buffer, uint32_t capacity) const;
    bool paramTextToValue (Id id, const char* text, double&) const;
    void paramFlush (const InputEvents*, const OutputEvents*);
    void sendQueuedChanges (const OutputEvents*);
    bool pushToHost (const OutputEvents&, const ParamChange&) const;
    void queueChange (const ParamChange&);
    void parameterValueChanged (int index, float newValue) override;
    void parameterGestureChanged (int index, bool starting) override;
    bool isHostChangeOnThisThread() const noexcept;

    // State
    bool saveState (const OStream*);
    bool loadState (const IStream*);
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void onMainThread();

    // Ports, latency, tail, render, track info
    uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (uint32_t index, bool isInput, AudioPortInfo&) const;
    uint32_t latency() const;
    uint32_t tail() const;
    bool setRenderMode (int32_t mode);
    void trackInfoChanged();

    // Editor
    bool guiIsApiSupported (const char* api, bool isFloating) const;
    bool guiCreate (const char* api, bool isFloating);
    void guiDestroy();
    bool guiSetScale (double scale);
    bool guiGetSize (uint32_t* width, uint32_t* height) const;
    bool guiCanResize() const;
    bool guiGetResizeHints (GuiResizeHints*) const;
    bool guiAdjustSize (uint32_t* width, uint32_t* height) const;
    bool guiSetSize (uint32_t width, uint32_t height);
    bool guiSetParent (const Window*);
    bool guiShow (bool visible);
    void editorResizedItself();

    bool isMainThread() const noexcept;
    bool isAudioThread() const noexcept;

    struct Callbacks;
    friend struct Callbacks;

    Plugin plugin;
    const Host& host;
    const HostThreadCheck* threadCheck = nullptr;
    const HostParams* hostParams = nullptr;
    const HostGui* hostGui = nullptr;
    const HostTrackInfo* hostTrackInfo = nullptr;
    const HostState* hostState = nullptr;

    // JUCE comes up on the host's main thread with the first instance and goes
    // down with the last one.
    std::optional<juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI>> juceLibrary;
    std::unique_ptr<HostEventLoop> eventLoop;
    std::unique_ptr<TavoAudioProcessor> processor;
    std::unique_ptr<ParameterTable> parameters;
    std::unique_ptr<EmbeddedEditor> editorWindow;

    // Editor-made changes on their way to the host, and values that did not
    // fit into the queue (their latest value is sent later).
    ParamEventQueue outgoing;
    std::unique_ptr<std::atomic<bool>[]> droppedValues;
    std::atomic<bool> anyDropped { false };
    std::optional<ParamChange> refusedByHost;
    std::atomic<bool> flushRequested { false };

    // A state change made off the main thread, waiting for the host's
    // main-thread callback to be reported.
    std::atomic<bool> dirtyPending { false };

    // Threads currently applying host-made changes; the parameter listener
    // must not echo those back to the host.
    std::atomic<std::thread::id> processThread {};
    std::atomic<std::thread::id> stateThread {};

    bool active = false;
    std::atomic<bool> processing { false };
    double sampleRate = 44100.0;
    int numChannels = 2;

    // The host's buffers for the current process call: an input may be null
    // (silence), and any input may be any output.
    const float* inputs[32] {};
    float* outputs[32] {};

    // Each piece is read from the inputs into these, processed and written to
    // the outputs, so no output is written before every input of the piece
    // was read. Made at activation, at most blockSizes::largestPiece per
    // channel.
    int pieceFrames = 0;
    std::vector<float> pieceStorage;
    float* piece[32] {};
    juce::MidiBuffer midi;
    float guiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
} // namespace tavo::clap
