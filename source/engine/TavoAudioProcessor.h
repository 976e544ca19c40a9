#pragma once

#include "OutFilterStage.h"
#include "SpectrumAnalyser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// One undo or redo record: the whole parameter state and the slot that was current.
struct UndoEntry
{
    juce::ValueTree state;
    int32_t slot = 0;
};

// Returns the stored "Slot" tree for a slot number, or an invalid tree.
using SlotGetter = std::function<juce::ValueTree (int)>;

void removeParamsWithIds (juce::ValueTree tree, const juce::StringArray& ids);
juce::ValueTree buildSlotTree (int n, const juce::ValueTree& initState, SlotGetter getSlot);
bool importSlotTree (int n, juce::ValueTree tree, juce::ValueTree& bank, SlotGetter getSlot);

class TavoAudioProcessor : public juce::AudioProcessor,
                           public juce::ChangeBroadcaster
{
public:
    TavoAudioProcessor();
    ~TavoAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // What setStateInformation does, saying whether the chunk was taken: false,
    // with nothing changed, for one it cannot read.
    bool restoreState (const void* data, int sizeInBytes);

    // Preset bank (message thread).
    int getCurrentSlot() const;
    void setCurrentSlot (int n);
    bool isSlotUsed (int n) const;
    juce::String getSlotName (int n) const;
    void renameSlot (int n, const juce::String& name);
    juce::ValueTree getSlot (int n) const;
    void loadSlot (int n);
    void saveCurrentToSlot (int n);
    bool isDirty();
    void captureCleanBaseline();

    // Preset files and clipboard text (message thread).
    bool importBankFromFile (const juce::File& file);
    bool exportBankToFile (const juce::File& file);
    bool importSlotFromFile (int n, const juce::File& file);
    bool exportSlotToFile (int n, const juce::File& file);
    juce::String copySlotAsText (int n);
    bool pasteSlotFromText (int n, const juce::String& text);

    // Undo and redo (message thread).
    void pushUndoSnapshot();
    void undo();
    void redo();
    void refreshAllParameters();

    // One action of the user's, which may move several parameters, each in a
    // change gesture of its own (a drag of two values, a reset of a channel):
    // while one lives, the gestures begun on the message thread make one undo
    // record between them, the first one's, so that one undo takes the whole
    // action back. Actions nest; the outermost one counts. Gestures begun on
    // other threads record as ever. Message thread; a null processor makes
    // an action that does nothing.
    class UserAction
    {
    public:
        explicit UserAction (TavoAudioProcessor*) noexcept;
        ~UserAction();

    private:
        TavoAudioProcessor* processor;

        JUCE_DECLARE_NON_COPYABLE (UserAction)
    };

    // True while the parameter state is being replaced as a whole (a preset
    // load, a state restore, undo or redo), on whichever thread does it. A
    // parameter listener called meanwhile hears that replacement, not an edit.
    bool isReplacingState() const noexcept { return stateReplacements.load() > 0; }

    struct GestureListener : public juce::AudioProcessorParameter::Listener
    {
        explicit GestureListener (TavoAudioProcessor& o) : owner (o) {}
        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

        TavoAudioProcessor& owner;
    };

    juce::AudioProcessorValueTreeState apvts;
    SpectrumAnalyser inputAnalyser;
    SpectrumAnalyser outputAnalyser;

private:
    bool suppressUndo = false;

    // The user's actions open now (message thread), and whether the
    // outermost one has made its record yet.
    int userActionDepth = 0;
    bool userActionRecorded = false;
    OutFilterStage outStage;
    juce::ValueTree presetBank;
    juce::ValueTree initState;
    juce::ValueTree cleanBaseline;

public:
    std::deque<UndoEntry> undoStack;
    std::deque<UndoEntry> redoStack;

private:
    std::unique_ptr<GestureListener> gestureListener;
    StageParameters stageParameters;

    // Lock order (deadlock-free by construction):
    //  - bankLock is a leaf: while holding it the processor only reads or edits
    //    its own trees (presetBank, stateShape), which have no listeners; it never
    //    calls into apvts, a parameter, the host or the message queue.
    //  - apvts's lock is taken only inside copyState and replaceState, never while
    //    bankLock is held. replaceState notifies the parameters (their listener
    //    locks) under apvts's lock, so a gesture callback, which runs under a
    //    parameter's listener lock, must not take apvts's lock: it snapshots the
    //    state from the parameters' atomic values and stateShape instead.
    //  - alive->lock is taken only at the top of posted work and by the
    //    destructor; posted work may take the locks above, nothing takes it
    //    while holding them.
    // The audio thread takes none of them.
    mutable juce::CriticalSection bankLock;

    // Replacements in progress, on any threads.
    std::atomic<int> stateReplacements { 0 };

    // The parameter state's layout as last installed (properties, children,
    // values at that moment), guarded by bankLock; the gesture snapshot fills
    // in the live values. Invalid until the first replacement: initState then.
    juce::ValueTree stateShape;

    // The parameters in the order apvts keeps them (by id), which is the order
    // in which it appends PARAMs for those a state lacks.
    std::vector<juce::RangedAudioParameter*> parametersInStateOrder;

    juce::ValueTree findSlot (int n) const;              // bankLock held
    juce::StringArray parameterIds() const;
    SlotGetter slotGetter() const;
    void setCurrentSlotProperty (int n);
    bool importSlotXml (int n, const juce::XmlElement* xml);
    // These two copy what apvts does privately: see juce7/ParameterTreeState.cpp.
    void replaceParameterState (const juce::ValueTree& newState);
    juce::ValueTree snapshotParameterState() const;
    void recordUndo (juce::ValueTree state);
    void stepHistory (std::deque<UndoEntry>& from, std::deque<UndoEntry>& to);
    void recordGestureStart();

    // The bank or the current slot changed: the editor hears it through the
    // change message, the host as a state change without a parameter change.
    void bankChanged();

    // Posts the baseline capture; it does nothing once this processor is gone.
    void postCleanBaselineCapture();
    void postToMessageThread (std::function<void (TavoAudioProcessor&)> work);

    // Posted work holds the shared part; the processor clears the pointer
    // under the lock before any of its fields go, waiting for work that runs.
    struct Alive
    {
        juce::CriticalSection lock;
        TavoAudioProcessor* processor = nullptr;
    };

    struct AliveToken
    {
        explicit AliveToken (TavoAudioProcessor& p) : shared (std::make_shared<Alive>()) { shared->processor = &p; }
        ~AliveToken()
        {
            const juce::ScopedLock sl (shared->lock);
            shared->processor = nullptr;
        }

        std::shared_ptr<Alive> shared;
    };

    // Declared last so that it is destroyed first.
    AliveToken alive { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavoAudioProcessor)
};
