// processBlock cost per stereo frame: the counter "per_frame" is the time one
// stereo frame takes, block overhead included.

#include "engine/TavoAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// A processor at work: non-trivial band settings on both channels and a
// noise input that is copied in before every block, so the filters see the
// same signal every time instead of their own output.
struct Rig
{
    TavoAudioProcessor processor;
    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    explicit Rig (int frames) : input (2, frames), buffer (2, frames)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, frames);
        processor.prepareToPlay (sampleRate, frames);

        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                input.setSample (ch, i, random.nextFloat() - 0.5f);

        for (const char* suffix : { "A", "B" })
        {
            const juce::String s (suffix);
            set ("outHp" + s, 40.0f);
            set ("outLp" + s, 16000.0f);
            set ("outMidG" + s, 3.0f);
            set ("outMidF" + s, 1200.0f);
            set ("outBassTiltG" + s, 2.0f);
            set ("outTrebTiltG" + s, -1.5f);
        }
        set ("mix", 0.8f);
    }

    // Writes the raw value processBlock reads, as a host's parameter change would.
    void set (const juce::String& id, float value) { processor.apvts.getRawParameterValue (id)->store (value); }

    void setTaps (bool on)
    {
        processor.inputAnalyser.setEnabled (on);
        processor.outputAnalyser.setEnabled (on);
    }

    void runBlock()
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Stands in for the display, which takes every finished block, so the
    // taps do their full work (one 2048-sample hand-over per 2048 frames).
    void consumeTaps()
    {
        processor.inputAnalyser.nextBlockReady.store (false, std::memory_order_release);
        processor.outputAnalyser.nextBlockReady.store (false, std::memory_order_release);
    }
};

void reportPerFrame (benchmark::State& state, int frames)
{
    state.SetItemsProcessed (state.iterations() * frames);
    state.counters["per_frame"] = benchmark::Counter ((double) frames,
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

// Steady settings: args are frames per block, "X" mode, M/S, taps.
void processBlock (benchmark::State& state)
{
    const int frames = (int) state.range (0);
    Rig rig (frames);
    rig.set ("outEqModeXA", state.range (1) != 0 ? 1.0f : 0.0f);
    rig.set ("outEqModeXB", state.range (1) != 0 ? 1.0f : 0.0f);
    rig.set ("msMode", state.range (2) != 0 ? 1.0f : 0.0f);
    rig.setTaps (state.range (3) != 0);

    for (auto _ : state)
    {
        rig.runBlock();
        rig.consumeTaps();
    }

    reportPerFrame (state, frames);
}

BENCHMARK (processBlock)
    ->ArgNames ({ "frames", "modeX", "ms", "taps" })
    ->ArgsProduct ({ { 32, 64, 512, 2048 }, { 0, 1 }, { 0, 1 }, { 0, 1 } });

// Automation: args are frames per block and how many band parameters move
// every block (1: the channel A peak frequency; 22: all eleven band values of
// both channels), so each block redesigns the sections they feed.
void processBlockAutomated (benchmark::State& state)
{
    const int frames = (int) state.range (0);
    const bool all = state.range (1) > 1;
    Rig rig (frames);

    struct Moving
    {
        std::atomic<float>* value;
        float a, b;
    };

    std::vector<Moving> moving;
    const auto add = [&] (const juce::String& id, float a, float b)
    {
        moving.push_back ({ rig.processor.apvts.getRawParameterValue (id), a, b });
    };

    if (all)
    {
        for (const char* suffix : { "A", "B" })
        {
            const juce::String s (suffix);
            add ("outHp" + s, 40.0f, 45.0f);
            add ("outHpQ" + s, 0.707f, 0.8f);
            add ("outMidF" + s, 1000.0f, 1100.0f);
            add ("outMidG" + s, 3.0f, 3.5f);
            add ("outMidQ" + s, 0.7f, 0.8f);
            add ("outLp" + s, 16000.0f, 15000.0f);
            add ("outLpQ" + s, 0.707f, 0.8f);
            add ("outBassTiltF" + s, 250.0f, 260.0f);
            add ("outBassTiltG" + s, 2.0f, 2.5f);
            add ("outTrebTiltF" + s, 4000.0f, 4100.0f);
            add ("outTrebTiltG" + s, -1.5f, -2.0f);
        }
    }
    else
    {
        add ("outMidFA", 1000.0f, 1100.0f);
    }

    bool flip = false;
    for (auto _ : state)
    {
        flip = ! flip;
        for (auto& m : moving)
            m.value->store (flip ? m.a : m.b, std::memory_order_relaxed);
        rig.runBlock();
    }

    state.counters["moving"] = (double) moving.size();
    reportPerFrame (state, frames);
}

BENCHMARK (processBlockAutomated)
    ->ArgNames ({ "frames", "moving" })
    ->ArgsProduct ({ { 32, 64, 512, 2048 }, { 1, 22 } });
} // namespace
