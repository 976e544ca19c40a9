/*
 * Checks the free functions that map between a row's plot and its values: frequency to x and back
 * on a log axis inside a band inset 10 px from the plot's sides, gain to y around the plot's
 * middle, and Q to y. It also covers the distance range and Q map of a bell's wings, the soft
 * limit on tilt gain, a clamp, the channel letters and the number formats. Each test either tables
 * values worked out for the editor's 1220 x 520 row or sweeps a range to check clamping, order and
 * round trips.
 */
#include "rows/PlotGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// The plot of a 1220 x 520 row.
const juce::Rectangle<int> plot { 58, 0, 962, 520 };

// One row of the table: a label for the failure message, the call held in a lambda so it runs
// inside the checking loop, and the value it must give.
struct WorkedValue
{
    const char* what;
    std::function<float()> compute;
    float expected;
    float tolerance; // half a unit of the last digit given; 0 for exact values
};

// getWingRange reports through two out-parameters; these wrappers return one bound each so a table
// row can hold a single value.
float wingMin (float bellX) { float lo = 0, hi = 0; getWingRange (bellX, plot, lo, hi); return lo; }
float wingMax (float bellX) { float lo = 0, hi = 0; getWingRange (bellX, plot, lo, hi); return hi; }
} // namespace

// The Q rows fit a log scale with 0.707 at the middle and 10 at the top, 260 / log10 (10 / 0.707)
// ≈ 226 px per decade: Q 1 gives 260 - 226 * 0.1506 ≈ 225.97. The wing rows fit a log
// interpolation from the largest distance at Q 0.3 to 14 at Q 17.31: Q 1 gives 157.67 - 143.67 *
// log10 (1 / 0.3) / log10 (17.31 / 0.3) ≈ 115.01. The soft-limit rows fit 9 + 3 * (1 - e^(-(g - 9)
// / 3)), so 12 dB gives 10.896.
TEST (PlotGeometry, HoldsTheWorkedValuesAtTheEditorsRowSize)
{
    // Taken from the function under test, so the qToWingOffset rows use the same largest distance
    // as the plot.
    const float maxOffset = wingMax (539.0f); // 157.666..
    // The frequency rows fit 314 px per decade over the 942 px band, from 20 Hz at x 68 to 20 kHz
    // at 1010: 100 Hz is 68 + 314 * log10 (5) = 287.48, and 632.456 Hz, the geometric middle of
    // the band, lands on 539. Gain takes 260 px per 15 dB from y 260, so +6 dB is 260 - 104 = 156.
    const WorkedValue cases[] {
        { "frequencyToX 20", [] { return frequencyToX (20.0f, plot); }, 68.0f, 0.0f },
        { "frequencyToX 100", [] { return frequencyToX (100.0f, plot); }, 287.48f, 0.005f },
        { "frequencyToX 632.456", [] { return frequencyToX (632.456f, plot); }, 539.0f, 0.005f },
        { "frequencyToX 1000", [] { return frequencyToX (1000.0f, plot); }, 601.48f, 0.005f },
        { "frequencyToX 10000", [] { return frequencyToX (10000.0f, plot); }, 915.48f, 0.005f },
        { "frequencyToX 20000", [] { return frequencyToX (20000.0f, plot); }, 1010.0f, 0.0f },
        { "xToFrequency 58", [] { return xToFrequency (58, plot); }, 20.0f, 0.0f },
        { "xToFrequency 68", [] { return xToFrequency (68, plot); }, 20.0f, 0.0f },
        { "xToFrequency 539", [] { return xToFrequency (539, plot); }, 632.46f, 0.005f },
        { "xToFrequency 1010", [] { return xToFrequency (1010, plot); }, 20000.0f, 0.0f },
        { "xToFrequency 1020", [] { return xToFrequency (1020, plot); }, 20000.0f, 0.0f },
        { "gainDbToY +12", [] { return gainDbToY (12.0f, plot); }, 52.0f, 0.0f },
        { "gainDbToY +6", [] { return gainDbToY (6.0f, plot); }, 156.0f, 0.0f },
        { "gainDbToY 0", [] { return gainDbToY (0.0f, plot); }, 260.0f, 0.0f },
        { "gainDbToY -6", [] { return gainDbToY (-6.0f, plot); }, 364.0f, 0.0f },
        { "gainDbToY -12", [] { return gainDbToY (-12.0f, plot); }, 468.0f, 0.0f },
        { "qToY 10", [] { return qToY (10.0f, plot); }, 0.0f, 0.0f },
        { "qToY 5", [] { return qToY (5.0f, plot); }, 68.03f, 0.006f }, // exactly 68.0248
        { "qToY 1", [] { return qToY (1.0f, plot); }, 225.97f, 0.005f },
        { "qToY 0.707", [] { return qToY (0.707f, plot); }, 260.0f, 0.0f },
        { "qToY 0.5", [] { return qToY (0.5f, plot); }, 294.00f, 0.005f },
        { "qToY 0.3", [] { return qToY (0.3f, plot); }, 344.13f, 0.005f },
        { "getWingRange 539 min", [] { return wingMin (539.0f); }, 14.0f, 0.0f },
        { "getWingRange 539 max", [] { return wingMax (539.0f); }, 157.67f, 0.005f },
        { "getWingRange 68 min", [] { return wingMin (68.0f); }, 14.0f, 0.0f },
        { "getWingRange 68 max", [] { return wingMax (68.0f); }, 15.0f, 0.0f },
        { "qToWingOffset 0.3", [=] { return qToWingOffset (0.3f, 0.3f, 17.31f, 14.0f, maxOffset); }, 157.67f, 0.005f },
        { "qToWingOffset 1", [=] { return qToWingOffset (1.0f, 0.3f, 17.31f, 14.0f, maxOffset); }, 115.01f, 0.005f },
        { "qToWingOffset 5", [=] { return qToWingOffset (5.0f, 0.3f, 17.31f, 14.0f, maxOffset); }, 58.00f, 0.005f },
        { "qToWingOffset 17.31", [=] { return qToWingOffset (17.31f, 0.3f, 17.31f, 14.0f, maxOffset); }, 14.0f, 0.0f },
        { "softLimitTiltGain 9", [] { return softLimitTiltGain (9.0f); }, 9.0f, 0.0f },
        { "softLimitTiltGain 10", [] { return softLimitTiltGain (10.0f); }, 9.850f, 0.0005f },
        { "softLimitTiltGain 12", [] { return softLimitTiltGain (12.0f); }, 10.896f, 0.0005f },
        { "softLimitTiltGain 15", [] { return softLimitTiltGain (15.0f); }, 11.594f, 0.0005f },
        { "softLimitTiltGain -15", [] { return softLimitTiltGain (-15.0f); }, -11.594f, 0.0005f },
    };

    for (auto& c : cases)
    {
        // A zero tolerance means the value must come out bit for bit, as at the band's ends and
        // the plot's middle.
        if (c.tolerance == 0.0f)
            EXPECT_EQ (c.compute(), c.expected) << c.what;
        else
            EXPECT_NEAR (c.compute(), c.expected, c.tolerance) << c.what;
    }
}

