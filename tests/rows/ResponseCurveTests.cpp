/*
 * Checks the plot's response-curve functions in dB. It covers known values of the tilt, P and X
 * curves and the -200 dB floor for a zero response or denominator. It also compares them with the
 * double-precision complex reference `magnitudeDb` over a grid of settings at 48 kHz. Last, it
 * requires the bulk `ResponseCurveEvaluator` to give, column by column, the same bits as the
 * per-frequency functions.
 */
#include "EngineTestSupport.h"
#include "rows/PlotGeometry.h"
#include "rows/ResponseCurveEvaluator.h"
#include "rows/ResponseCurves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace tavo::test;

namespace
{
// Frequencies spread logarithmically from 20 Hz to 20 kHz.
std::vector<float> sweep (int points = 61)
{
    // Point i lies at 20 · 1000^(i / (points - 1)) Hz. With 61 points, i = 30 gives 20 · √1000 ≈
    // 632.456 Hz, the middle of the sweep, and i = 60 gives 20 kHz exactly.
    std::vector<float> f;
    for (int i = 0; i < points; ++i)
        f.push_back (20.0f * std::pow (1000.0f, (float) i / (float) (points - 1)));
    return f;
}

// Compares the float's bytes, so it is stricter than ==: -0 and +0 count as different, and two
// NaNs count as equal only when their bits match.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// Evaluates one section at 48 kHz through the same column trigonometry and power-to-dB path the
// curve functions use.
float sectionDb (const Biquad& s, float f)
{
    return powerRatioToDb (sectionPowerRatio (s, columnTrig (f, 48000.0f)));
}
} // namespace

TEST (ResponseCurves, EdgeCases)
{
    // Each case pairs a response function of frequency with one frequency, the dB expected there
    // and a tolerance.
    struct Case { const char* what; float f; std::function<float (float)> response; float expected; float tolerance; };

    // Binds the gain and returns a function of frequency, with the tilt's frequency fixed at 250
    // Hz and the rate at 48 kHz.
    const auto tilt = [] (float gain) { return [gain] (float f) { return tiltResponseDb (f, 250.0f, gain, 48000.0f); }; };
    // High-pass at 20 Hz, low-pass at 20 kHz, both Q 0.707, and a bell of 0 dB, so only the two
    // pass filters shape the curve. Each sits at -3.01 dB at its own corner, as a Q 0.707
    // second-order filter does.
    const auto flatPass = [] (float f) { return pModeResponseDb (f, 20.0f, 20000.0f, 1000.0f, 0.0f, 0.7f, 0.707f, 0.707f); };
    const auto peak12 = [] (float f) { return pModeResponseDb (f, 20.0f, 20000.0f, 1000.0f, 12.0f, 0.7f, 0.707f, 0.707f); };
    // Both tilt gains are 0 dB, so only the fixed pass pair of X remains, and the ends again read
    // -3.01 dB.
    const auto flatX = [] (float f) { return xModeResponseDb (f, 250.0f, 0.0f, 1000.0f, 0.0f, 0.7f, 4000.0f, 0.0f); };

    std::vector<Case> cases {
        { "tilt +6 at 10 Hz", 10.0f, tilt (6.0f), 6.0f, 0.005f },
        { "tilt +6 at 20 Hz", 20.0f, tilt (6.0f), 6.0f, 0.005f },
        { "tilt +6 at 50 Hz", 50.0f, tilt (6.0f), 5.97f, 0.005f },
        { "tilt +6 at 250 Hz", 250.0f, tilt (6.0f), 0.0f, 0.005f },
        { "tilt +6 at 1 kHz", 1000.0f, tilt (6.0f), -5.94f, 0.005f },
        { "tilt +6 at 5 kHz", 5000.0f, tilt (6.0f), -6.0f, 0.05f },
        { "tilt +6 at 20 kHz", 20000.0f, tilt (6.0f), -6.0f, 0.05f },
        { "tilt -6 at 20 Hz", 20.0f, tilt (-6.0f), -6.0f, 0.005f },
        { "tilt -6 at 50 Hz", 50.0f, tilt (-6.0f), -5.97f, 0.005f },
        { "tilt -6 at 1 kHz", 1000.0f, tilt (-6.0f), 5.94f, 0.005f },
        { "tilt -6 at 10 kHz", 10000.0f, tilt (-6.0f), 6.0f, 0.05f },
        { "P flat at 20 Hz", 20.0f, flatPass, -3.01f, 0.005f },
        { "P flat at 20 kHz", 20000.0f, flatPass, -3.01f, 0.005f },
        { "P peak +12 at its frequency", 1000.0f, peak12, 12.0f, 0.005f },
        { "X flat at 20 Hz", 20.0f, flatX, -3.01f, 0.005f },
        { "X flat at 1 kHz", 1000.0f, flatX, 0.0f, 0.005f },
        { "X flat at 20 kHz", 20000.0f, flatX, -3.01f, 0.005f },
    };

    // Multiplying by 1.1 from 200 Hz up to 5 kHz adds about 34 points where the flat P curve must
    // stay within 0.01 dB of 0.
    for (float f = 200.0f; f <= 5000.0f; f *= 1.1f)
        cases.push_back ({ "P flat in the middle", f, flatPass, 0.0f, 0.01f });

    for (auto& c : cases)
        EXPECT_NEAR (c.response (c.f), c.expected, c.tolerance) << c.what << " (" << c.f << " Hz)";

    // Below 0.01 dB a tilt is exactly flat.
    for (float f : sweep())
    {
        EXPECT_EQ (tiltResponseDb (f, 250.0f, 0.005f, 48000.0f), 0.0f);
        EXPECT_EQ (tiltResponseDb (f, 250.0f, -0.005f, 48000.0f), 0.0f);
    }
}

