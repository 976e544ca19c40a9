#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace tavo::test;

namespace
{
const float rates[] { 8000.0f, 22050.0f, 32000.0f, 40000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f };

// Strictly inside the stability triangle: both poles inside the unit circle.
bool stable (const Biquad& s)
{
    return std::abs (s.a2) < 1.0 && std::abs (s.a1) < 1.0 + s.a2;
}

// What a held setting can do to a signal bounded by 1, starting from rest: at
// most the sum of the magnitudes of its impulse response. For the loudest
// shape (two Q-10 resonances in series, about 13 each, with the +12 dB bell
// beside them) that is about 230, doubled by the mix compensation and once
// more the input in delta mode: below 500. 1000 leaves room; an unstable
// section passes it within any run of this length.
//
// Jumps between settings are another matter: new coefficients act on the old
// states without smoothing, and a low resonant band at a high rate turns
// those states into a long ring of its own (thousands at 48 kHz, millions at
// 384 kHz). That is finite and decays; the tests below check exactly that.
constexpr float steadyBound = 1000.0f;

struct Extremes
{
    const char* id;
    float low, high;
};

const Extremes extremes[] {
    { "outHpA", 20.0f, 20000.0f }, { "outHpQA", 0.3f, 10.0f }, { "outMidFA", 20.0f, 20000.0f },
    { "outMidGA", -12.0f, 12.0f }, { "outMidQA", 0.3f, 17.31f }, { "outLpA", 20.0f, 20000.0f },
    { "outLpQA", 0.3f, 10.0f }, { "outDeltaA", 0.0f, 2.0f }, { "outBassTiltFA", 20.0f, 20000.0f },
    { "outBassTiltGA", -12.0f, 12.0f }, { "outTrebTiltFA", 20.0f, 20000.0f }, { "outTrebTiltGA", -12.0f, 12.0f },
    { "outEqModeXA", 0.0f, 1.0f },
    { "outHpB", 20.0f, 20000.0f }, { "outHpQB", 0.3f, 10.0f }, { "outMidFB", 20.0f, 20000.0f },
    { "outMidGB", -12.0f, 12.0f }, { "outMidQB", 0.3f, 17.31f }, { "outLpB", 20.0f, 20000.0f },
    { "outLpQB", 0.3f, 10.0f }, { "outDeltaB", 0.0f, 2.0f }, { "outBassTiltFB", 20.0f, 20000.0f },
    { "outBassTiltGB", -12.0f, 12.0f }, { "outTrebTiltFB", 20.0f, 20000.0f }, { "outTrebTiltGB", -12.0f, 12.0f },
    { "outEqModeXB", 0.0f, 1.0f },
    { "msMode", 0.0f, 1.0f }, { "mix", 0.0f, 1.0f },
};

struct Stability : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
};

// Runs `blocks` blocks of full-scale noise, calling `move` before each, and
// returns the largest output magnitude (or infinity on a non-finite sample).
template <typename Move>
float runNoise (TavoAudioProcessor& processor, int blocks, unsigned seed, Move&& move)
{
    float largest = 0.0f;

    for (int block = 0; block < blocks; ++block)
    {
        move (block);
        auto buffer = noiseBuffer (2, 512, seed + (unsigned) block);
        processBlock (processor, buffer);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float y = buffer.getSample (c, i);
                if (! std::isfinite (y))
                    return std::numeric_limits<float>::infinity();
                largest = juce::jmax (largest, std::abs (y));
            }
    }

    return largest;
}
} // namespace

TEST_F (Stability, EveryExtremeSettingDesignsStableSections)
{
    // All 2^11 combinations of the band ends of one chain, at every rate; both
    // paths are designed whatever the mode.
    for (float rate : rates)
    {
        int unstable = 0;

        for (int bits = 0; bits < (1 << 11); ++bits)
        {
            const auto end = [bits] (int i, float low, float high) { return (bits >> i) & 1 ? high : low; };
            const ChainValues v { end (0, 20.0f, 20000.0f), end (1, 0.3f, 10.0f), end (2, 20.0f, 20000.0f),
                                  end (3, -12.0f, 12.0f),   end (4, 0.3f, 17.31f), end (5, 20.0f, 20000.0f),
                                  end (6, 0.3f, 10.0f),     end (7, 20.0f, 20000.0f), end (8, -12.0f, 12.0f),
                                  end (9, 20.0f, 20000.0f), end (10, -12.0f, 12.0f), 0.0f };

            // Fresh and after the opposite corner, so both clamp histories are seen.
            for (bool afterOpposite : { false, true })
            {
                ChannelEqChain chain;
                chain.prepare (rate);
                if (afterOpposite)
                {
                    auto opposite = v;
                    std::swap (opposite.hpFreq, opposite.lpFreq);
                    chain.applyValues (opposite);
                }
                chain.applyValues (v);

                for (const Biquad* s : { &chain.pass.highPass, &chain.pass.mid, &chain.pass.lowPass, &chain.tilt.bassTilt,
                                         &chain.tilt.mid, &chain.tilt.trebTilt, &chain.dcBlock })
                    if (! stable (*s))
                        ++unstable;
            }
        }

        EXPECT_EQ (unstable, 0) << rate;
    }
}

