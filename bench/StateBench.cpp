// The state chunk with a full bank (all 127 slots stored), the modified test
// the editor polls every 250 ms, and one undo record.

#include "engine/TavoAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

void set (TavoAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Every slot stored with its own values and a name, every parameter moved.
std::unique_ptr<TavoAudioProcessor> makeFullProcessor()
{
    auto processor = std::make_unique<TavoAudioProcessor>();

    for (int n = 1; n <= 127; ++n)
    {
        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost (std::fmod ((float) n * 0.37f + (float) parameter->getParameterIndex() * 0.11f, 1.0f));

        processor->saveCurrentToSlot (n);
        processor->renameSlot (n, "Preset number " + juce::String (n));
    }

    processor->loadSlot (64);
    drainMessages();
    return processor;
}

void BM_GetStateInformationFullBank (benchmark::State& state)
{
    const auto processor = makeFullProcessor();
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        processor->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["bytes"] = (double) block.getSize();
}

void BM_SetStateInformationFullBank (benchmark::State& state)
{
    juce::MemoryBlock block;
    makeFullProcessor()->getStateInformation (block);
    TavoAudioProcessor processor;

    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());

        state.PauseTiming();
        drainMessages(); // the posted baseline capture belongs to the message thread, not the read
        state.ResumeTiming();
    }

}

void BM_IsDirty (benchmark::State& state)
{
    const auto processor = makeFullProcessor();

    if (state.range (0) != 0)
        set (*processor, "outLpB", 1234.0f);

    for (auto _ : state)
        benchmark::DoNotOptimize (processor->isDirty());
}

void BM_PushUndoSnapshot (benchmark::State& state)
{
    const auto processor = makeFullProcessor();

    for (auto _ : state)
        processor->pushUndoSnapshot();

    drainMessages();
}
} // namespace

BENCHMARK (BM_GetStateInformationFullBank)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SetStateInformationFullBank)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IsDirty)->Arg (0)->Arg (1)->ArgName ("modified")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PushUndoSnapshot)->Unit (benchmark::kMicrosecond);