TEST (PlotGeometry, OddHeightCentresHalfAPixelAboveTheMiddle)
{
    // One pixel taller than the editor's plot, so its middle falls between two pixel rows.
    const juce::Rectangle<int> odd { 58, 0, 962, 521 };

    // The scale keeps 260.5 px per 15 dB on either side of y 260, so +15 dB lands at -0.5 and -15
    // dB at 520.5: the whole axis sits half a pixel up.
    EXPECT_EQ (gainDbToY (0.0f, odd), 260.0f) << "geometric middle is 260.5";
    EXPECT_EQ (gainDbToY (15.0f, odd), -0.5f);
    EXPECT_EQ (gainDbToY (-15.0f, odd), 520.5f);
    EXPECT_EQ (yToGainDb (260, odd), 0.0f);
    EXPECT_EQ (qToY (0.707f, odd), 260.0f);

    // A plot lower in its parent keeps the same offsets.
    const juce::Rectangle<int> shifted { 58, 40, 962, 521 };
    // The same 260 px down from the plot's top at y 40.
    EXPECT_EQ (gainDbToY (0.0f, shifted), 300.0f);
}

TEST (PlotGeometry, FrequencyAxisEndsAtTheBandEdges)
{
    // Anything below 20 Hz, negative and zero included, pins to the band's left edge.
    for (float hz : { -5.0f, 0.0f, 10.0f, 19.99f })
        EXPECT_EQ (frequencyToX (hz, plot), 68.0f) << hz;

    // Anything above 20 kHz, infinity included, pins to the band's right edge.
    for (float hz : { 20000.01f, 23000.0f, 1.0e9f, std::numeric_limits<float>::infinity() })
        EXPECT_EQ (frequencyToX (hz, plot), 1010.0f) << hz;

    // An x left of the band, including the plot's own margin at 58 .. 67, reads as 20 Hz; anything
    // from the band's right edge on reads as 20 kHz.
    for (int x : { -1000, 0, 58, 67, 68 })
        EXPECT_EQ (xToFrequency (x, plot), 20.0f) << x;

    for (int x : { 1010, 1011, 1219, 5000 })
        EXPECT_EQ (xToFrequency (x, plot), 20000.0f) << x;
}

