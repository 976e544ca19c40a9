#pragma once

// The parameters' ids, ranges and defaults, written here once for everything
// that builds, reads or limits them: the parameter layout, the audio engine's
// clamps, the editor and the plot's drags. Plain constants, no JUCE, so any
// part can include it.
//
// The id strings are the saved format and what hosts know parameters by:
// they never change.

namespace parameterIds
{
// The thirteen ids of one channel.
struct Channel
{
    const char* hpFreq;
    const char* hpQ;
    const char* midFreq;
    const char* midGain;
    const char* midQ;
    const char* lpFreq;
    const char* lpQ;
    const char* delta;
    const char* bassTiltFreq;
    const char* bassTiltGain;
    const char* trebTiltFreq;
    const char* trebTiltGain;
    const char* eqModeX;
};

constexpr Channel channelA { "outHpA", "outHpQA", "outMidFA", "outMidGA", "outMidQA", "outLpA", "outLpQA",
                             "outDeltaA", "outBassTiltFA", "outBassTiltGA", "outTrebTiltFA", "outTrebTiltGA",
                             "outEqModeXA" };
constexpr Channel channelB { "outHpB", "outHpQB", "outMidFB", "outMidGB", "outMidQB", "outLpB", "outLpQB",
                             "outDeltaB", "outBassTiltFB", "outBassTiltGB", "outTrebTiltFB", "outTrebTiltGB",
                             "outEqModeXB" };

constexpr const char* bypass = "bypass";
constexpr const char* msMode = "msMode";
constexpr const char* mix = "mix";
} // namespace parameterIds

namespace parameterRanges
{
struct Range
{
    float minimum, maximum;
};

// Every frequency, in Hz. The host's middle position maps to skewCentre, the
// geometric middle of the range to three decimals.
constexpr Range frequency { 20.0f, 20000.0f };
constexpr float frequencySkewCentre = 632.456f;

// The high- and low-pass Q, and the mid band's.
constexpr Range passQ { 0.3f, 10.0f };
constexpr Range midQ { 0.3f, 17.31f };

// Every gain, in dB.
constexpr Range gain { -12.0f, 12.0f };

// Dry (0) to filtered (1); mid (0) to side (1) in M/S mode.
constexpr Range mix { 0.0f, 1.0f };

// The output modes 0 .. 2: filtered, input minus filtered, filtered inverted.
constexpr int deltaMinimum = 0;
constexpr int deltaMaximum = 2;
} // namespace parameterRanges

namespace parameterDefaults
{
// Both pass filters open: the high-pass at the bottom of the range, the
// low-pass at the top.
constexpr float hpFreq = parameterRanges::frequency.minimum;
constexpr float lpFreq = parameterRanges::frequency.maximum;
constexpr float passQ = 0.707f;

// A fresh bell sits in the middle of the host's range, flat.
constexpr float midFreq = parameterRanges::frequencySkewCentre;
constexpr float midQ = 0.7f;

constexpr float gain = 0.0f;
constexpr float bassTiltFreq = 250.0f;
constexpr float trebTiltFreq = 4000.0f;
constexpr int delta = parameterRanges::deltaMinimum;
constexpr bool eqModeX = false;

constexpr bool bypass = false;
constexpr bool msMode = false;
constexpr float mix = parameterRanges::mix.maximum;
} // namespace parameterDefaults

// min (value, upper), then max (that, lower): where the bounds cross the lower
// one wins, and NaN ends at the lower bound. The filters' bit-exact output
// depends on this order.
inline float clampUpperFirst (float value, float lower, float upper) noexcept
{
    if (value > upper)
        value = upper;
    return value > lower ? value : lower;
}

inline float clampUpperFirst (float value, parameterRanges::Range range) noexcept
{
    return clampUpperFirst (value, range.minimum, range.maximum);
}
