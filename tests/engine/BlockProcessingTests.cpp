/*
 * Drives the processor and its output filter stage block by block and compares the samples with
 * ChannelEqChain instances run by hand on the same input and parameters, mostly to the bit. The
 * fixture prepares one processor at 48 kHz with distinct, audible settings on chain A and chain B.
 * Tests that need a second processor copy those settings into it, so both start from identical
 * parameters. Each comparison relies on the hand chains seeing the same samples in the same order
 * as the processor, with their parameters refreshed after each processed block and before that
 * block's samples run through them.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace tavo::test;

namespace
{
// Two chains run by hand next to the processor, fed the same parameters.
struct HandChains
{
    // a follows chain A's parameter ids and b follows chain B's. Both start from the states a
    // fresh prepare leaves, so they track a freshly prepared processor only if every sample it
    // processed also passes through them.
    ChannelEqChain a, b;

    explicit HandChains (float rate)
    {
        a.prepare (rate);
        b.prepare (rate);
    }

    // The delta mode gets its own call because updateFromParameters leaves it alone. The
    // delta-on-mid test relies on this: its filteredMid must stay a plain filter while outDeltaA
    // is 1.
    void update (juce::AudioProcessorValueTreeState& apvts)
    {
        a.updateFromParameters (apvts, chainAIds);
        a.setDeltaMode ((int) raw (apvts, "outDeltaA"));
        b.updateFromParameters (apvts, chainBIds);
        b.setDeltaMode ((int) raw (apvts, "outDeltaB"));
    }
};

struct BlockProcessing : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
    juce::AudioProcessorValueTreeState& apvts = processor.apvts;

    void SetUp() override
    {
        // Chain A gets a high-pass, a +6 dB peak at 2 kHz and a low-pass. Chain B is switched to
        // tilt mode with opposite tilt gains, so a swap of channels or chains changes the output.
        processor.prepareToPlay (48000.0, 512);

        // Audible, different settings on both channels.
        setRaw (apvts, "outHpA", 80.0f);
        setRaw (apvts, "outMidGA", 6.0f);
        setRaw (apvts, "outMidFA", 2000.0f);
        setRaw (apvts, "outLpA", 9000.0f);
        setRaw (apvts, "outEqModeXB", 1.0f);
        setRaw (apvts, "outBassTiltGB", -4.0f);
        setRaw (apvts, "outTrebTiltGB", 5.0f);
    }
};

// Amplitude ratio of a 1 kHz sine after `blocks` of 512 samples.
double sineGain (TavoAudioProcessor& processor)
{
    // The first 30 of the 60 blocks let the filters settle, and only the last 30 are measured. 30
    // × 512 = 15360 samples at 48 samples per 1 kHz cycle is exactly 320 cycles, so the sine and
    // cosine correlations leave no cross terms.
    const int blockSize = 512, blocks = 60;
    const double freq = 1000.0, rate = 48000.0;
    juce::AudioBuffer<float> buffer (2, blockSize);
    double re = 0.0, im = 0.0;
    int measured = 0;

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase uses the absolute index b * blockSize + i, so the sine runs on without a
            // jump at block boundaries.
            const float x = (float) (0.25 * std::sin (2.0 * pi * freq * (b * blockSize + i) / rate));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }

        processBlock (processor, buffer);

        // Only channel 0 is correlated, so chain B's tilt settings never enter the result.
        if (b >= blocks - 30)
            for (int i = 0; i < blockSize; ++i, ++measured)
            {
                const double phase = 2.0 * pi * freq * (b * blockSize + i) / rate;
                re += buffer.getSample (0, i) * std::sin (phase);
                im += buffer.getSample (0, i) * std::cos (phase);
            }
    }

    // The amplitude at 1 kHz is 2·|re + j·im| / N, divided by the input amplitude. For an
    // unchanged signal, re ≈ 0.25 · N/2 and im ≈ 0, so 2 · 0.125N / N / 0.25 = 1.
    return 2.0 * std::sqrt (re * re + im * im) / measured / 0.25;
}
} // namespace

// A fresh processor per mix value keeps the zero-state hand chains aligned with it; the fixture's
// processor only supplies the settings.
TEST_F (BlockProcessing, LeftRightMixLaw)
{
    // h: the level compensation of the blend (1 - m) input + m filtered.
    const struct { float mix; double h; } cases[] {
        { 1.0f, 1.0 }, { 0.0f, 1.0 }, { 0.25f, 1.41254 }, { 0.75f, 1.41254 }, { 0.5f, 1.99526 }, { 0.1f, 1.14815 },
    };

    // h scales the whole blend. At 0.5 an unfiltered signal (f = x) leaves at 1.99526 times the
    // input, the +6 dB the next test names. At 0.25 and 0.75 the same 1.41254 appears, so the law
    // is symmetric about 0.5 and back to 1 at both ends.
    for (const auto& c : cases)
    {
        TavoAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        for (auto* id : { "outHpA", "outMidGA", "outMidFA", "outLpA", "outEqModeXB", "outBassTiltGB", "outTrebTiltGB" })
            setRaw (p.apvts, id, raw (apvts, id));
        setRaw (p.apvts, "mix", c.mix);

        HandChains hand (48000.0f);
        // The same 1024-sample buffer is processed four times, and the hand chains carry their
        // state across the passes just as the processor does.
        const auto input = noiseBuffer (2, 1024, 17);

        for (int block = 0; block < 4; ++block)
        {
            auto buffer = input;
            processBlock (p, buffer);
            hand.update (p.apvts);

            // The dry weight is 1 - mix, so at 0.25 the blend is 0.75 x + 0.25 f before h.
            const float m = c.mix, dry = 1.0f - c.mix;
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x[] { input.getSample (0, i), input.getSample (1, i) };
                const float f[] { hand.a.process (x[0]), hand.b.process (x[1]) };

                for (int ch = 0; ch < 2; ++ch)
                {
                    const float out = buffer.getSample (ch, i);

                    // The ends are exact: the filtered signal, or the input itself.
                    if (c.mix == 1.0f)
                    {
                        ASSERT_EQ (out, f[ch]);
                    }
                    else if (c.mix == 0.0f)
                    {
                        ASSERT_EQ (out, x[ch]);
                    }

                    const double blend = (double) dry * x[ch] + (double) f[ch] * m;
                    // The tolerance grows with both terms, 2e-5 relative plus 1e-7 absolute,
                    // against this double-precision reference. The exact end cases also fall
                    // through to this check, with h = 1.
                    ASSERT_NEAR (out, blend * c.h, 2.0e-5 * (std::abs (dry * x[ch]) + std::abs (f[ch] * m)) + 1.0e-7)
                        << "mix " << c.mix << " channel " << ch << " sample " << i;
                }
            }
        }
    }
}

TEST_F (BlockProcessing, MixHalfRaisesUnfilteredSignalsBySixDecibels)
{
    // Chain A's pass sections go back to their defaults, which leave 1 kHz within 0.001 dB of
    // unity (checked in the chain tests), so the measured gain comes from the mix law alone.
    for (auto* id : { "outHpA", "outMidGA", "outMidFA", "outLpA" })
        setRaw (apvts, id, apvts.getParameter (id)->convertFrom0to1 (apvts.getParameter (id)->getDefaultValue()));

    // These are the h values of the previous test, now measured on a running sine rather than per
    // sample.
    const struct { float mix; double gain; } cases[] { { 1.0f, 1.0 }, { 0.0f, 1.0 }, { 0.5f, 1.995 }, { 0.25f, 1.4125 } };

    for (const auto& c : cases)
    {
        setRaw (apvts, "mix", c.mix);
        // Clearing the states before each measurement keeps one mix value's tail out of the next.
        processor.releaseResources();
        EXPECT_NEAR (sineGain (processor), c.gain, 0.001) << c.mix;
    }
}

TEST_F (BlockProcessing, MidSideMix)
{
    setRaw (apvts, "msMode", 1.0f);

    // 0.99763 is half the 1.99526 used at mix 0.5 in the left/right test. The ends carry no weight
    // because they are compared exactly.
    const struct { float mix; double weight; } cases[] { { 1.0f, 0.0 }, { 0.0f, 0.0 }, { 0.5f, 0.99763 } };

    for (const auto& c : cases)
    {
        setRaw (apvts, "mix", c.mix);
        processor.releaseResources();
        HandChains hand (48000.0f);
        const auto input = noiseBuffer (2, 2048, 5);

        for (int block = 0; block < 3; ++block)
        {
            auto buffer = input;
            processBlock (processor, buffer);
            hand.update (apvts);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float l = input.getSample (0, i), r = input.getSample (1, i);
                // The hand chains get mid (l + r)/2 and side (l - r)/2, the encoding the MidSide
                // test checks. So a holds the filtered mid and b the filtered side.
                const float a = hand.a.process ((l + r) * 0.5f);
                const float b = hand.b.process ((l - r) * 0.5f);
                const float outL = buffer.getSample (0, i), outR = buffer.getSample (1, i);

                if (c.mix == 1.0f)
                {
                    // The filtered side alone, and its inverse.
                    ASSERT_EQ (outL, b);
                    ASSERT_EQ (outR, -b);
                }
                else if (c.mix == 0.0f)
                {
                    // Mono: the filtered mid on both sides.
                    ASSERT_EQ (outL, a);
                    ASSERT_EQ (outR, a);
                }
                else
                {
                    // Between the ends, the filtered parts are decoded as left = mid + side and
                    // right = mid - side, then scaled by the weight. Unlike left/right mode, the
                    // mix here moves between mid and side, not between input and filtered.
                    ASSERT_NEAR (outL, c.weight * (a + b), 1.0e-5 * (std::abs (a) + std::abs (b)) + 1.0e-7);
                    ASSERT_NEAR (outR, c.weight * (a - b), 1.0e-5 * (std::abs (a) + std::abs (b)) + 1.0e-7);
                }
            }
        }
    }
}

// With mix 0 only the mid reaches both outputs, as MidSideMix shows. Delta mode 1 on chain A
// should therefore make each channel the mid minus its filtered self.
TEST_F (BlockProcessing, MidSideWithDeltaOnTheMid)
{
    setRaw (apvts, "msMode", 1.0f);
    setRaw (apvts, "mix", 0.0f);
    setRaw (apvts, "outDeltaA", 1.0f);

    // filteredMid takes chain A's parameters but no delta mode, so it yields the plain filtered
    // mid to subtract.
    ChannelEqChain filteredMid;
    filteredMid.prepare (48000.0f);
    const auto input = noiseBuffer (2, 1024, 8);

    for (int block = 0; block < 3; ++block)
    {
        auto buffer = input;
        processBlock (processor, buffer);
        filteredMid.updateFromParameters (apvts, chainAIds);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float mid = (input.getSample (0, i) + input.getSample (1, i)) * 0.5f;
            const float delta = mid - filteredMid.process (mid);
            ASSERT_EQ (buffer.getSample (0, i), delta);
            ASSERT_EQ (buffer.getSample (1, i), delta);
        }
    }
}

TEST_F (BlockProcessing, BypassIsBitExactFeedsBothTapsAndFreezesTheChains)
{
    // The reference is never bypassed. Matching it before the bypass proves both hold identical
    // states, so a later difference could only come from the bypassed blocks.
    TavoAudioProcessor reference;
    reference.prepareToPlay (48000.0, 512);
    for (auto* id : { "outHpA", "outMidGA", "outMidFA", "outLpA", "outEqModeXB", "outBassTiltGB", "outTrebTiltGB" })
        setRaw (reference.apvts, id, raw (apvts, id));

    const auto first = noiseBuffer (2, 700, 1);
    auto a = first, b = first;
    processBlock (processor, a);
    processBlock (reference, b);
    ASSERT_TRUE (sameBits (a, b));

    processor.inputAnalyser.setEnabled (true);
    processor.outputAnalyser.setEnabled (true);
    setRaw (apvts, "bypass", 1.0f);

    // Exactly fftSize samples are fed, so each tap fills one analysis block, which nextBlockReady
    // then reports.
    const auto bypassed = noiseBuffer (2, SpectrumAnalyser::fftSize, 2);
    auto buffer = bypassed;
    processBlock (processor, buffer);
    EXPECT_TRUE (sameBits (buffer, bypassed));

    for (auto* tap : { &processor.inputAnalyser, &processor.outputAnalyser })
    {
        ASSERT_TRUE (tap->nextBlockReady.load());
        for (int i = 0; i < SpectrumAnalyser::fftSize; ++i)
        {
            // The sum is built in float, left then right, then halved, so it can equal the tap's
            // mono mix exactly.
            float sum = 0.0f;
            sum += bypassed.getSample (0, i);
            sum += bypassed.getSample (1, i);
            ASSERT_EQ (tap->fftData[i], sum * 0.5f) << i;
        }
    }

    // Settings changed while bypassed are not applied until the next processed
    // block, which continues from the states the bypass froze.
    setRaw (apvts, "outMidGA", -9.0f);
    // These bypassed blocks must leave the chain states untouched, because the reference skips
    // them entirely and still has to match bit for bit afterwards.
    for (int i = 0; i < 3; ++i)
    {
        buffer = noiseBuffer (2, 300, 40 + (unsigned) i);
        processBlock (processor, buffer);
    }

    setRaw (apvts, "bypass", 0.0f);
    setRaw (reference.apvts, "outMidGA", -9.0f);
    const auto second = noiseBuffer (2, 700, 3);
    a = second;
    b = second;
    processBlock (processor, a);
    processBlock (reference, b);
    EXPECT_TRUE (sameBits (a, b));
}

TEST_F (BlockProcessing, MonoBufferUsesChainAAndIgnoresMidSide)
{
    setRaw (apvts, "msMode", 1.0f);

    // The stage runs directly beside the processor, so the processor's one-channel path can be
    // checked against the stage.
    OutFilterStage stage;
    stage.prepare (48000.0);
    HandChains hand (48000.0f);
    const auto input = noiseBuffer (1, 512, 6);

    for (int block = 0; block < 3; ++block)
    {
        auto viaStage = input, viaProcessor = input;
        stage.process (viaStage, apvts);
        processBlock (processor, viaProcessor);
        hand.update (apvts);

        // The single channel runs through chain A even with msMode on, since there is no pair to
        // encode.
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (viaStage.getSample (0, i), hand.a.process (input.getSample (0, i)));

        EXPECT_TRUE (sameBits (viaStage, viaProcessor));
    }

    // Chain B's states stay exactly zero in all three checked sections, so it never processed a
    // sample.
    EXPECT_TRUE (stage.chainB.pass.highPass.s1 == 0.0 && stage.chainB.tilt.bassTilt.s1 == 0.0 && stage.chainB.dcBlock.s1 == 0.0);
}

TEST_F (BlockProcessing, ChannelsBeyondTheSecondLeaveAsTheyCame)
{
    TavoAudioProcessor stereo;
    stereo.prepareToPlay (48000.0, 512);
    for (auto* id : { "outHpA", "outMidGA", "outMidFA", "outLpA", "outEqModeXB", "outBassTiltGB", "outTrebTiltGB" })
        setRaw (stereo.apvts, id, raw (apvts, id));

    // Both processors carry their state from the left/right pass into the mid/side pass. They saw
    // identical samples on channels 0 and 1, so they still agree.
    for (float ms : { 0.0f, 1.0f })
    {
        setRaw (apvts, "msMode", ms);
        setRaw (stereo.apvts, "msMode", ms);

        const auto input = noiseBuffer (4, 600, 12);
        auto four = input;
        juce::AudioBuffer<float> two (2, 600);
        two.copyFrom (0, 0, input, 0, 0, 600);
        two.copyFrom (1, 0, input, 1, 0, 600);

        processBlock (processor, four);
        processBlock (stereo, two);

        EXPECT_TRUE (sameBits (four.getReadPointer (2), input.getReadPointer (2), 600));
        EXPECT_TRUE (sameBits (four.getReadPointer (3), input.getReadPointer (3), 600));
        EXPECT_TRUE (sameBits (four.getReadPointer (0), two.getReadPointer (0), 600));
        EXPECT_TRUE (sameBits (four.getReadPointer (1), two.getReadPointer (1), 600));
    }
}

TEST_F (BlockProcessing, EmptyBlocksStillUpdateTheChains)
{
    OutFilterStage stage;
    stage.prepare (48000.0);
    setRaw (apvts, "outLpA", 1000.0f);
    setRaw (apvts, "outDeltaA", 2.0f);
    setRaw (apvts, "outEqModeXB", 0.0f);

    // A buffer with no samples, and then one with no channels, must still pass the parameters into
    // the chains: the low-pass, delta mode 2 and mode X off.
    juce::AudioBuffer<float> empty (2, 0);
    stage.process (empty, apvts);
    EXPECT_EQ (stage.chainA.pass.lpFreq, 1000.0f);
    EXPECT_EQ (stage.chainA.deltaMode, 2);
    EXPECT_FALSE (stage.chainB.modeX);

    juce::AudioBuffer<float> none (0, 64);
    setRaw (apvts, "outLpA", 2000.0f);
    stage.process (none, apvts);
    EXPECT_EQ (stage.chainA.pass.lpFreq, 2000.0f);

    // In the processor the empty block's update is seen through the clamp
    // history: the low-pass it set holds the next block's high-pass down.
    TavoAudioProcessor withEmpty, without;
    for (auto* p : { &withEmpty, &without })
        p->prepareToPlay (48000.0, 512);

    // Only withEmpty sees the 1000 Hz low-pass before the real block; the other keeps its default
    // low-pass.
    setRaw (withEmpty.apvts, "outLpA", 1000.0f);
    juce::AudioBuffer<float> zero (2, 0);
    processBlock (withEmpty, zero);

    for (auto* p : { &withEmpty, &without })
    {
        setRaw (p->apvts, "outHpA", 5000.0f);
        setRaw (p->apvts, "outLpA", 1000.0f);
    }

    OutFilterStage expectWith, expectWithout;
    expectWith.prepare (48000.0);
    expectWithout.prepare (48000.0);
    // Setting the low-pass directly gives expectWith the same history the empty block left: a
    // previous low-pass of 1000 Hz.
    expectWith.chainA.setLpFreq (1000.0f);

    const auto input = noiseBuffer (2, 256, 30);
    auto a = input, b = input, c = input, d = input;
    processBlock (withEmpty, a);
    processBlock (without, b);
    expectWith.process (c, withEmpty.apvts);
    expectWithout.process (d, without.apvts);

    // For withEmpty, the new 5000 Hz high-pass is held at the previous low-pass of 1000. Without
    // the empty block, 5000 and 1000 cross in one block and the high-pass wins at 5000.
    EXPECT_EQ (expectWith.chainA.pass.hpFreq, 1000.0f);
    EXPECT_EQ (expectWithout.chainA.pass.hpFreq, 5000.0f);
    EXPECT_TRUE (sameBits (a, c));
    EXPECT_TRUE (sameBits (b, d));
    EXPECT_FALSE (sameBits (a, b));
}

// Each parameter lands in its own value of its own channel's chain, whether
// the stage looks the ids up or reads them resolved: every value below is
// distinct, so two ids swapped anywhere on the way show.
TEST_F (BlockProcessing, EveryParameterReachesItsOwnChainValue)
{
    using Get = float (*) (const ChannelEqChain&);
    // The mid frequency, gain and Q rows appear twice because one id sets the peak in both the
    // pass and the tilt section.
    const struct { const char* idA; const char* idB; float a, b; Get get; } cases[] {
        { "outHpA", "outHpB", 31.0f, 45.0f, [] (const ChannelEqChain& c) { return c.pass.hpFreq; } },
        { "outHpQA", "outHpQB", 1.5f, 1.25f, [] (const ChannelEqChain& c) { return c.pass.hpQ; } },
        { "outMidFA", "outMidFB", 1234.0f, 2345.0f, [] (const ChannelEqChain& c) { return c.pass.midFreq; } },
        { "outMidFA", "outMidFB", 1234.0f, 2345.0f, [] (const ChannelEqChain& c) { return c.tilt.midFreq; } },
        { "outMidGA", "outMidGB", 4.0f, -3.0f, [] (const ChannelEqChain& c) { return c.pass.midGain; } },
        { "outMidGA", "outMidGB", 4.0f, -3.0f, [] (const ChannelEqChain& c) { return c.tilt.midGain; } },
        { "outMidQA", "outMidQB", 3.5f, 4.5f, [] (const ChannelEqChain& c) { return c.pass.midQ; } },
        { "outMidQA", "outMidQB", 3.5f, 4.5f, [] (const ChannelEqChain& c) { return c.tilt.midQ; } },
        { "outLpA", "outLpB", 15000.0f, 12000.0f, [] (const ChannelEqChain& c) { return c.pass.lpFreq; } },
        { "outLpQA", "outLpQB", 2.5f, 2.25f, [] (const ChannelEqChain& c) { return c.pass.lpQ; } },
        { "outDeltaA", "outDeltaB", 1.0f, 2.0f, [] (const ChannelEqChain& c) { return (float) c.deltaMode; } },
        { "outBassTiltFA", "outBassTiltFB", 150.0f, 180.0f, [] (const ChannelEqChain& c) { return c.tilt.bassTiltFreq; } },
        { "outBassTiltGA", "outBassTiltGB", -5.0f, 2.0f, [] (const ChannelEqChain& c) { return c.tilt.bassTiltGain; } },
        { "outTrebTiltFA", "outTrebTiltFB", 6000.0f, 7000.0f, [] (const ChannelEqChain& c) { return c.tilt.trebTiltFreq; } },
        { "outTrebTiltGA", "outTrebTiltGB", 6.0f, -7.0f, [] (const ChannelEqChain& c) { return c.tilt.trebTiltGain; } },
        { "outEqModeXA", "outEqModeXB", 1.0f, 0.0f, [] (const ChannelEqChain& c) { return c.modeX ? 1.0f : 0.0f; } },
    };

    for (const auto& c : cases)
    {
        setRaw (apvts, c.idA, c.a);
        setRaw (apvts, c.idB, c.b);
    }

    // The same expectations must hold for lookup by id on each block and for a StageParameters
    // bound once to the tree.
    for (const bool resolved : { false, true })
    {
        OutFilterStage stage;
        stage.prepare (48000.0);
        StageParameters parameters;
        parameters.bind (apvts);

        auto buffer = noiseBuffer (2, 64, 7);
        if (resolved)
            stage.process (buffer, parameters);
        else
            stage.process (buffer, apvts);

        for (const auto& c : cases)
        {
            EXPECT_EQ (c.get (stage.chainA), c.a) << c.idA << (resolved ? ", resolved" : ", by id");
            EXPECT_EQ (c.get (stage.chainB), c.b) << c.idB << (resolved ? ", resolved" : ", by id");
        }
    }
}

TEST_F (BlockProcessing, PrepareKeepsStatesReleaseAndResetClearThem)
{
    OutFilterStage hand;
    hand.prepare (48000.0);
    const auto input = noiseBuffer (2, 512, 77);

    auto a = input, b = input;
    processBlock (processor, a);
    hand.process (b, apvts);
    ASSERT_TRUE (sameBits (a, b));

    // A new rate redesigns the sections on top of the old states.
    processor.prepareToPlay (96000.0, 256);
    hand.prepare (96000.0);
    EXPECT_EQ (hand.sampleRate, 96000.0f);
    // A nonzero high-pass state after the new prepare shows the states were kept, which is why the
    // next block still matches.
    EXPECT_NE (hand.chainA.pass.highPass.s1, 0.0);
    a = input;
    b = input;
    processBlock (processor, a);
    hand.process (b, apvts);
    EXPECT_TRUE (sameBits (a, b));

    // Release clears every state; the coefficients stay.
    const auto before = hand.chainA.pass.highPass;
    hand.reset();
    EXPECT_EQ (hand.chainA.pass.highPass.s1, 0.0);
    EXPECT_EQ (hand.chainB.dcBlock.s2, 0.0);
    EXPECT_EQ (hand.chainA.pass.highPass.a1, before.a1);

    // The host's reset (a transport jump) clears as much as a release: the
    // next block sounds as from a freshly prepared stage.
    for (const bool viaReset : { false, true })
    {
        SCOPED_TRACE (viaReset ? "reset" : "releaseResources");

        if (viaReset)
            processor.reset();
        else
            processor.releaseResources();

        // fresh is prepared at the current 96 kHz and never processed, and hand is reset on each
        // pass, so all three start this block from zeroed states.
        OutFilterStage fresh;
        fresh.prepare (96000.0);
        hand.reset();
        auto c = input;
        a = input;
        b = input;
        processBlock (processor, a);
        hand.process (b, apvts);
        fresh.process (c, apvts);
        EXPECT_TRUE (sameBits (a, b));
        EXPECT_TRUE (sameBits (a, c));
        // The states are nonzero again, so the next pass really has something to clear.
        EXPECT_NE (hand.chainA.pass.highPass.s1, 0.0);
    }
}

TEST (MidSide, EncodeAndDecode)
{
    // (0.75, -0.25) gives mid = (0.75 - 0.25)/2 = 0.25 and side = (0.75 + 0.25)/2 = 0.5. All four
    // values are exact in binary, so the round trip can be compared exactly.
    const auto ms = encodeMidSide (0.75f, -0.25f);
    EXPECT_EQ (ms.mid, 0.25f);
    EXPECT_EQ (ms.side, 0.5f);

    const auto lr = decodeMidSide (ms.mid, ms.side);
    EXPECT_EQ (lr.left, 0.75f);
    EXPECT_EQ (lr.right, -0.25f);
}