TEST (ResponseCurves, ZeroResponseAndZeroDenominatorStayFinite)
{
    // A high-pass at 0 Hz has a zero numerator: the floor gives -200 dB.
    Biquad hp;
    makeHighPassCoefficients (hp, 20.0f, 0.707f, 48000.0f);
    EXPECT_EQ (sectionDb (hp, 0.0f), -200.0f);
    // b = (1, -2, 1) puts a double zero at DC, so at 0 Hz the numerator vanishes and the floor
    // gives -200 dB.
    EXPECT_EQ (biquadMagnitudeDb (0.0f, 48000.0f, 1.0f, -2.0f, 1.0f, 1.0f, 0.5f, 0.25f), -200.0f);
    // The other sections add only a few hundredths of a dB at 0 Hz, hence NEAR rather than EQ.
    EXPECT_NEAR (pModeResponseDb (0.0f, 20.0f, 20000.0f, 1000.0f, 0.0f, 0.7f, 0.707f, 0.707f), -200.0f, 0.01f);

    // All-zero coefficients: 0 / floor, again -200 dB rather than NaN.
    EXPECT_EQ (biquadMagnitudeDb (1000.0f, 48000.0f, 0, 0, 0, 0, 0, 0), -200.0f);
    // A zero a0 with b0 = 1 must still give a finite number rather than an infinity.
    EXPECT_TRUE (std::isfinite (biquadMagnitudeDb (1000.0f, 48000.0f, 1, 0, 0, 0, 0, 0)));
}

