/*
 * Checks the section designs (tilt, peak, high- and low-pass, DC block) two ways: against their
 * expected magnitude responses, and bit for bit against the step-by-step formulas in the reference
 * namespace below. The small helpers build a section and run one design on it. magnitudeDb,
 * measureGainDb, toDb and noise come from the shared test support. The tests also fix what a
 * design must leave alone: the state fields s1 and s2. clear must zero that state and keep the
 * coefficients. For rates of 40 kHz and below, the Nyquist guard holds design frequencies at 0.45
 * of the rate.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavo::test;

namespace
{
// One point on a response: the gain the section is designed with, the frequency to measure at, the
// dB expected there and the allowed error.
struct ResponseCase
{
    float gainDb;
    double freq;
    double expectedDb;
    double tolerance;
};

// Each call returns its own section by value, so no case sees another case's coefficients or
// state.
Biquad tiltSection (float freq, float gainDb, float rate)
{
    Biquad s;
    makeTilt (s, freq, gainDb, rate);
    return s;
}

Biquad peakSection (float freq, float gainDb, float q, float rate)
{
    Biquad s;
    makePeak (s, freq, gainDb, q, rate);
    return s;
}
} // namespace

TEST (TiltDesign, TiltsAboutItsPivot)
{
    // +6 dB at 250 Hz and 48 kHz, and its mirror image.
    const ResponseCase cases[] {
        { 6.0f, 1.0, 6.0, 0.005 },    { 6.0f, 50.0, 5.97, 0.005 },   { 6.0f, 250.0, 0.0, 1e-9 },
        { 6.0f, 1000.0, -5.94, 0.005 }, { 6.0f, 5000.0, -6.0, 0.05 }, { 6.0f, 10000.0, -6.0, 0.05 },
        { 6.0f, 23999.0, -6.0, 0.05 },
        { -6.0f, 1.0, -6.0, 0.005 },  { -6.0f, 50.0, -5.97, 0.005 }, { -6.0f, 250.0, 0.0, 1e-9 },
        { -6.0f, 1000.0, 5.94, 0.005 }, { -6.0f, 5000.0, 6.0, 0.05 }, { -6.0f, 23999.0, 6.0, 0.05 },
    };

    // At a 250 Hz pivot the tilt gives +gain toward DC, exactly 0 dB at the pivot and -gain toward
    // Nyquist. Near Nyquist the tolerance widens to 0.05 dB.
    for (const auto& c : cases)
    {
        const auto s = tiltSection (250.0f, c.gainDb, 48000.0f);
        EXPECT_NEAR (magnitudeDb (s, c.freq, 48000.0), c.expectedDb, c.tolerance)
            << "gain " << c.gainDb << " at " << c.freq << " Hz";
    }

    // The full tilt reaches +-gain at DC and at Nyquist.
    const auto s = tiltSection (250.0f, 6.0f, 48000.0f);
    // With a0 normalised to 1, z = 1 gives the DC gain (b0+b1+b2)/(1+a1+a2). The next line puts z
    // = -1 for Nyquist, which flips the signs of b1 and a1.
    EXPECT_NEAR (toDb (std::abs ((s.b0 + s.b1 + s.b2) / (1.0 + s.a1 + s.a2))), 6.0, 1e-9);
    EXPECT_NEAR (toDb (std::abs ((s.b0 - s.b1 + s.b2) / (1.0 - s.a1 + s.a2))), -6.0, 1e-9);
}

TEST (TiltDesign, GainsBelowOneHundredthOfADecibelGiveAnExactIdentity)
{
    // The cut is |gain| < 0.01 dB: 0.0099 still gives the identity, while 0.01 and -0.01 do not.
    const struct { float gainDb; bool identity; } cases[] {
        { 0.0f, true }, { 0.005f, true }, { -0.009f, true }, { 0.0099f, true },
        { 0.01f, false }, { -0.01f, false }, { 0.02f, false },
    };

    for (const auto& c : cases)
    {
        // Starts from nonzero coefficients and state (3 and 4). So the identity must actually be
        // written, and the state can be checked as untouched.
        Biquad s { 0.5, 0.25, 0.125, -0.5, 0.25, 3.0, 4.0 };
        makeTilt (s, 250.0f, c.gainDb, 48000.0f);

        const bool isIdentity = s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0 && s.a1 == 0.0 && s.a2 == 0.0;
        EXPECT_EQ (isIdentity, c.identity) << "gain " << c.gainDb;

        // Designs never touch the state.
        EXPECT_EQ (s.s1, 3.0);
        EXPECT_EQ (s.s2, 4.0);

        if (! c.identity)
        {
            // Away from the identity band, a 250 Hz tilt already gives its full gain at 1 Hz, to
            // within 1e-4 dB.
            EXPECT_NEAR (magnitudeDb (s, 1.0, 48000.0), c.gainDb, 1e-4);
        }
    }
}

TEST (TiltDesign, IdentityDrainsOldStateInTwoSamples)
{
    // Identity coefficients with state 0.75 and -0.5 left over. First output 1 + 0.75 = 1.75, and
    // s1 takes the old s2. Second 1 + (-0.5) = 0.5. From then on the input passes unchanged.
    Biquad s { 1.0, 0.0, 0.0, 0.0, 0.0, 0.75, -0.5 };
    makeTilt (s, 250.0f, 0.0f, 48000.0f);

    EXPECT_EQ (s.process (1.0), 1.75);
    EXPECT_EQ (s.process (1.0), 0.5);
    EXPECT_EQ (s.process (1.0), 1.0);
    EXPECT_EQ (s.process (-0.25), -0.25);
}

TEST (PeakDesign, BoostsAtItsFrequencyOnly)
{
    // +6 dB at 1 kHz with Q 0.7: exact at the centre, and within 0.01 dB at 20 Hz and 20 kHz.
    const auto s = peakSection (1000.0f, 6.0f, 0.7f, 48000.0f);

    EXPECT_NEAR (magnitudeDb (s, 1000.0, 48000.0), 6.0, 1e-6);
    EXPECT_LT (std::abs (magnitudeDb (s, 20.0, 48000.0)), 0.01);
    EXPECT_LT (std::abs (magnitudeDb (s, 20000.0, 48000.0)), 0.01);

    // A running sine agrees with the coefficients.
    Biquad running = s;
    // A sine run through a copy of the section must show the same gain the coefficients predict.
    EXPECT_NEAR (measureGainDb ([&] (float x) { return (float) running.process (x); }, 1000.0, 48000.0), 6.0, 0.01);
}

TEST (PeakDesign, GainsAndQsAcrossTheRange)
{
    // Covers rates from 44.1 to 192 kHz, Q from 0.3 to 17.31 and gains of ±12 dB. At its own
    // centre frequency, each section must give exactly its design gain.
    const struct { float freq, gainDb, q, rate; } cases[] {
        { 100.0f, -12.0f, 0.3f, 44100.0f }, { 632.456f, 12.0f, 17.31f, 48000.0f },
        { 10000.0f, 3.0f, 2.0f, 96000.0f }, { 20000.0f, -7.5f, 1.0f, 192000.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (magnitudeDb (peakSection (c.freq, c.gainDb, c.q, c.rate), c.freq, c.rate), c.gainDb, 1e-6)
            << c.freq << " Hz at " << c.rate;
}

TEST (PeakDesign, ZeroGainIsFlatWithoutBeingTrivial)
{
    // At 0 dB, A is 1, so the numerator matches the denominator: b0 = 1, b1 = a1 and b2 = a2. The
    // response is flat, but the coefficients are not the identity's.
    const auto s = peakSection (1000.0f, 0.0f, 0.7f, 48000.0f);

    EXPECT_EQ (s.b0, 1.0);
    EXPECT_EQ (s.b1, s.a1);
    EXPECT_EQ (s.b2, s.a2);
    EXPECT_NE (s.b1, 0.0);
    EXPECT_NE (s.b2, 0.0);

    for (double f : { 1.0, 20.0, 500.0, 1000.0, 2000.0, 20000.0 })
        EXPECT_NEAR (magnitudeDb (s, f, 48000.0), 0.0, 1e-12) << f;
}

TEST (PassDesigns, ThreeDecibelsDownAtTheCornerWithDoubleZeros)
{
    const struct { float freq, rate; } cases[] {
        { 20.0f, 44100.0f }, { 1000.0f, 48000.0f }, { 5000.0f, 48000.0f },
        { 15000.0f, 96000.0f }, { 20000.0f, 48000.0f }, { 200.0f, 384000.0f },
    };

    for (const auto& c : cases)
    {
        // Hp and lp Q are left at their defaults. Since the corner magnitude equals Q (see
        // QShapesTheCorner), the default must give 0.707, about -3 dB.
        PassFilterPath path;
        path.sampleRate = c.rate;
        path.hpFreq = c.freq;
        path.lpFreq = c.freq;
        path.makeHighPass();
        path.makeLowPass();

        const auto& hp = path.highPass;
        const auto& lp = path.lowPass;
        const auto corner = toDb (0.707);

        EXPECT_NEAR (magnitudeDb (hp, c.freq, c.rate), corner, 1e-6) << "high-pass " << c.freq << " at " << c.rate;
        EXPECT_NEAR (magnitudeDb (lp, c.freq, c.rate), corner, 1e-6) << "low-pass " << c.freq << " at " << c.rate;

        // Double zeros land exactly at DC for the high-pass and at Nyquist for the low-pass. The
        // sums are exact because the numerators are 1, -2, 1 and c², 2c², c² over the same n.
        EXPECT_EQ (hp.b0 + hp.b1 + hp.b2, 0.0);
        EXPECT_EQ (lp.b0 - lp.b1 + lp.b2, 0.0);

        // Unity in the pass band.
        EXPECT_NEAR (toDb (std::abs ((hp.b0 - hp.b1 + hp.b2) / (1.0 - hp.a1 + hp.a2))), 0.0, 1e-9);
        EXPECT_NEAR (toDb (std::abs ((lp.b0 + lp.b1 + lp.b2) / (1.0 + lp.a1 + lp.a2))), 0.0, 1e-9);
    }
}

TEST (PassDesigns, QShapesTheCorner)
{
    for (float q : { 0.3f, 0.5f, 2.0f, 10.0f })
    {
        PassFilterPath path;
        path.sampleRate = 48000.0f;
        path.hpFreq = path.lpFreq = 2000.0f;
        path.hpQ = path.lpQ = q;
        path.makeHighPass();
        path.makeLowPass();

        // At the corner the gain is Q itself. For example, Q 0.3 gives about -10.46 dB and Q 2
        // about +6.02 dB.
        EXPECT_NEAR (magnitudeDb (path.highPass, 2000.0, 48000.0), toDb (q), 1e-6) << q;
        EXPECT_NEAR (magnitudeDb (path.lowPass, 2000.0, 48000.0), toDb (q), 1e-6) << q;
    }
}

TEST (DcBlock, TenHertzCornerAndFlatAbove)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 384000.0f })
    {
        ChannelEqChain chain;
        chain.prepare (rate);

        // A 10 Hz corner at -3.0103 dB, which is half power. The zero at DC must be exact.
        EXPECT_NEAR (magnitudeDb (chain.dcBlock, 10.0, rate), -3.0103, 0.001) << rate;
        EXPECT_EQ (chain.dcBlock.b0 + chain.dcBlock.b1 + chain.dcBlock.b2, 0.0);

        // Steps up by 1.5× from 200 Hz to below Nyquist, and must stay within 0.01 dB of flat.
        for (double f = 200.0; f < rate * 0.5; f *= 1.5)
            EXPECT_LT (std::abs (magnitudeDb (chain.dcBlock, f, rate)), 0.01) << f << " Hz at " << rate;
    }
}

TEST (ConstructionSections, HighPassAndDcBlockActAsTheSecondDifference)
{
    // A chain that was never prepared. Its high-pass and DC block hold 1, -2, 1 with no feedback,
    // so each output is x - 2·x1 + x2, exactly.
    const ChannelEqChain fresh;
    const auto x = noise (64, 11);

    // The sections are copied, so the const fresh chain keeps its state.
    for (Biquad section : { fresh.pass.highPass, fresh.dcBlock })
    {
        double x1 = 0.0, x2 = 0.0;
        for (float v : x)
        {
            const double xd = v;
            EXPECT_EQ (section.process (xd), (xd - 2.0 * x1) + x2);
            x2 = x1;
            x1 = xd;
        }
    }

    // The low-pass sums with weights 1, 2, 1; the other four pass the signal.
    Biquad lp = fresh.pass.lowPass;
    // The low-pass impulse response is 1, 2, 1, then 0.
    EXPECT_EQ (lp.process (1.0), 1.0);
    EXPECT_EQ (lp.process (0.0), 2.0);
    EXPECT_EQ (lp.process (0.0), 1.0);
    EXPECT_EQ (lp.process (0.0), 0.0);

    for (Biquad identity : { fresh.pass.mid, fresh.tilt.bassTilt, fresh.tilt.trebTilt, fresh.tilt.mid })
        for (float v : x)
            EXPECT_EQ (identity.process (v), (double) v);
}

TEST (NyquistGuard, LowRatesDesignBelowNyquistHighRatesUntouched)
{
    // At 40 kHz and below every design frequency is held at 0.45 of the rate.
    for (float rate : { 8000.0f, 22050.0f, 32000.0f, 40000.0f })
    {
        // At 8 kHz the limit is 3600 Hz. Any design asked for above it must match the design at
        // the limit byte for byte, state included.
        const float limit = rate * 0.45f;
        Biquad atLimit, above;

        makePeak (atLimit, limit, 6.0f, 2.0f, rate);
        makePeak (above, 20000.0f, 6.0f, 2.0f, rate);
        EXPECT_TRUE (std::memcmp (&atLimit, &above, sizeof (Biquad)) == 0) << rate;

        makeTilt (atLimit, limit, -9.0f, rate);
        makeTilt (above, 20000.0f, -9.0f, rate);
        EXPECT_TRUE (std::memcmp (&atLimit, &above, sizeof (Biquad)) == 0) << rate;

        makeLowPassCoefficients (atLimit, limit, 10.0f, rate);
        makeLowPassCoefficients (above, 20000.0f, 10.0f, rate);
        EXPECT_TRUE (std::memcmp (&atLimit, &above, sizeof (Biquad)) == 0) << rate;

        makeHighPassCoefficients (atLimit, limit, 0.3f, rate);
        makeHighPassCoefficients (above, rate, 0.3f, rate);
        EXPECT_TRUE (std::memcmp (&atLimit, &above, sizeof (Biquad)) == 0) << rate;

        // Below the limit nothing changes.
        EXPECT_EQ (guardDesignFrequency (limit * 0.5f, rate), limit * 0.5f);
    }

    // Just above 40 kHz the guard no longer applies: 20 kHz is kept even though it is above 0.45 ×
    // 40000.5.
    for (float rate : { 40000.5f, 44100.0f, 48000.0f })
        EXPECT_EQ (guardDesignFrequency (20000.0f, rate), 20000.0f) << rate;
}

// The design formulas written out step by step, in their order of
// floating-point operations, which is part of their contract; the designs
// must match them bit for bit wherever the guard leaves the frequency alone.
namespace reference
{
constexpr double twoPi = 6.283185307179586;

// A = 10^(gain/40), alpha = sin w / 2q (written q + q), and every term is divided by a0. b1 and a1
// come out equal.
Biquad peak (float freq, float gainDb, float q, float sampleRate)
{
    const double A = std::pow (10.0, (double) gainDb / 40.0);
    const double w = (double) freq * twoPi / (double) sampleRate;
    const double alpha = std::sin (w) / ((double) q + (double) q);
    const double a0 = alpha / A + 1.0;
    const double b1 = std::cos (w) * (-2.0) / a0;
    return { (alpha * A + 1.0) / a0, b1, (1.0 - alpha * A) / a0, b1, (1.0 - alpha / A) / a0 };
}

// The same 0.01 dB identity cut as the design. Beyond it, A = 10^(gain/20). The numerators stay in
// the form ·A / (A·a0), because the match is bit for bit.
Biquad tilt (float freq, float gainDb, float sampleRate)
{
    if (std::abs (gainDb) < 0.01f)
        return { 1.0, 0.0, 0.0, 0.0, 0.0 };

    const double A = std::pow (10.0, (double) gainDb / 20.0);
    const double r = std::sqrt (A);
    const double w = (double) freq * twoPi / (double) sampleRate;
    const double c = std::cos (w), s = std::sin (w);
    const double beta = s * 0.70710678118 * (r + r);
    const double g = A + 1.0, h = (A - 1.0) * c;
    const double a0 = beta + (h + g);
    return { ((g - h) + beta) * A / (A * a0), ((A - 1.0) - g * c) * (A + A) / (A * a0),
             ((g - h) - beta) * A / (A * a0), (g * c + (A - 1.0)) * (-2.0) / a0, ((h + g) - beta) / a0 };
}

// A shared denominator n = (k + 1) + c², where c is the prewarped tangent and k = c / Q. The
// high-pass numerator is 1, -2, 1 over n; the low-pass is c², 2c², c² over n.
Biquad pass (bool high, double c, double k)
{
    const double n = (k + 1.0) + c * c;
    const double a1 = ((c * c - 1.0) + (c * c - 1.0)) / n;
    const double a2 = ((1.0 - k) + c * c) / n;
    if (high)
        return { 1.0 / n, -2.0 / n, 1.0 / n, a1, a2 };
    return { c * c / n, (c * c + c * c) / n, c * c / n, a1, a2 };
}

Biquad passDesign (bool high, float freq, float q, float sampleRate)
{
    const double c = std::tan ((double) freq * twoPi / (double) sampleRate * 0.5);
    return pass (high, c, (1.0 / (double) q) * c);
}

Biquad dcBlock (float rate)
{
    // 62.83185307179586 is 2π·10, giving the 10 Hz corner. k = c·√2 sets Q to 1/√2.
    const double c = std::tan (62.83185307179586 / (double) rate * 0.5);
    return pass (true, c, c * 1.41421356237);
}
} // namespace reference

TEST (Designs, FollowTheirArithmeticOrderBitForBit)
{
    const auto same = [] (const Biquad& a, const Biquad& b)
    {
        return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
    };

    // Seed 7 fixes the 2000 draws. Frequency 20·1000^u spans 20 Hz to 20 kHz on a log scale; the
    // gain spans ±12 dB. Every rate here is above 40 kHz, so the guard leaves frequencies alone.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    const float rates[] { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f };

    for (int i = 0; i < 2000; ++i)
    {
        const float rate = rates[i % 6];
        const float freq = 20.0f * std::pow (1000.0f, u (rng));
        const float gain = -12.0f + 24.0f * u (rng);
        const float passQ = 0.3f + 9.7f * u (rng);
        const float midQ = 0.3f + 17.01f * u (rng);

        Biquad s;
        makePeak (s, freq, gain, midQ, rate);
        ASSERT_TRUE (same (s, reference::peak (freq, gain, midQ, rate))) << freq << " " << gain << " " << midQ << " " << rate;
        makeTilt (s, freq, gain, rate);
        ASSERT_TRUE (same (s, reference::tilt (freq, gain, rate))) << freq << " " << gain << " " << rate;
        makeHighPassCoefficients (s, freq, passQ, rate);
        ASSERT_TRUE (same (s, reference::passDesign (true, freq, passQ, rate)));
        makeLowPassCoefficients (s, freq, passQ, rate);
        ASSERT_TRUE (same (s, reference::passDesign (false, freq, passQ, rate)));
    }

    // The DC block is checked down to 8 kHz as well, since its 10 Hz corner is far below any guard
    // limit.
    for (float rate : { 8000.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f, 384000.0f })
    {
        ChannelEqChain chain;
        chain.prepare (rate);
        EXPECT_TRUE (same (chain.dcBlock, reference::dcBlock (rate))) << rate;
    }
}

TEST (Biquad, ClearZeroesStateAndKeepsCoefficients)
{
    auto s = peakSection (1000.0f, 6.0f, 0.7f, 48000.0f);
    const auto designed = s;
    for (float v : noise (32, 3))
        s.process (v);

    // The state must be nonzero first; otherwise the checks below would pass without clear doing
    // anything.
    ASSERT_NE (s.s1, 0.0);
    s.clear();
    EXPECT_EQ (s.s1, 0.0);
    EXPECT_EQ (s.s2, 0.0);
    // After clear, every byte matches the freshly designed copy, coefficients and zero state
    // alike.
    EXPECT_EQ (std::memcmp (&s, &designed, sizeof (Biquad)), 0);
}
