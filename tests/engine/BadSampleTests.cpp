// One non-finite or overflowing input sample: the block that carries it may
// come out spoiled, every later block must be finite, with the chains that
// took the sample starting again from silence and the others untouched.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavo::test;

namespace
{
constexpr int blockSize = 512;
constexpr int blocks = 8;

// A spike and whether the chains it reaches restart: one far beyond audio
// but harmless to the float range is filtered like any other sample.
struct Spike
{
    float value;
    bool clears;
};

const Spike spikes[] { { std::numeric_limits<float>::quiet_NaN(), true }, { std::numeric_limits<float>::infinity(), true },
                       { -std::numeric_limits<float>::infinity(), true }, { std::numeric_limits<float>::max(), true },
                       { -std::numeric_limits<float>::max(), true },      { 1.0e38f, true },
                       { 1.0e6f, false } };

// Resonant settings on both paths of both channels, with a mix that blends
// in the dry signal and raises the level, so that a large sample overflows
// the float narrowing somewhere along the chain.
void setAudible (juce::AudioProcessorValueTreeState& apvts)
{
    for (const juce::String ch : { "A", "B" })
    {
        const auto set = [&] (const char* id, float value) { setRaw (apvts, (id + ch).toRawUTF8(), value); };
        set ("outHp", 80.0f);
        set ("outHpQ", 4.0f);
        set ("outMidF", 2000.0f);
        set ("outMidG", 9.0f);
        set ("outMidQ", 3.0f);
        set ("outLp", 9000.0f);
        set ("outLpQ", 6.0f);
        set ("outBassTiltF", 200.0f);
        set ("outBassTiltG", 8.0f);
        set ("outTrebTiltF", 5000.0f);
        set ("outTrebTiltG", -6.0f);
    }
    setRaw (apvts, "mix", 0.7f);
}

// Both chains run sample by sample beside the processor, with the mix law
// written out; nothing in here clears a state unless the test says so.
struct HandStage
{
    ChannelEqChain a, b;

    HandStage()
    {
        a.prepare (48000.0f);
        b.prepare (48000.0f);
    }

    void process (juce::AudioBuffer<float>& buffer, juce::AudioProcessorValueTreeState& apvts)
    {
        a.updateFromParameters (apvts, chainAIds);
        a.setDeltaMode ((int) raw (apvts, "outDeltaA"));
        b.updateFromParameters (apvts, chainBIds);
        b.setDeltaMode ((int) raw (apvts, "outDeltaB"));

        const float m = raw (apvts, "mix"), dry = 1.0f - m;
        const float h = juce::Decibels::decibelsToGain (juce::jmin (dry, m) * 12.0f);
        const bool ms = raw (apvts, "msMode") > 0.5f;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float l = buffer.getSample (0, i), r = buffer.getSample (1, i);

            if (ms)
            {
                const auto in = encodeMidSide (l, r);
                const auto out = decodeMidSide (a.process (in.mid) * (dry * h), (h * m) * b.process (in.side));
                buffer.setSample (0, i, out.left);
                buffer.setSample (1, i, out.right);
            }
            else
            {
                buffer.setSample (0, i, (dry * l + a.process (l) * m) * h);
                buffer.setSample (1, i, (dry * r + b.process (r) * m) * h);
            }
        }
    }
};

bool allFinite (const juce::AudioBuffer<float>& buffer, int channel)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (! std::isfinite (buffer.getSample (channel, i)))
            return false;
    return true;
}

juce::AudioBuffer<float> block (const juce::AudioBuffer<float>& signal, int index)
{
    juce::AudioBuffer<float> out (signal.getNumChannels(), blockSize);
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        out.copyFrom (ch, 0, signal, ch, index * blockSize, blockSize);
    return out;
}

struct BadSample : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
};
} // namespace