TEST_F (Stability, ExtremeSettingsFromRestStayBelowTheSteadyBound)
{
    for (float rate : rates)
    {
        TavoAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        std::mt19937 rng ((unsigned) rate);

        // Every parameter at one of its ends, states cleared, held for eight blocks.
        const float largest = runNoise (processor, 800, 100, [&] (int block)
        {
            if (block % 8 != 0)
                return;
            for (const auto& e : extremes)
                setRaw (processor.apvts, e.id, (rng() & 1) ? e.high : e.low);
            processor.releaseResources();
        });

        EXPECT_LT (largest, steadyBound) << rate;
    }
}

TEST_F (Stability, JumpsAndSweepsStayFiniteAndSettle)
{
    for (float rate : rates)
    {
        TavoAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        std::mt19937 rng ((unsigned) rate + 1);
        std::uniform_real_distribution<float> u (0.0f, 1.0f);

        // Every parameter jumps between its ends every four blocks ...
        EXPECT_TRUE (std::isfinite (runNoise (processor, 400, 300, [&] (int block)
        {
            if (block % 4 == 0)
                for (const auto& e : extremes)
                    setRaw (processor.apvts, e.id, (rng() & 1) ? e.high : e.low);
        }))) << rate;

        // ... then moves through the host's whole range every block ...
        EXPECT_TRUE (std::isfinite (runNoise (processor, 400, 200, [&] (int)
        {
            for (auto* p : processor.getParameters())
                if (p != processor.getBypassParameter())
                    p->setValueNotifyingHost (u (rng));
        }))) << rate;

        // ... and the loudest setting, once held, rings out: after six seconds
        // the output is back under the steady bound.
        for (const auto& e : extremes)
            setRaw (processor.apvts, e.id, e.low);
        for (auto* id : { "outHpA", "outLpA", "outMidFA", "outHpB", "outLpB", "outMidFB" })
            setRaw (processor.apvts, id, 20.0f);
        for (auto* id : { "outHpQA", "outLpQA", "outHpQB", "outLpQB" })
            setRaw (processor.apvts, id, 10.0f);
        setRaw (processor.apvts, "outMidGA", 12.0f);
        setRaw (processor.apvts, "outMidGB", 12.0f);

        const int blocksPerSecond = (int) (rate / 512.0f);
        EXPECT_TRUE (std::isfinite (runNoise (processor, 5 * blocksPerSecond, 400, [] (int) {}))) << rate;
        EXPECT_LT (runNoise (processor, blocksPerSecond, 500, [] (int) {}), steadyBound) << rate;
    }
}

TEST_F (Stability, ResonancesHeldForLongStayBounded)
{
    // The loudest steady setting: both pass filters resonating at one
    // frequency with the bell on top, driven by a sine at that frequency.
    for (float rate : rates)
    {
        TavoAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        const float f = juce::jmin (1000.0f, rate * 0.2f);
        for (auto* id : { "outHpA", "outLpA", "outMidFA" })
            setRaw (processor.apvts, id, f);
        setRaw (processor.apvts, "outHpQA", 10.0f);
        setRaw (processor.apvts, "outLpQA", 10.0f);
        setRaw (processor.apvts, "outMidGA", 12.0f);
        setRaw (processor.apvts, "outMidQA", 17.31f);
        setRaw (processor.apvts, "outDeltaA", 1.0f);
        setRaw (processor.apvts, "mix", 0.5f);

        float largest = 0.0f;
        juce::AudioBuffer<float> buffer (2, 512);
        const int blocks = (int) (rate * 2.0f / 512.0f);

        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i)
            {
                const float x = (float) std::sin (2.0 * pi * f * (b * 512 + i) / rate);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            processBlock (processor, buffer);
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
                largest = juce::jmax (largest, std::abs (buffer.getSample (0, i)));
            }
        }

        // Large, as designed, but bounded.
        EXPECT_GT (largest, 50.0f) << rate;
        EXPECT_LT (largest, steadyBound) << rate;
    }
}