// The curves against an independent evaluation of the engine's double
// designs at 48 kHz (complex arithmetic, sections summed in dB): the right
// sections, the fixed pass pair of "X", the treble tilt inverted, the rate
// fixed, and an evaluation that stays exact at low frequencies, where float
// arithmetic did not.
TEST (ResponseCurves, AgreeWithTheEnginesDesignsAt48kHz)
{
    constexpr double rate = 48000.0;
    // A tolerance of 0.01 dB holds for every compared point below.
    constexpr double tolerance = 0.01;

    // Takes designs with a gain argument (peak) and builds one float section at the fixed rate.
    const auto section = [] (void (*design) (Biquad&, float, float, float, float) noexcept, float freq, float gain, float q)
    {
        Biquad b;
        design (b, freq, gain, q, (float) rate);
        return b;
    };
    // Takes designs without a gain argument (high- and low-pass).
    const auto pass = [] (void (*design) (Biquad&, float, float, float) noexcept, float freq, float q)
    {
        Biquad b;
        design (b, freq, q, (float) rate);
        return b;
    };
    const auto tilt = [] (float freq, float gain)
    {
        Biquad b;
        makeTilt (b, freq, gain, (float) rate);
        return b;
    };

    // The generic evaluation with a0 not divided out, on float coefficients
    // (a mid-range section, where they are precise enough), and a section's
    // evaluation at the low end, against the complex one.
    const auto mid = section (makePeak, 1000.0f, 12.0f, 4.0f);
    // A narrow bell at 25 Hz, where low-frequency accuracy is tested, is held to 1e-4 dB rather
    // than 0.01.
    const auto low = section (makePeak, 25.0f, 12.0f, 17.31f);
    // Scaling all six coefficients by the same a0 leaves the ratio unchanged, so the result
    // matches only if `biquadMagnitudeDb` divides a0 out itself.
    const double a0 = 2.5;
    for (float f : sweep())
    {
        ASSERT_NEAR (biquadMagnitudeDb (f, 48000.0f, (float) (mid.b0 * a0), (float) (mid.b1 * a0), (float) (mid.b2 * a0),
                                        (float) a0, (float) (mid.a1 * a0), (float) (mid.a2 * a0)),
                     magnitudeDb (mid, f, rate), tolerance) << f;
        ASSERT_NEAR (sectionDb (low, f), magnitudeDb (low, f, rate), 1e-4) << f;
    }

    // 4 · 3 · 5 · 5 · 4 = 1200 settings, times 31 frequencies, times 3 comparisons gives 111600
    // checks, over the 100000 required below.
    int compared = 0;
    for (float hpFreq : { 20.0f, 45.0f, 200.0f, 1000.0f })
    for (float lpFreq : { 3000.0f, 12000.0f, 20000.0f })
    for (float bellFreq : { 20.0f, 90.0f, 632.456f, 5000.0f, 15000.0f })
    for (float gain : { -12.0f, -3.0f, 0.0f, 6.0f, 12.0f })
    for (float q : { 0.3f, 0.7f, 4.0f, 17.31f })
    {
        // High-pass Q stops at 10: a q of 17.31 gives hpQ 10.
        const float hpQ = q < 10.0f ? q : 10.0f, lpQ = 0.707f;
        // Shelf frequencies follow the other settings so that they vary too. For example, bellFreq
        // 90 gives bass 65 Hz, and lpFreq 12000 gives treb 6000 Hz.
        const float bass = bellFreq * 0.5f + 20.0f, treb = lpFreq * 0.5f;
        // The treble tilt's sign is inverted. With gain 6, trebGain is -6, and the reference
        // treble tilt below is designed with +6.
        const float bassGain = gain * 0.5f, trebGain = -gain;

        const auto hp = pass (makeHighPassCoefficients, hpFreq, hpQ);
        const auto lp = pass (makeLowPassCoefficients, lpFreq, lpQ);
        const auto bell = section (makePeak, bellFreq, gain, q);
        // X mode's own pass pair is fixed at 20 Hz and 20 kHz with Q 0.707, whatever the P
        // settings are.
        const auto passHp = pass (makeHighPassCoefficients, 20.0f, 0.707f);
        const auto passLp = pass (makeLowPassCoefficients, 20000.0f, 0.707f);
        const auto bassTilt = tilt (bass, bassGain);
        const auto trebTilt = tilt (treb, -trebGain);

        for (float f : sweep (31))
        {
            const double p = magnitudeDb (hp, f, rate) + magnitudeDb (bell, f, rate) + magnitudeDb (lp, f, rate);
            const double x = magnitudeDb (passHp, f, rate) + magnitudeDb (bell, f, rate) + magnitudeDb (passLp, f, rate)
                           + magnitudeDb (bassTilt, f, rate) + magnitudeDb (trebTilt, f, rate);

            // P is compared only where the reference lies above -100 dB.
            if (p > -100.0)
            {
                ASSERT_NEAR (pModeResponseDb (f, hpFreq, lpFreq, bellFreq, gain, q, hpQ, lpQ), p, tolerance) << "P at " << f;
            }
            ASSERT_NEAR (xModeResponseDb (f, bass, bassGain, bellFreq, gain, q, treb, trebGain), x, tolerance) << "X at " << f;
            // The tilt curve alone is also checked against its section.
            ASSERT_NEAR (tiltResponseDb (f, bass, bassGain, 48000.0f), magnitudeDb (bassTilt, f, rate), tolerance);
            compared += 3;
        }
    }

    EXPECT_GT (compared, 100000);
}

