// The state chunk with a full bank (all 127 slots stored), the modified test
// the editor polls every 250 ms, and one undo record; the refusal of a hostile
// chunk, with the memory it takes.

#include "FullBank.h"
#include "PeakMemory.h"
#include "StateChunkText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

using tavo::test::makeChunk;
using tavo::test::sixteenMebibytesOf;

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

// Restores a chunk that must be refused, measuring the memory it takes.
void refuse (benchmark::State& state, const juce::MemoryBlock& chunk)
{
    TavoAudioProcessor processor;
    double peak = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        PeakMemory memory;
        state.ResumeTiming();

        if (processor.restoreState (chunk.getData(), (int) chunk.getSize()))
            state.SkipWithError ("taken");

        state.PauseTiming();
        peak = std::max (peak, memory.growthInMiB());
        state.ResumeTiming();
    }

    state.counters["inputMiB"] = (double) chunk.getSize() / (1 << 20);
    state.counters["peakMiB"] = peak;
}

void BM_RefuseCountlessTinyElements (benchmark::State& state)
{
    refuse (state, makeChunk (sixteenMebibytesOf ("<a/>", state.range (0) != 0)));
}

// Elements of so many attributes each (256 is as many as one may carry).
void BM_RefuseCountlessAttributes (benchmark::State& state)
{
    std::string element = "<a";

    for (int i = 0; i < (int) state.range (0); ++i)
        element += " x" + std::to_string (i) + "=\"\"";

    refuse (state, makeChunk (sixteenMebibytesOf (element + "/>", true)));
}

// The largest bank the limits let in: 127 slots of 1024 elements and 2048
// attributes each, restored and written.
void BM_SetStateInformationBankAtTheElementLimits (benchmark::State& state)
{
    std::string text = "<TavoState><PresetBank>";

    for (int n = 1; n <= 127; ++n)
    {
        text += "<Slot index=\"" + std::to_string (n) + "\" name=\"x\"><TavoState s0=\"\" s1=\"\"><PARAM id=\"mix\" value=\"0.5\"/>";
        for (int i = 0; i < 1021; ++i)
            text += "<e p=\"\" q=\"\"/>";
        text += "</TavoState></Slot>";
    }

    const auto chunk = makeChunk (text + "</PresetBank></TavoState>");
    TavoAudioProcessor processor;
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        if (! processor.restoreState (chunk.getData(), (int) chunk.getSize()))
            state.SkipWithError ("refused");

        processor.getStateInformation (saved);

        state.PauseTiming();
        drainMessages();
        state.ResumeTiming();
    }

    state.counters["inputMiB"] = (double) chunk.getSize() / (1 << 20);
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
BENCHMARK (BM_RefuseCountlessTinyElements)->Arg (0)->Arg (1)->ArgName ("inBank")->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefuseCountlessAttributes)->Arg (16)->Arg (256)->ArgName ("perElement")->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SetStateInformationBankAtTheElementLimits)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IsDirty)->Arg (0)->Arg (1)->ArgName ("modified")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PushUndoSnapshot)->Unit (benchmark::kMicrosecond);
