// The state chunk with a full bank (all 127 slots stored), the modified test
// the editor polls every 250 ms, and one undo record.

#include "FullBank.h"

#include <benchmark/benchmark.h>

namespace
{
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

// Storing into a full bank, which measures the whole bank against its limits.
void BM_SaveCurrentToSlotFullBank (benchmark::State& state)
{
    const auto processor = makeFullProcessor();

    for (auto _ : state)
        processor->saveCurrentToSlot (64);

    drainMessages();
}

void BM_PasteSlotFullBank (benchmark::State& state)
{
    const auto processor = makeFullProcessor();
    const auto text = processor->copySlotAsText (10);

    for (auto _ : state)
        benchmark::DoNotOptimize (processor->pasteSlotFromText (64, text));

    drainMessages();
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
BENCHMARK (BM_SaveCurrentToSlotFullBank)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PasteSlotFullBank)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IsDirty)->Arg (0)->Arg (1)->ArgName ("modified")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PushUndoSnapshot)->Unit (benchmark::kMicrosecond);