// The bulk evaluator keeps column trigonometry between curves and designs
// once per curve; every level must still be the bits of the plain functions.
TEST (ResponseCurveEvaluator, GivesTheSameBitsAsTheFunctionsColumnByColumn)
{
    // A fixed seed keeps the random settings the same on every run.
    std::mt19937 rng (17);
    const auto uniform = [&] (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (rng); };
    // Log-uniform between 20 Hz and 20 kHz.
    const auto frequency = [&] { return 20.0f * std::pow (1000.0f, uniform (0.0f, 1.0f)); };

    ResponseCurveEvaluator evaluator;

    // Includes a narrow area, a zero-width one and the first area again, so each `setArea` must
    // rebuild the columns. Width 962 gives 963 columns, and width 0 gives one.
    for (auto area : { juce::Rectangle<int> { 58, 0, 962, 520 }, juce::Rectangle<int> { 58, 0, 41, 521 },
                       juce::Rectangle<int> { 3, 7, 0, 10 }, juce::Rectangle<int> { 58, 0, 962, 520 } })
    {
        evaluator.setArea (area);
        ASSERT_EQ (evaluator.getNumColumns(), area.getWidth() + 1);

        for (int i = 0; i < evaluator.getNumColumns(); ++i)
            ASSERT_TRUE (sameBits (evaluator.getFrequency (i), xToFrequencyExtended (area.getX() + i, area)));

        for (int round = 0; round < 40; ++round)
        {
            // Random settings, and the edges: flat and nearly flat tilts, Q at its ends.
            const float tiltGains[] { 0.0f, 0.005f, -0.009f, 0.01f, uniform (-12.0f, 12.0f) };
            const float hp = frequency(), lp = frequency(), bell = frequency(), bass = frequency(), treb = frequency();
            // Every fifth round the bell is flat, every seventh Q sits at its top, every third hpQ
            // at its bottom and every fourth lpQ at its top.
            const float gain = round % 5 == 0 ? 0.0f : uniform (-12.0f, 12.0f);
            const float q = round % 7 == 0 ? 17.31f : uniform (0.3f, 17.31f);
            const float hpQ = round % 3 == 0 ? 0.3f : uniform (0.3f, 10.0f);
            const float lpQ = round % 4 == 0 ? 10.0f : uniform (0.3f, 10.0f);
            // `round % 5` and `(round / 5) % 5` step through all 25 bass and treble pairs of tilt
            // gains within rounds 0 to 24.
            const float bassGain = tiltGains[round % 5];
            const float trebGain = tiltGains[(round / 5) % 5];

            const float* p = evaluator.pModeCurve (hp, lp, bell, gain, q, hpQ, lpQ);
            for (int i = 0; i < evaluator.getNumColumns(); ++i)
                ASSERT_TRUE (sameBits (p[i], pModeResponseDb (evaluator.getFrequency (i), hp, lp, bell, gain, q, hpQ, lpQ)))
                    << "P column " << i << " round " << round;

            const float* x = evaluator.xModeCurve (bass, bassGain, bell, gain, q, treb, trebGain);
            for (int i = 0; i < evaluator.getNumColumns(); ++i)
                ASSERT_TRUE (sameBits (x[i], xModeResponseDb (evaluator.getFrequency (i), bass, bassGain, bell, gain, q, treb, trebGain)))
                    << "X column " << i << " round " << round;
        }
    }
}