TEST (PlotGeometry, ExtendedMapReachesIntoTheMarginsWithinItsLimits)
{
    // The extended map keeps 314 px per decade into the margins: 10 px left of the band gives 20 *
    // 10^(-10 / 314) ≈ 18.59 Hz, and 10 px right about 21.5 kHz.
    const float atLeftEdge = xToFrequencyExtended (58, plot);
    EXPECT_NEAR (atLeftEdge, 18.6f, 0.05f);

    const float atRightEdge = xToFrequencyExtended (1020, plot);
    EXPECT_GT (atRightEdge, 20000.0f);
    EXPECT_LE (atRightEdge, 23500.0f);

    // Far outside, it is held at 5 Hz and 23.5 kHz.
    EXPECT_EQ (xToFrequencyExtended (-100000, plot), 5.0f);
    EXPECT_EQ (xToFrequencyExtended (100000, plot), 23500.0f);

    // Inside the band the two maps agree.
    for (int x = 69; x < 1010; ++x)
        ASSERT_EQ (xToFrequencyExtended (x, plot), xToFrequency (x, plot)) << x;
}

TEST (PlotGeometry, RoundTripsOverTheWholeRange)
{
    // Every whole x in the band maps to a frequency and back within 0.002 px.
    for (int x = 68; x <= 1010; ++x)
        ASSERT_NEAR (frequencyToX (xToFrequency (x, plot), plot), (float) x, 0.002f) << x;

    // Rounding y to a whole pixel costs up to half a pixel; the tolerance, 15 / 260 dB, is one
    // pixel's worth of gain.
    for (float db = -15.0f; db <= 15.0f; db += 0.25f)
        ASSERT_NEAR (yToGainDb (juce::roundToInt (gainDbToY (db, plot)), plot), db, 15.0f / 260.0f) << db;

    // From a narrow range near a side edge to the widest at the middle; each distance from 14 up
    // must survive the trip to Q and back.
    for (float maxOffset : { 15.0f, 40.0f, 157.67f })
    {
        for (float offset = 14.0f; offset <= maxOffset; offset += 0.25f)
        {
            const float q = wingOffsetToQ (offset, 0.3f, 17.31f, 14.0f, maxOffset);
            ASSERT_NEAR (qToWingOffset (q, 0.3f, 17.31f, 14.0f, maxOffset), offset, 0.002f) << offset;
        }
    }
}

TEST (PlotGeometry, QHandlesAndWingsStayWithinTheirRanges)
{
    // Q at or above 10, infinity included, sits at the plot's top.
    for (float q : { 10.0f, 10.5f, 100.0f, std::numeric_limits<float>::infinity() })
        EXPECT_EQ (qToY (q, plot), 0.0f) << q;

    // Q at or below 0.3, zero and negative included, shares Q 0.3's y.
    const float lowest = qToY (0.3f, plot);
    for (float q : { 0.3f, 0.29f, 0.01f, 0.0f, -1.0f })
        EXPECT_EQ (qToY (q, plot), lowest) << q;

    // A sweep well past 10 in 0.01 steps keeps every y within the plot's height.
    for (float q = 0.0f; q < 30.0f; q += 0.01f)
    {
        const float y = qToY (q, plot);
        ASSERT_TRUE (y >= 0.0f && y <= 520.0f) << q;
    }

    // Distances at or below the smallest give the highest Q, 17.31, within float rounding.
    for (float offset : { 14.0f, 13.0f, 0.0f, -50.0f })
        EXPECT_NEAR (wingOffsetToQ (offset, 0.3f, 17.31f, 14.0f, 157.67f), 17.31f, 2e-6f) << offset;

    // Distances at or beyond the largest give the lowest Q, 0.3.
    for (float offset : { 157.67f, 158.0f, 1000.0f })
        EXPECT_NEAR (wingOffsetToQ (offset, 0.3f, 17.31f, 14.0f, 157.67f), 0.3f, 1e-7f) << offset;

    // Near either side edge the largest distance stays above the smallest.
    for (float bellX : { 58.0f, 60.0f, 80.0f, 1000.0f, 1020.0f, 0.0f, 2000.0f })
    {
        float lo = 0.0f, hi = 0.0f;
        getWingRange (bellX, plot, lo, hi);
        EXPECT_EQ (lo, 14.0f);
        // The largest distance stays at least one above the smallest, so the range never
        // collapses, even for a bell outside the plot.
        EXPECT_GE (hi, 15.0f) << bellX;
    }
}

