#pragma once

#include "engine/Biquad.h"

#include <cmath>

// The response curves drawn over the plot: the audio engine's own filter
// designs at a fixed 48 kHz, so the picture does not change with the host's
// rate. They draw what the parameters describe: "P" is high-pass, bell and
// low-pass in series, "X" the bell between a fixed 20 Hz high-pass and 20 kHz
// low-pass plus both tilts; the 10 Hz dc block is left out.
//
// Floats in and out, double inside: evaluated in float, the transfer
// functions cancel catastrophically at low frequencies (a Q 17 bell at 20 Hz
// came out 1.4 dB wrong, a 20 Hz high-pass 0.09 dB). Each section's power
// ratio is floored at 1e-20 (-200 dB) and the sections of a curve meet in one
// product under one logarithm.
//
// Every function is pure and allocation-free, with a fixed order of
// operations (the project compiles with -ffp-contract=off), so that
// ResponseCurveEvaluator, which evaluates whole curves from the same pieces,
// gets the same bits.

constexpr float responseSampleRate = 48000.0f;

// Level in dB of (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2) at f for
// the rate fs; never below -200 dB.
float biquadMagnitudeDb (float f, float fs, float b0, float b1, float b2, float a0, float a1, float a2) noexcept;

// The tilt shelf about its pivot: +gainDb towards dc, -gainDb towards Nyquist;
// exactly 0 for |gainDb| below 0.01.
float tiltResponseDb (float f, float pivot, float gainDb, float fs) noexcept;

// High-pass + bell + low-pass, in dB, at 48 kHz.
float pModeResponseDb (float f, float hpFreq, float lpFreq, float bellFreq, float bellGainDb, float bellQ,
                       float hpQ, float lpQ) noexcept;

// Bell with the pass pair at its defaults (20 Hz / 20 kHz, Q 0.707), plus the bass tilt
// and the treble tilt (its gain inverted, as in the audio path), at 48 kHz.
float xModeResponseDb (float f, float bassTiltFreq, float bassTiltGainDb, float bellFreq, float bellGainDb,
                       float bellQ, float trebTiltFreq, float trebTiltGainDb) noexcept;

//==============================================================================
// The pieces the functions above are made of, shared with the bulk evaluator.

// cos and sin of w and 2w at one frequency, w = f * 2pi / fs.
struct ColumnTrig
{
    double c1, s1, c2, s2;
};

ColumnTrig columnTrig (float f, float fs) noexcept;

// |H|^2 of one section at one column, floored at 1e-20.
double sectionPowerRatio (double b0, double b1, double b2, double a0, double a1, double a2, const ColumnTrig& t) noexcept;
double sectionPowerRatio (const Biquad& section, const ColumnTrig& t) noexcept;

inline float powerRatioToDb (double ratio) noexcept { return (float) (10.0 * std::log10 (ratio)); }

// The sections of one "P" curve, designed once.
struct PModeSections
{
    PModeSections (float hpFreq, float lpFreq, float bellFreq, float bellGainDb, float bellQ, float hpQ, float lpQ) noexcept;

    double powerRatio (const ColumnTrig& t) const noexcept;

    Biquad highPass, bell, lowPass;
};

// The sections of one "X" curve, designed once; a flat tilt is the identity.
struct XModeSections
{
    XModeSections (float bassTiltFreq, float bassTiltGainDb, float bellFreq, float bellGainDb, float bellQ,
                   float trebTiltFreq, float trebTiltGainDb) noexcept;

    double powerRatio (const ColumnTrig& t) const noexcept;

    PModeSections bellWithPassPair;
    Biquad bassTilt, trebleTilt;
};
