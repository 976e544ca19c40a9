/*
 * Evaluates the plot's filter responses by designing biquads with the engine's design functions
 * and taking |H|^2 in double. columnTrig turns a frequency into the cosines and sines of w and 2w,
 * and sectionPowerRatio evaluates one section from them. The P and X section structs multiply
 * their sections' ratios before one conversion to dB.
 */
#include "ResponseCurves.h"
#include "engine/ParameterFacts.h"

#include <algorithm>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double floorRatio = 1e-20;
} // namespace

ColumnTrig columnTrig (float f, float fs) noexcept
{
    // For example, 12 kHz at 48 kHz gives w = pi/2, so c1 is about 0, s1 about 1 and c2 about -1.
    const double w = (double) f * twoPi / (double) fs;
    return { std::cos (w), std::sin (w), std::cos (w + w), std::sin (w + w) };
}

double sectionPowerRatio (double b0, double b1, double b2, double a0, double a1, double a2, const ColumnTrig& t) noexcept
{
    // With z^-1 = cos w - j sin w, the real parts take the cosines and the imaginary parts minus
    // the sines.
    const double numRe = (t.c1 * b1 + b0) + t.c2 * b2;
    const double numIm = -(t.s1 * b1 + t.s2 * b2);
    const double denRe = (t.c1 * a1 + a0) + t.c2 * a2;
    const double denIm = -(t.s1 * a1 + t.s2 * a2);

    // |H|^2 is |num|^2 / |den|^2, with no square root; dB follows later as 10 log10.
    const double n = numIm * numIm + numRe * numRe;
    const double d = denIm * denIm + denRe * denRe;

    // The floors keep a zero denominator from dividing by zero and a zero
    // response at -200 dB rather than minus infinity.
    return std::max (n / std::max (d, floorRatio), floorRatio);
}

double sectionPowerRatio (const Biquad& s, const ColumnTrig& t) noexcept
{
    // a0 is passed as 1, taking the Biquad's coefficients as already normalised.
    return sectionPowerRatio (s.b0, s.b1, s.b2, 1.0, s.a1, s.a2, t);
}

float biquadMagnitudeDb (float f, float fs, float b0, float b1, float b2, float a0, float a1, float a2) noexcept
{
    return powerRatioToDb (sectionPowerRatio (b0, b1, b2, a0, a1, a2, columnTrig (f, fs)));
}

float tiltResponseDb (float f, float pivot, float gainDb, float fs) noexcept
{
    // Below 0.01 dB the design is the identity: exactly 0 dB.
    Biquad tilt;
    makeTilt (tilt, pivot, gainDb, fs);
    return powerRatioToDb (sectionPowerRatio (tilt, columnTrig (f, fs)));
}

PModeSections::PModeSections (float hpFreq, float lpFreq, float bellFreq, float bellGainDb, float bellQ,
                              float hpQ, float lpQ) noexcept
{
    makeHighPassCoefficients (highPass, hpFreq, hpQ, responseSampleRate);
    makePeak (bell, bellFreq, bellGainDb, bellQ, responseSampleRate);
    makeLowPassCoefficients (lowPass, lpFreq, lpQ, responseSampleRate);
}

double PModeSections::powerRatio (const ColumnTrig& t) const noexcept
{
    // The multiplication order is fixed, and the evaluator reuses these structs, so both paths
    // give the same product.
    return sectionPowerRatio (lowPass, t) * (sectionPowerRatio (highPass, t) * sectionPowerRatio (bell, t));
}

XModeSections::XModeSections (float bassTiltFreq, float bassTiltGainDb, float bellFreq, float bellGainDb,
                              float bellQ, float trebTiltFreq, float trebTiltGainDb) noexcept
    : bellWithPassPair (parameterDefaults::hpFreq, parameterDefaults::lpFreq, bellFreq, bellGainDb, bellQ,
                        parameterDefaults::passQ, parameterDefaults::passQ)
{
    makeTilt (bassTilt, bassTiltFreq, bassTiltGainDb, responseSampleRate);
    // The tilt design raises below its pivot, so the treble gain is negated; a positive treble
    // gain then raises above it.
    makeTilt (trebleTilt, trebTiltFreq, -trebTiltGainDb, responseSampleRate);
}

double XModeSections::powerRatio (const ColumnTrig& t) const noexcept
{
    return (bellWithPassPair.powerRatio (t) * sectionPowerRatio (bassTilt, t)) * sectionPowerRatio (trebleTilt, t);
}

float pModeResponseDb (float f, float hpFreq, float lpFreq, float bellFreq, float bellGainDb, float bellQ,
                       float hpQ, float lpQ) noexcept
{
    const PModeSections sections (hpFreq, lpFreq, bellFreq, bellGainDb, bellQ, hpQ, lpQ);
    // Each call designs its sections anew; ResponseCurveEvaluator designs them once for a whole
    // curve.
    return powerRatioToDb (sections.powerRatio (columnTrig (f, responseSampleRate)));
}

float xModeResponseDb (float f, float bassTiltFreq, float bassTiltGainDb, float bellFreq, float bellGainDb,
                       float bellQ, float trebTiltFreq, float trebTiltGainDb) noexcept
{
    const XModeSections sections (bassTiltFreq, bassTiltGainDb, bellFreq, bellGainDb, bellQ, trebTiltFreq, trebTiltGainDb);
    return powerRatioToDb (sections.powerRatio (columnTrig (f, responseSampleRate)));
}