TEST (PlotGeometry, TiltGainBendsTowardsTwelveWithoutReachingIt)
{
    // Within ±9 dB the gain passes through exactly.
    for (float db : { -9.0f, -4.5f, 0.0f, 3.0f, 9.0f })
        EXPECT_EQ (softLimitTiltGain (db), db);

    // Far beyond the plot (a drag 40 dB past it) the float result still stays below 12.
    float previous = 9.0f;
    // Each half-dB step must not fall, must stay below 12 and must mirror exactly for negative
    // gains.
    for (float db = 9.5f; db < 55.0f; db += 0.5f)
    {
        const float limited = softLimitTiltGain (db);
        ASSERT_GE (limited, previous) << db;
        ASSERT_LT (limited, 12.0f) << db;
        ASSERT_EQ (softLimitTiltGain (-db), -limited) << db;
        previous = limited;
    }
}

// The rows fit limiting to the upper bound and then to the lower: 5 with bounds 8 and 3 becomes 3
// and then 8, so when the bounds cross the lower one wins; the NaN row also expects the lower
// bound.
TEST (PlotGeometry, ClampTakesTheUpperBoundFirst)
{
    struct Case { float value, lower, upper, expected; };
    const Case cases[] {
        { 5.0f, 0.0f, 10.0f, 5.0f },   { -1.0f, 0.0f, 10.0f, 0.0f }, { 11.0f, 0.0f, 10.0f, 10.0f },
        { 5.0f, 8.0f, 3.0f, 8.0f },    { 1.0f, 8.0f, 3.0f, 8.0f },   { 9.0f, 8.0f, 3.0f, 8.0f },
        { std::nanf (""), 20.0f, 20000.0f, 20.0f },
    };

    for (auto& c : cases)
        EXPECT_EQ (clampUpperFirst (c.value, c.lower, c.upper), c.expected) << c.value << " " << c.lower << " " << c.upper;
}

TEST (PlotGeometry, ChannelLettersFollowTheMode)
{
    // The first flag picks M and S over L and R, the second the second letter of the pair.
    EXPECT_EQ (channelLetter (false, false), "L");
    EXPECT_EQ (channelLetter (false, true), "R");
    EXPECT_EQ (channelLetter (true, false), "M");
    EXPECT_EQ (channelLetter (true, true), "S");
}

TEST (PlotGeometry, NumberFormats)
{
    struct Case { juce::String text, expected; };
    // Below 1000 Hz frequencies round to whole hertz, so 999.6 reads 1000 Hz; from 1000 on they
    // switch to kHz with two decimals. Gains keep their sign and one decimal, so -0.04 reads -0.0
    // dB; Q takes two decimals.
    const Case cases[] {
        { formatFrequency (20.0f), "20 Hz" },
        { formatFrequency (20.5f), "21 Hz" },
        { formatFrequency (632.456f), "632 Hz" },
        { formatFrequency (999.4f), "999 Hz" },
        { formatFrequency (999.6f), "1000 Hz" },
        { formatFrequency (1000.0f), "1.00 kHz" },
        { formatFrequency (2500.0f), "2.50 kHz" },
        { formatFrequency (20000.0f), "20.00 kHz" },
        { formatGainDb (0.0f), "+0.0 dB" },
        { formatGainDb (-3.5f), "-3.5 dB" },
        { formatGainDb (0.04f), "+0.0 dB" },
        { formatGainDb (-0.04f), "-0.0 dB" },
        { formatGainDb (12.0f), "+12.0 dB" },
        { formatQValue (0.707f), "0.71" },
        { formatQValue (0.3f), "0.30" },
        { formatQValue (17.31f), "17.31" },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}
