// The processor skips redesigning sections whose inputs did not change. These
// tests hold it to the plain rule (every section redesigned from every
// parameter looked up by id, every block): each output sample must be
// bit-identical.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavo::test;

namespace
{
// Includes rates of 40 kHz and below, where the Nyquist guard moves design frequencies.
const float rates[] { 8000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f };

const char* const frequencyIds[] { "outHpA", "outMidFA", "outLpA", "outBassTiltFA", "outTrebTiltFA",
                                   "outHpB", "outMidFB", "outLpB", "outBassTiltFB", "outTrebTiltFB" };
const char* const passQIds[] { "outHpQA", "outLpQA", "outHpQB", "outLpQB" };
const char* const midQIds[] { "outMidQA", "outMidQB" };
const char* const gainIds[] { "outMidGA", "outBassTiltGA", "outTrebTiltGA", "outMidGB", "outBassTiltGB", "outTrebTiltGB" };
// Values near 0.5, negatives and values above 1 probe how each toggle reads a raw value.
const char* const toggleIds[] { "outEqModeXA", "outEqModeXB", "msMode" };
// Fractional, negative and out-of-range values probe the integer cast of the delta mode.
const char* const deltaIds[] { "outDeltaA", "outDeltaB" };

// Random parameter moves: in-range values, range ends, values far outside,
// infinities, NaN for the band values (which the chains clamp), one-ulp steps
// and long stretches without change.
class ParameterWalk
{
public:
    // Seeded, so each seed replays the same sequence of moves.
    ParameterWalk (juce::AudioProcessorValueTreeState& t, unsigned seed) : apvts (t), rng (seed) {}

    void step()
    {
        // In 30% of steps nothing changes. Otherwise this step draws a change chance between 0 and
        // 0.6, and each parameter changes with that chance.
        const float changeChance = chance (0.3f) ? 0.0f : uniform (0.0f, 0.6f);

        for (auto* id : frequencyIds)
            if (chance (changeChance))
                setRaw (apvts, id, band (20.0f, 20000.0f, true));
        for (auto* id : passQIds)
            if (chance (changeChance))
                setRaw (apvts, id, band (0.3f, 10.0f, false));
        for (auto* id : midQIds)
            if (chance (changeChance))
                setRaw (apvts, id, band (0.3f, 17.31f, false));
        for (auto* id : gainIds)
            if (chance (changeChance))
                setRaw (apvts, id, band (-12.0f, 12.0f, false));

        // Toggles and delta modes change at 0.3 of the step's rate.
        for (auto* id : toggleIds)
            if (chance (changeChance * 0.3f))
                setRaw (apvts, id, pick ({ 0.0f, 1.0f, 0.5f, 0.50001f, -1.0f, 3.0f }));
        for (auto* id : deltaIds)
            if (chance (changeChance * 0.3f))
                setRaw (apvts, id, pick ({ 0.0f, 1.0f, 2.0f, 2.9f, 3.0f, -1.0f, -0.5f }));
        // The mix values include -0.25 and 1.5, outside 0 to 1.
        if (chance (changeChance))
            setRaw (apvts, "mix", pick ({ 0.0f, 1.0f, 0.5f, uniform (0.0f, 1.0f), uniform (0.0f, 1.0f), -0.25f, 1.5f }));

        // Both pass frequencies move together, in either crossing order.
        if (chance (0.1f))
        {
            const char* ch = chance (0.5f) ? "A" : "B";
            const float low = band (20.0f, 20000.0f, true), high = band (20.0f, 20000.0f, true);
            // Each of the two picks is independent, so hp can end up above, below or equal to lp.
            setRaw (apvts, (juce::String ("outHp") + ch).toRawUTF8(), chance (0.5f) ? juce::jmax (low, high) : juce::jmin (low, high));
            setRaw (apvts, (juce::String ("outLp") + ch).toRawUTF8(), chance (0.5f) ? juce::jmin (low, high) : juce::jmax (low, high));
        }
    }

    float uniform (float a, float b) { return std::uniform_real_distribution<float> (a, b) (rng); }
    bool chance (float p) { return uniform (0.0f, 1.0f) < p; }
    int integer (int a, int b) { return std::uniform_int_distribution<int> (a, b) (rng); }

    float pick (std::initializer_list<float> values)
    {
        // The bounds are inclusive, so every listed value can be chosen.
        return values.begin()[integer (0, (int) values.size() - 1)];
    }

private:
    float band (float low, float high, bool logarithmic)
    {
        const float inf = std::numeric_limits<float>::infinity();

        // Of ten outcomes: one is a range end; one is an infinity, NaN or signed zero; one is far
        // out of range; one is a one-ulp step; six are fresh in-range values (log-spaced for
        // frequencies).
        switch (integer (0, 9))
        {
            case 0: return pick ({ low, high });
            case 1: return pick ({ -inf, inf, std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.0f });
            case 2: return pick ({ low - 1000.0f, high * 10.0f, -1.0e30f, 1.0e30f, low * 0.5f, high + 1.0f });
            // previous is shared by every id and starts at 1000. A step can therefore land beside
            // a value drawn for another band, and out of this band's range.
            case 3: return std::nextafter (previous, chance (0.5f) ? inf : -inf);
            default:
                previous = logarithmic ? low * std::pow (high / low, uniform (0.0f, 1.0f)) : uniform (low, high);
                return previous;
        }
    }