TEST_F (BadSample, LaterBlocksAreFiniteAndTheHitChainsRestartFromSilence)
{
    struct Modes
    {
        float xA, xB;
    };

    // Both on the pass path, both on the tilt path, and one on each (which
    // runs the chains one after the other instead of side by side).
    const Modes modes[] { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };

    // The sample the filed fault used, the last sample of a block (whose
    // sections carry the whole spike into the next block) and a first one.
    const int positions[] { 1000, blockSize - 1, 2 * blockSize };

    const auto clean = noiseBuffer (2, blocks * blockSize, 21, 0.5f);

    for (const auto& spike : spikes)
        for (const auto& mode : modes)
            for (bool ms : { false, true })
                for (int channel : { 0, 1 })
                    for (int position : positions)
                    {
                        SCOPED_TRACE ("spike " + juce::String (spike.value) + (ms ? " M/S" : " L/R") + " modes "
                                      + juce::String (mode.xA) + "/" + juce::String (mode.xB) + " channel "
                                      + juce::String (channel) + " at " + juce::String (position));

                        TavoAudioProcessor processor;
                        processor.prepareToPlay (48000.0, blockSize);
                        auto& apvts = processor.apvts;
                        setAudible (apvts);
                        setRaw (apvts, "outEqModeXA", mode.xA);
                        setRaw (apvts, "outEqModeXB", mode.xB);
                        setRaw (apvts, "msMode", ms ? 1.0f : 0.0f);

                        auto spoiled = clean;
                        spoiled.setSample (channel, position, spike.value);
                        const int hitBlock = position / blockSize;

                        // The plain per-sample stage on the same input, and
                        // the hand-run chains on the input they should act as
                        // if they had seen: the clean one, with the hit chains
                        // cleared where the spoiled block ends.
                        OutFilterStage plain;
                        plain.prepare (48000.0);
                        HandStage expected;
                        const auto& expectedInput = spike.clears ? clean : spoiled;

                        for (int b = 0; b < blocks; ++b)
                        {
                            auto viaProcessor = block (spoiled, b);
                            auto viaPlain = viaProcessor;
                            auto viaExpected = block (expectedInput, b);
                            processBlock (processor, viaProcessor);
                            plain.process (viaPlain, apvts);
                            expected.process (viaExpected, apvts);

                            ASSERT_TRUE (sameBits (viaProcessor, viaPlain)) << "block " << b;

                            if (b == hitBlock && spike.clears)
                            {
                                if (ms || channel == 0)
                                    expected.a.reset();
                                if (ms || channel == 1)
                                    expected.b.reset();

                                // In L/R the other channel never sees the spike.
                                const int other = 1 - channel;
                                ASSERT_TRUE (ms || sameBits (viaProcessor.getReadPointer (other),
                                                             viaExpected.getReadPointer (other), blockSize));
                                continue;
                            }

                            ASSERT_TRUE (b <= hitBlock || (allFinite (viaProcessor, 0) && allFinite (viaProcessor, 1)))
                                << "block " << b;

                            ASSERT_TRUE (sameBits (viaProcessor, viaExpected)) << "block " << b;
                        }
                    }
}

TEST_F (BadSample, BypassModeSwitchesAndStateReloadAfterASpike)
{
    // What a user tries once the sound has gone: each is done over the two
    // blocks after the spoiled one; the block after that must be finite.
    struct Action
    {
        const char* name;
        std::function<void (TavoAudioProcessor&, int)> apply; // before each of the two blocks
    };

    juce::MemoryBlock savedState;

    const Action actions[] {
        { "bypass on and off", [] (TavoAudioProcessor& p, int step) { setRaw (p.apvts, "bypass", step == 0 ? 1.0f : 0.0f); } },
        { "P/X toggle", [] (TavoAudioProcessor& p, int)
          {
              for (auto* id : { "outEqModeXA", "outEqModeXB" })
                  setRaw (p.apvts, id, 1.0f - raw (p.apvts, id));
          } },
        { "M/S toggle", [] (TavoAudioProcessor& p, int) { setRaw (p.apvts, "msMode", 1.0f - raw (p.apvts, "msMode")); } },
        { "state reload", [&savedState] (TavoAudioProcessor& p, int step)
          {
              if (step == 0)
                  p.getStateInformation (savedState);
              else
                  p.setStateInformation (savedState.getData(), (int) savedState.getSize());
          } },
    };

    for (const auto& action : actions)
        for (float modeX : { 0.0f, 1.0f })
            for (float ms : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (juce::String (action.name) + (modeX > 0.5f ? " X" : " P") + (ms > 0.5f ? " M/S" : " L/R"));

                TavoAudioProcessor processor;
                processor.prepareToPlay (48000.0, blockSize);
                setAudible (processor.apvts);
                setRaw (processor.apvts, "outEqModeXA", modeX);
                setRaw (processor.apvts, "outEqModeXB", modeX);
                setRaw (processor.apvts, "msMode", ms);

                auto spoiled = noiseBuffer (2, blockSize, 3, 0.5f);
                spoiled.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
                processBlock (processor, spoiled);

                for (int step = 0; step < 2; ++step)
                {
                    action.apply (processor, step);

                    // A NaN that arrives while bypassed leaves exactly as it came.
                    const auto input = noiseBuffer (2, blockSize, 4 + (unsigned) step, 0.5f);
                    auto buffer = input;
                    const bool bypassed = raw (processor.apvts, "bypass") > 0.5f;
                    if (bypassed)
                        buffer.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());
                    const auto sent = buffer;
                    processBlock (processor, buffer);

                    if (bypassed)
                        EXPECT_TRUE (sameBits (buffer, sent));
                    else
                        EXPECT_TRUE (allFinite (buffer, 0) && allFinite (buffer, 1)) << "step " << step;
                }

                auto after = noiseBuffer (2, blockSize, 9, 0.5f);
                processBlock (processor, after);
                EXPECT_TRUE (allFinite (after, 0) && allFinite (after, 1));
            }
}
