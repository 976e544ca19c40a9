/*
 * Checks one ChannelEqChain at the sample level: the pass and tilt paths, the dc block they share,
 * the delta output modes, the clamping in the setters and in applyValues, and which states
 * prepare, reset and a mode switch clear. Chains come from preparedChain and are set up through
 * setters or a ChainValues aggregate. Outputs are compared bit for bit with biquads designed here
 * by the same helpers, or measured in decibels with sine helpers.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavo::test;

namespace
{
// Each call returns a new copy, so tests edit fields such as hpFreq or modeX without touching one
// another. The peak frequency and Q here are the ones the mid-setter test passes to makePeak.
ChainValues defaultValues()
{
    return { 20.0f, 0.707f, 632.456f, 0.0f, 0.7f, 20000.0f, 0.707f, 250.0f, 0.0f, 4000.0f, 0.0f, 0.0f };
}

ChannelEqChain preparedChain (float rate = 48000.0f)
{
    ChannelEqChain chain;
    chain.prepare (rate);
    return chain;
}

// States are compared with exactly 0.0, the value reset and a mode switch leave behind.
bool statesZero (const Biquad& a, const Biquad& b, const Biquad& c)
{
    return a.s1 == 0.0 && a.s2 == 0.0 && b.s1 == 0.0 && b.s2 == 0.0 && c.s1 == 0.0 && c.s2 == 0.0;
}

bool passStatesZero (const ChannelEqChain& c) { return statesZero (c.pass.highPass, c.pass.mid, c.pass.lowPass); }
bool tiltStatesZero (const ChannelEqChain& c) { return statesZero (c.tilt.bassTilt, c.tilt.mid, c.tilt.trebTilt); }
} // namespace

TEST (ChannelEqChain, PeakBesideALowPassIsStillHeard)
{
    // A 1 kHz low-pass removes 15 kHz, but the peak's deviation is added
    // beside it: +12 dB at 15 kHz leaves about three times the input.
    auto chain = preparedChain();
    chain.setLpFreq (1000.0f);
    chain.setMidFreq (15000.0f);
    chain.setMidGain (12.0f);

    // expected is the chain's computed magnitude at 15 kHz, and heard measures the running chain,
    // so they agree only if process really adds the peak beside the low-pass.
    const double expected = toDb (std::abs (chainResponse (chain, 15000.0, 48000.0)));
    const double heard = measureGainDb ([&] (float x) { return chain.process (x); }, 15000.0, 48000.0);
    EXPECT_NEAR (heard, expected, 0.05);
    EXPECT_GT (heard, 9.0);

    // Without the peak the same low-pass leaves almost nothing.
    auto flat = preparedChain();
    flat.setLpFreq (1000.0f);
    EXPECT_LT (measureGainDb ([&] (float x) { return flat.process (x); }, 15000.0, 48000.0), -45.0);
}

TEST (ChannelEqChain, DefaultsInPassModeAreNotAnExactCopy)
{
    auto chain = preparedChain();
    chain.applyValues (defaultValues());

    const auto x = noise (256, 5);
    bool anyDifferent = false;
    for (float v : x)
        anyDifferent |= chain.process (v) != v;
    EXPECT_TRUE (anyDifferent);

    // The chain continues from the noise's states, and at 1 kHz it must sit within 0.001 dB of
    // unity.
    EXPECT_NEAR (measureGainDb ([&] (float v) { return chain.process (v); }, 1000.0, 48000.0), 0.0, 0.001);
}

TEST (ChannelEqChain, FlatTiltModeIsTheDcBlockAlone)
{
    auto chain = preparedChain();
    chain.setModeX (true);

    Biquad dc;
    makeDcBlock (dc, 48000.0f);

    // The reference runs in double and is rounded to float once, and the chain's output must match
    // that rounding exactly.
    for (float v : noise (512, 9))
        ASSERT_EQ (chain.process (v), (float) dc.process ((double) v));
}

TEST (ChannelEqChain, OutputModes)
{
    // Modes other than 1 and 2 behave as 0.
    const struct { int mode; int actsAs; } cases[] { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 0 }, { -1, 0 }, { 7, 0 } };

    // The mode is stored as given, even out of range; only its use falls back to plain filtering.
    for (const auto& c : cases)
    {
        auto filtered = preparedChain();
        auto chain = preparedChain();
        filtered.setModeX (true);
        chain.setModeX (true);
        chain.setDeltaMode (c.mode);
        EXPECT_EQ (chain.deltaMode, c.mode);

        for (float x : noise (512, 13))
        {
            const float d = filtered.process (x);
            // Mode 1 gives input minus filtered, mode 2 the filtered signal negated, and any other
            // value the filtered signal.
            const float expected = c.actsAs == 1 ? x - d : c.actsAs == 2 ? -d : d;
            ASSERT_EQ (chain.process (x), expected) << "mode " << c.mode;
        }
    }

    // Mode 1 of a flat tilt chain is what the 10 Hz block takes away: a DC
    // step shows up in the delta and decays.
    auto delta = preparedChain();
    delta.setModeX (true);
    delta.setDeltaMode (deltaDifference);
    // The dc block passes the start of a step, so 10 samples in the delta is near 0. After one
    // second at 48 kHz the DC is removed and the delta approaches the full 0.5.
    float early = 0.0f, late = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float y = delta.process (0.5f);
        if (i == 10) early = y;
        if (i == 47999) late = y;
    }
    EXPECT_LT (std::abs (early), 0.01f);
    EXPECT_GT (late, 0.49f);
}

TEST (ChannelEqChain, CrossingPassFrequenciesLetTheHighPassWin)
{
    const struct { float prevHp, prevLp, hp, lp, expectedHp, expectedLp; } cases[] {
        { 20.0f, 20000.0f, 5000.0f, 1000.0f, 5000.0f, 5000.0f },   // both move and cross in one block
        { 20.0f, 1000.0f, 5000.0f, 1000.0f, 1000.0f, 1000.0f },    // high-pass held by the previous low-pass
        { 3000.0f, 3000.0f, 100.0f, 50.0f, 100.0f, 100.0f },
        { 20.0f, 20000.0f, 30000.0f, 40000.0f, 20000.0f, 20000.0f },
        { 20.0f, 20000.0f, 5.0f, 10.0f, 20.0f, 20.0f },
        { 500.0f, 8000.0f, 600.0f, 7000.0f, 600.0f, 7000.0f },
    };

    // In the fourth case, 30000 and 40000 both clamp to 20000; in the fifth, 5 and 10 both clamp
    // to 20. In the third, a low-pass of 50 is below the new high-pass of 100 and is raised to it.
    // The last case does not cross and passes unchanged. The cached and uncached paths must agree
    // on every case.
    for (bool cached : { false, true })
        for (const auto& c : cases)
        {
            auto chain = preparedChain();
            auto values = defaultValues();
            const auto apply = [&]
            {
                if (cached)
                    chain.applyValuesCached (values);
                else
                    chain.applyValues (values);
            };

            values.hpFreq = c.prevHp;
            values.lpFreq = c.prevLp;
            apply();
            ASSERT_EQ (chain.pass.hpFreq, c.prevHp);
            ASSERT_EQ (chain.pass.lpFreq, c.prevLp);

            values.hpFreq = c.hp;
            values.lpFreq = c.lp;
            // Three identical applications must give one result, so the clamp settles instead of
            // moving the values further on each block.
            for (int block = 0; block < 3; ++block)
            {
                apply();
                EXPECT_EQ (chain.pass.hpFreq, c.expectedHp) << (cached ? "cached " : "") << c.hp << "/" << c.lp << " block " << block;
                EXPECT_EQ (chain.pass.lpFreq, c.expectedLp) << (cached ? "cached " : "") << c.hp << "/" << c.lp << " block " << block;
            }

            // The sections are designed from the clamped values.
            Biquad hp, lp;
            makeHighPassCoefficients (hp, c.expectedHp, 0.707f, 48000.0f);
            makeLowPassCoefficients (lp, c.expectedLp, 0.707f, 48000.0f);
            // Exact a1 equality shows the sections were redesigned from the clamped frequencies
            // with Q 0.707.
            EXPECT_EQ (chain.pass.highPass.a1, hp.a1);
            EXPECT_EQ (chain.pass.lowPass.a1, lp.a1);
        }
}

TEST (ChannelEqChain, SettersClampUpperThenLowerAndNaNEndsLow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    using Setter = void (ChannelEqChain::*) (float);
    using Getter = float (*) (const ChannelEqChain&);

    const struct { const char* name; Setter set; Getter get; float lower, upper; } cases[] {
        { "hpFreq", &ChannelEqChain::setHpFreq, [] (const ChannelEqChain& c) { return c.pass.hpFreq; }, 20.0f, 3000.0f },
        { "hpQ", &ChannelEqChain::setHpQ, [] (const ChannelEqChain& c) { return c.pass.hpQ; }, 0.3f, 10.0f },
        { "lpFreq", &ChannelEqChain::setLpFreq, [] (const ChannelEqChain& c) { return c.pass.lpFreq; }, 300.0f, 20000.0f },
        { "lpQ", &ChannelEqChain::setLpQ, [] (const ChannelEqChain& c) { return c.pass.lpQ; }, 0.3f, 10.0f },
        { "midFreq/pass", &ChannelEqChain::setMidFreq, [] (const ChannelEqChain& c) { return c.pass.midFreq; }, 20.0f, 20000.0f },
        { "midFreq/tilt", &ChannelEqChain::setMidFreq, [] (const ChannelEqChain& c) { return c.tilt.midFreq; }, 20.0f, 20000.0f },
        { "midGain/pass", &ChannelEqChain::setMidGain, [] (const ChannelEqChain& c) { return c.pass.midGain; }, -12.0f, 12.0f },
        { "midGain/tilt", &ChannelEqChain::setMidGain, [] (const ChannelEqChain& c) { return c.tilt.midGain; }, -12.0f, 12.0f },
        { "midQ/pass", &ChannelEqChain::setMidQ, [] (const ChannelEqChain& c) { return c.pass.midQ; }, 0.3f, 17.31f },
        { "midQ/tilt", &ChannelEqChain::setMidQ, [] (const ChannelEqChain& c) { return c.tilt.midQ; }, 0.3f, 17.31f },
        { "bassTiltFreq", &ChannelEqChain::setBassTiltFreq, [] (const ChannelEqChain& c) { return c.tilt.bassTiltFreq; }, 20.0f, 20000.0f },
        { "bassTiltGain", &ChannelEqChain::setBassTiltGain, [] (const ChannelEqChain& c) { return c.tilt.bassTiltGain; }, -12.0f, 12.0f },
        { "trebTiltFreq", &ChannelEqChain::setTrebTiltFreq, [] (const ChannelEqChain& c) { return c.tilt.trebTiltFreq; }, 20.0f, 20000.0f },
        { "trebTiltGain", &ChannelEqChain::setTrebTiltGain, [] (const ChannelEqChain& c) { return c.tilt.trebTiltGain; }, -12.0f, 12.0f },
    };

    // NaN lands on the lower bound, ±infinity and ±1e9 on the matching ends, and the midpoint
    // passes unchanged.
    for (const auto& c : cases)
    {
        const struct { float in, out; } values[] {
            { nan, c.lower }, { -inf, c.lower }, { -1.0e9f, c.lower }, { inf, c.upper }, { 1.0e9f, c.upper },
            { (c.lower + c.upper) * 0.5f, (c.lower + c.upper) * 0.5f },
        };

        for (const auto& v : values)
        {
            // The pass frequencies bound each other: 300 Hz to 3000 Hz here.
            auto chain = preparedChain();
            chain.setLpFreq (3000.0f);
            chain.setHpFreq (300.0f);

            (chain.*c.set) (v.in);
            EXPECT_EQ (c.get (chain), v.out) << c.name << " <- " << v.in;
        }
    }
}

TEST (ChannelEqChain, MidSettersRedesignBothPeaksAtTheirOwnRates)
{
    auto chain = preparedChain (48000.0f);
    // Re-preparing only the tilt section at 96 kHz gives the two peaks different rates, and
    // setMidGain must redesign each one at its own rate.
    chain.tilt.prepare (96000.0f);
    chain.setMidGain (9.0f);

    Biquad at48, at96;
    makePeak (at48, 632.456f, 9.0f, 0.7f, 48000.0f);
    makePeak (at96, 632.456f, 9.0f, 0.7f, 96000.0f);
    // Exact b0 equality requires the same design formula as makePeak.
    EXPECT_EQ (chain.pass.mid.b0, at48.b0);
    EXPECT_EQ (chain.tilt.mid.b0, at96.b0);
}

TEST (ChannelEqChain, SwitchingModeClearsThePathBeingLeft)
{
    auto chain = preparedChain();
    auto values = defaultValues();
    values.midGain = 6.0f;
    values.bassTiltGain = 4.0f;
    values.trebTiltGain = -3.0f;
    chain.applyValues (values);

    const auto x = noise (300, 21);
    for (float v : x)
        chain.process (v);

    // In pass mode only the pass sections run: their states fill while the tilt states stay zero.
    ASSERT_FALSE (passStatesZero (chain));
    ASSERT_TRUE (tiltStatesZero (chain));
    const Biquad dcBefore = chain.dcBlock;

    // Setting the same mode again changes nothing.
    chain.setModeX (false);
    EXPECT_FALSE (passStatesZero (chain));

    chain.setModeX (true);
    EXPECT_TRUE (chain.modeX);
    EXPECT_TRUE (passStatesZero (chain));
    // The dc block keeps its state across the switch, so only the path being left is silenced.
    EXPECT_EQ (chain.dcBlock.s1, dcBefore.s1);
    EXPECT_EQ (chain.dcBlock.s2, dcBefore.s2);

    // The tilt path starts from silence: its first output sample is the
    // entry sample through zero-state sections, then the dc block's state.
    auto zeroTilt = chain.tilt;
    const float first = chain.process (x[0]);
    float y = (float) zeroTilt.bassTilt.process ((double) x[0]);
    y = (float) zeroTilt.mid.process ((double) y);
    y = (float) zeroTilt.trebTilt.process ((double) y);
    Biquad dc = dcBefore;
    EXPECT_EQ (first, (float) dc.process ((double) y));

    for (float v : x)
        chain.process (v);
    ASSERT_FALSE (tiltStatesZero (chain));
    const Biquad dcInX = chain.dcBlock;

    chain.setModeX (false);
    // Returning to pass mode clears the tilt states just left. The pass states are still the zeros
    // from the earlier switch.
    EXPECT_TRUE (tiltStatesZero (chain));
    EXPECT_TRUE (passStatesZero (chain));
    EXPECT_EQ (chain.dcBlock.s1, dcInX.s1);
    EXPECT_EQ (chain.dcBlock.s2, dcInX.s2);
}

TEST (ChannelEqChain, ModeParameterSwitchesAboveOneHalf)
{
    // The switch is strict: 0.5 stays in pass mode and 0.51 selects tilt mode.
    const struct { float value; bool modeX; } cases[] { { 0.0f, false }, { 0.5f, false }, { 0.51f, true }, { 1.0f, true } };

    for (const auto& c : cases)
    {
        auto chain = preparedChain();
        auto values = defaultValues();
        values.modeX = c.value;
        chain.applyValues (values);
        EXPECT_EQ (chain.modeX, c.modeX) << c.value;
    }
}

TEST (ChannelEqChain, TiltGainsAddUpAcrossBothPivots)
{
    // Bass gain g and treble gain t: g - t far below both pivots, t - g far above.
    const struct { float bass, treble; } cases[] { { 6.0f, 3.0f }, { -12.0f, 12.0f }, { 4.0f, 4.0f }, { 0.0f, 5.0f }, { -7.0f, 0.0f } };

    for (const auto& c : cases)
    {
        // At 96 kHz, 40 kHz is below the 48 kHz Nyquist limit and far above the 1 kHz and 2 kHz
        // pivots, while 50 Hz is far below both.
        auto chain = preparedChain (96000.0f);
        auto values = defaultValues();
        values.modeX = 1.0f;
        values.bassTiltFreq = 1000.0f;
        values.trebTiltFreq = 2000.0f;
        values.bassTiltGain = c.bass;
        values.trebTiltGain = c.treble;
        chain.applyValues (values);

        EXPECT_NEAR (toDb (std::abs (chainResponse (chain, 50.0, 96000.0))), c.bass - c.treble, 0.05) << c.bass << "/" << c.treble;
        EXPECT_NEAR (toDb (std::abs (chainResponse (chain, 40000.0, 96000.0))), c.treble - c.bass, 0.05) << c.bass << "/" << c.treble;
    }

    // And as a running signal.
    auto chain = preparedChain (96000.0f);
    auto values = defaultValues();
    values.modeX = 1.0f;
    values.bassTiltFreq = 1000.0f;
    values.trebTiltFreq = 2000.0f;
    values.bassTiltGain = 6.0f;
    values.trebTiltGain = -3.0f;
    chain.applyValues (values);
    // With bass 6 and treble -3, the gain is 6 - (-3) = 9 dB at 50 Hz and -3 - 6 = -9 dB at 40
    // kHz.
    EXPECT_NEAR (measureGainDb ([&] (float x) { return chain.process (x); }, 50.0, 96000.0), 9.0, 0.05);
    EXPECT_NEAR (measureGainDb ([&] (float x) { return chain.process (x); }, 40000.0, 96000.0), -9.0, 0.05);
}

TEST (ChannelEqChain, ResetClearsEveryStateAndPrepareKeepsThem)
{
    auto chain = preparedChain();
    auto values = defaultValues();
    values.midGain = 5.0f;
    chain.applyValues (values);
    for (float v : noise (100, 4))
        chain.process (v);

    const auto before = chain;
    // Preparing at a new rate redesigns the coefficients, seen in the dc block's b0, but keeps
    // every state.
    chain.prepare (96000.0f);
    EXPECT_EQ (chain.pass.highPass.s1, before.pass.highPass.s1);
    EXPECT_EQ (chain.pass.mid.s2, before.pass.mid.s2);
    EXPECT_EQ (chain.dcBlock.s1, before.dcBlock.s1);
    EXPECT_NE (chain.dcBlock.b0, before.dcBlock.b0);

    chain.reset();
    EXPECT_TRUE (passStatesZero (chain));
    EXPECT_TRUE (tiltStatesZero (chain));
    EXPECT_EQ (chain.dcBlock.s1, 0.0);
    EXPECT_EQ (chain.dcBlock.s2, 0.0);
    // Reset leaves the designed coefficients in place; only s1 and s2 go to zero.
    EXPECT_NE (chain.pass.highPass.a1, 0.0);
}