    juce::AudioProcessorValueTreeState& apvts;
    std::mt19937 rng;
    float previous = 1000.0f;
};

struct BitIdentity : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
};
} // namespace

TEST_F (BitIdentity, ProcessorMatchesRedesigningEverySectionEveryBlock)
{
    // Twelve seeds of 400 blocks each. Even seeds turn the analysers on, and output must still
    // match the reference, which has none.
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        TavoAudioProcessor processor;
        OutFilterStage reference;
        ParameterWalk walk (processor.apvts, seed);

        float rate = rates[seed % 8];
        processor.prepareToPlay (rate, 1024);
        reference.prepare (rate);

        if (seed % 2 == 0)
        {
            processor.inputAnalyser.setEnabled (true);
            processor.outputAnalyser.setEnabled (true);
        }

        for (int block = 0; block < 400; ++block)
        {
            walk.step();

            // Re-preparing, releasing and resetting happen on both sides, so their states stay in
            // step.
            if (walk.chance (0.03f))
            {
                rate = rates[walk.integer (0, 7)];
                processor.prepareToPlay (rate, 1024);
                reference.prepare (rate);
            }
            if (walk.chance (0.01f))
            {
                processor.releaseResources();
                reference.reset();
            }
            if (walk.chance (0.02f))
            {
                processor.reset();
                reference.reset();
            }

            // While bypassed, only the processor runs. The next blocks can match only if its
            // chains do not advance either.
            const bool bypassed = walk.chance (0.05f);
            setRaw (processor.apvts, "bypass", bypassed ? 1.0f : 0.0f);

            // One block in ten has 0 to 4 channels; one in twenty has 0 or 1 samples.
            const int channels = walk.chance (0.9f) ? 2 : walk.integer (0, 4);
            const int samples = walk.chance (0.05f) ? walk.integer (0, 1) : walk.integer (2, 700);
            // Noise is seeded per seed and block, so every block's input differs.
            const auto input = noiseBuffer (channels, samples, seed * 1000u + (unsigned) block);

            auto viaProcessor = input, viaReference = input;
            processBlock (processor, viaProcessor);
            if (! bypassed)
                reference.process (viaReference, processor.apvts);

            ASSERT_TRUE (sameBits (viaProcessor, viaReference)) << "seed " << seed << " block " << block << " rate " << rate;
        }
    }
}

TEST_F (BitIdentity, CachedStageMatchesAcrossCrossingOrdersAndModeSwitches)
{
    // owner supplies only the parameter tree. The cached stage reads through the bound parameters,
    // while the reference looks each value up by id.
    TavoAudioProcessor owner;
    auto& apvts = owner.apvts;
    StageParameters bound;
    bound.bind (apvts);

    OutFilterStage cached, reference;
    cached.prepare (44100.0);
    reference.prepare (44100.0);

    // Scripted: {hp, lp, mode} per block for one channel, covering both
    // crossing orders, equal values, and a return to the previous settings.
    const struct { float hp, lp, modeX, midGain; } steps[] {
        { 20.0f, 20000.0f, 0.0f, 0.0f }, { 5000.0f, 1000.0f, 0.0f, 3.0f }, { 5000.0f, 1000.0f, 0.0f, 3.0f },
        { 200.0f, 1000.0f, 1.0f, 3.0f }, { 5000.0f, 1000.0f, 1.0f, -3.0f }, { 5000.0f, 6000.0f, 0.0f, -3.0f },
        { 7000.0f, 6000.0f, 0.0f, -3.0f }, { 6000.0f, 6000.0f, 0.0f, 0.0f }, { 20.0f, 20000.0f, 1.0f, 0.0f },
        { 20.0f, 20000.0f, 0.0f, 12.0f }, { 20000.0f, 20.0f, 0.0f, 12.0f }, { 20.0f, 20.0f, 0.0f, -12.0f },
    };

    // Three rounds replay the script, so earlier settings come back again. A is changed and
    // processed before B, so one block sees A updated and B still on the old step.
    for (int round = 0; round < 3; ++round)
        for (const auto& s : steps)
            for (const char* ch : { "A", "B" })
            {
                setRaw (apvts, (juce::String ("outHp") + ch).toRawUTF8(), s.hp);
                setRaw (apvts, (juce::String ("outLp") + ch).toRawUTF8(), s.lp);
                setRaw (apvts, (juce::String ("outEqModeX") + ch).toRawUTF8(), s.modeX);
                setRaw (apvts, (juce::String ("outMidG") + ch).toRawUTF8(), s.midGain);

                const auto input = noiseBuffer (2, 300, (unsigned) round);
                auto a = input, b = input;
                cached.process (a, bound);
                reference.process (b, apvts);
                ASSERT_TRUE (sameBits (a, b)) << "round " << round << " hp " << s.hp << " lp " << s.lp;
                // The pass frequencies held in the chains must agree too, not only the audio.
                ASSERT_EQ (cached.chainA.pass.hpFreq, reference.chainA.pass.hpFreq);
                ASSERT_EQ (cached.chainA.pass.lpFreq, reference.chainA.pass.lpFreq);
                ASSERT_EQ (cached.chainB.pass.lpFreq, reference.chainB.pass.lpFreq);
            }
}
