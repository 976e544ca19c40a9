/*
 * Provides a gtest fixture that loads the plug-in module from the build path and sets up JUCE so a
 * processor can also run in-process, plus helpers for those tests. expectedParameters lists 29
 * parameters: 13 for channel A, the same 13 for channel B, then bypass, msMode and mix.
 * indexOfParameter and differences both use positions in that list. processDirectly uses a
 * Change's index directly as an index into the processor's getParameters().
 */
#pragma once

#include "ClapTestHost.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <random>
#include <string>

namespace tavo::test::clap
{
// Tavo.clap loaded from the build, plus this program's own JUCE for running
// the processor directly beside it.
struct ModuleTest : ::testing::Test
{
    // Declared first, so JUCE is initialised before the module and host members are constructed.
    juce::ScopedJuceInitialiser_GUI juceForDirectRuns;
    LoadedModule module { TAVO_CLAP_MODULE_PATH };
    TestHost host;

    // A failed load stops the test here with the module's error, so factory() dereferences only a
    // factory that was found.
    void SetUp() override { ASSERT_NE (module.factory(), nullptr) << module.error; }
    const PluginFactory& factory() const { return *module.factory(); }
};

// What the host should see for each parameter, in order.
struct ExpectedParameter
{
    juce::String id;
    juce::String name;
    double minValue, maxValue, defaultValue;
    bool stepped;
};

inline std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> list;

    // The A entries come first, then the B entries, and the channel is appended to each one. For
    // example, "outMidG" becomes id "outMidGA" with name "Mid Gain A" at index 3, and "outMidGB"
    // sits at index 16.
    for (const juce::String channel : { "A", "B" })
    {
        const auto add = [&] (const char* id, const char* name, double lo, double hi, double def, bool stepped)
        {
            list.push_back ({ juce::String (id) + channel, juce::String (name) + " " + channel, lo, hi, def, stepped });
        };

        add ("outHp", "HP Freq", 20, 20000, 20, false);
        add ("outHpQ", "HP Q", 0.3, 10, 0.707, false);
        add ("outMidF", "Mid Freq", 20, 20000, 632.456, false);
        add ("outMidG", "Mid Gain", -12, 12, 0, false);
        add ("outMidQ", "Mid Q", 0.3, 17.31, 0.7, false);
        add ("outLp", "LP Freq", 20, 20000, 20000, false);
        add ("outLpQ", "LP Q", 0.3, 10, 0.707, false);
        add ("outDelta", "Delta", 0, 2, 0, true);
        add ("outBassTiltF", "Bass Tilt Freq", 20, 20000, 250, false);
        add ("outBassTiltG", "Bass Tilt Gain", -12, 12, 0, false);
        add ("outTrebTiltF", "Treb Tilt Freq", 20, 20000, 4000, false);
        add ("outTrebTiltG", "Treb Tilt Gain", -12, 12, 0, false);
        add ("outEqModeX", "EQ Mode X", 0, 1, 0, true);
    }

    list.push_back ({ "bypass", "Bypass", 0, 1, 0, true });
    list.push_back ({ "msMode", "M/S Mode", 0, 1, 0, true });
    list.push_back ({ "mix", "Mix", 0, 1, 1, false });
    return list;
}

// The values that differ, for the failure messages.
inline std::string differences (const std::vector<double>& actual, const std::vector<double>& expected)
{
    const auto parameters = expectedParameters();
    std::string text;
    // Compares only up to the shortest of the three lengths, so entries past that point are never
    // reported.
    for (size_t i = 0; i < actual.size() && i < expected.size() && i < parameters.size(); ++i)
        if (actual[i] != expected[i])
            text += parameters[i].id.toStdString() + " expected " + std::to_string (expected[i])
                  + " got " + std::to_string (actual[i]) + "; ";
    return text;
}

inline std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return { p, p + block.getSize() };
}

// Rebuilds the list on every call and searches it in order; returns -1 when no entry has that id.
inline int indexOfParameter (const juce::String& id)
{
    const auto list = expectedParameters();

    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return (int) i;

    return -1;
}

// A value change at a sample position, by parameter index.
struct Change
{
    uint32_t time;
    int index;
    double value;
};

// Runs the processor the way a host-driven wrapper should: the block split at
// each change, the change applied as the host's value between the pieces.
inline void processDirectly (juce::AudioProcessor& processor, float* const* io, uint32_t frames,
                             const std::vector<Change>& changes)
{
    juce::MidiBuffer midi;
    uint32_t position = 0;

    // Processes io in place from position up to end through an AudioBuffer that refers to io at
    // that offset, then moves position forward. A range that is empty or goes backwards is
    // skipped.
    const auto render = [&] (uint32_t end)
    {
        if (end <= position)
            return;

        juce::AudioBuffer<float> piece (io, 2, (int) position, (int) (end - position));
        processor.processBlock (piece, midi);
        position = end;
    };

    for (const auto& c : changes)
    {
        // With changes at 100 and 300 in a 512-frame block, this renders 0–100, applies the first,
        // renders 100–300, applies the second, and the final render does 300–512. Times past
        // frames are clamped, so those changes apply after the whole block.
        render (std::min (c.time, frames));
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[c.index]);
        // The value is given in the parameter's own units and converted to 0..1 through its range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) c.value));
    }

    render (frames);
}

// Stereo test signal: two sines under noise, the same for every seed.
inline std::vector<std::vector<float>> testSignal (uint32_t frames, double sampleRate, unsigned seed)
{
    // A fixed seed gives identical noise on every call with that seed. The left channel is a 110
    // Hz sine and the right a 3700 Hz sine, each at 0.4 plus noise of up to ±0.3.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
    std::vector<std::vector<float>> signal (2, std::vector<float> (frames));

    for (uint32_t i = 0; i < frames; ++i)
    {
        const auto t = (double) i / sampleRate;
        signal[0][i] = 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) + noise (rng);
        signal[1][i] = 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 3700.0 * t) + noise (rng);
    }

    return signal;
}
} // namespace tavo::test::clap
