#pragma once

#include "OutFilterStage.h"
#include "SpectrumAnalyser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>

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

    // Posts the baseline capture; it does nothing once this processor is gone.
    void postCleanBaselineCapture();

    JUCE_DECLARE_WEAK_REFERENCEABLE (TavoAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavoAudioProcessor)
};
