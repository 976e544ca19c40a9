#pragma once

#include <cmath>

// One second-order section in transposed direct form II. Coefficients are
// normalised by a0; everything is double so that low corners at high sample
// rates keep their precision.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    inline double process (double x) noexcept
    {
        const double y = x * b0 + s1;
        s1 = (x * b1 - y * a1) + s2;
        s2 = x * b2 - y * a2;
        return y;
    }

    void clear() noexcept { s1 = 0.0; s2 = 0.0; }

    void setCoefficients (double nb0, double nb1, double nb2, double na1, double na2) noexcept
    {
        b0 = nb0; b1 = nb1; b2 = nb2; a1 = na1; a2 = na2;
    }
};

// At 40 kHz and below a 20 kHz band would sit at or above Nyquist, where the
// bilinear designs turn unstable; such rates get their design frequencies
// pulled below Nyquist. Above 40 kHz the frequency passes untouched.
inline float guardDesignFrequency (float freq, float sampleRate) noexcept
{
    if (sampleRate > 40000.0f)
        return freq;

    const float limit = sampleRate * 0.45f;
    return freq > limit ? limit : freq;
}

// Cookbook peaking band.
void makePeak (Biquad& section, float freq, float gainDb, float q, float sampleRate) noexcept;

// Shelf that tilts about its pivot: +gainDb at DC, 0 dB at freq, -gainDb at Nyquist.
void makeTilt (Biquad& section, float freq, float gainDb, float sampleRate) noexcept;

// Bilinear high-pass and low-pass with pre-warping.
void makeHighPassCoefficients (Biquad& section, float freq, float q, float sampleRate) noexcept;
void makeLowPassCoefficients (Biquad& section, float freq, float q, float sampleRate) noexcept;

// The fixed 10 Hz Butterworth high-pass behind every chain.
void makeDcBlock (Biquad& section, float sampleRate) noexcept;
