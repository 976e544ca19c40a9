/*
 * Turns band settings into Biquad coefficients, each computed in double and already divided by its
 * a0, so setCoefficients gets the five normalised values. The peak, tilt and pass designs first
 * pull the frequency below Nyquist through guardDesignFrequency, while the DC block uses its fixed
 * corner. The high-pass and DC block share writeHighPass, and the low-pass shares its denominator.
 */
#include "Biquad.h"

namespace
{
constexpr double twoPi = 6.283185307179586;

// Shared tail of the high-pass, low-pass and dc designs: n, a1 and a2 from c and k.
struct PassDenominator
{
    double c2, n;
};

// With c the pre-warped tan(w/2) and k = c/q, n is a0 = 1 + k + c², which every other coefficient
// is divided by.
inline PassDenominator passDenominator (double c, double k) noexcept
{
    const double c2 = c * c;
    return { c2, (k + 1.0) + c2 };
}

inline void writeHighPass (Biquad& section, double c, double k) noexcept
{
    const auto d = passDenominator (c, k);
    // b0 = b2 = 1/n and b1 = -2/n give the numerator (1 - z⁻¹)², a double zero at DC.
    const double b0 = 1.0 / d.n;
    section.setCoefficients (b0, -2.0 / d.n, b0,
                             ((d.c2 - 1.0) + (d.c2 - 1.0)) / d.n,
                             ((1.0 - k) + d.c2) / d.n);
}
} // namespace

void makePeak (Biquad& section, float freq, float gainDb, float q, float sampleRate) noexcept
{
    freq = guardDesignFrequency (freq, sampleRate);

    // With gainDb 0, A is 1 and the b terms equal the a terms (b0 = 1, b1 = a1, b2 = a2), so the
    // band is flat.
    const double A = std::pow (10.0, (double) gainDb / 40.0);
    const double w = (double) freq * twoPi / (double) sampleRate;
    const double qd = (double) q;
    const double alpha = std::sin (w) / (qd + qd);
    const double a0 = alpha / A + 1.0;
    // b1 and a1 come out equal, so one value serves both.
    const double b1 = std::cos (w) * -2.0 / a0;

    section.setCoefficients ((alpha * A + 1.0) / a0,
                             b1,
                             (1.0 - alpha * A) / a0,
                             b1,
                             (1.0 - alpha / A) / a0);
}

void makeTilt (Biquad& section, float freq, float gainDb, float sampleRate) noexcept
{
    // Near 0 dB the section becomes a plain pass-through (b0 1, all else 0), skipping the design.
    if (std::abs (gainDb) < 0.01f)
    {
        section.setCoefficients (1.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }

    freq = guardDesignFrequency (freq, sampleRate);

    const double A = std::pow (10.0, (double) gainDb / 20.0);
    const double r = std::sqrt (A);
    const double w = (double) freq * twoPi / (double) sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    const double beta = s * 0.70710678118 * (r + r);
    const double g = A + 1.0;
    const double h = (A - 1.0) * c;
    const double a0 = beta + (h + g);
    const double Aa0 = A * a0;

    section.setCoefficients (((g - h) + beta) * A / Aa0,
                             ((A - 1.0) - g * c) * (A + A) / Aa0,
                             ((g - h) - beta) * A / Aa0,
                             (g * c + (A - 1.0)) * -2.0 / a0,
                             ((h + g) - beta) / a0);
}

void makeHighPassCoefficients (Biquad& section, float freq, float q, float sampleRate) noexcept
{
    freq = guardDesignFrequency (freq, sampleRate);

    // Pre-warping with tan(w/2) puts the corner on freq after the bilinear transform; at 32 kHz a
    // 20 kHz setting is first pulled to 14400 Hz.
    const double c = std::tan ((double) freq * twoPi / (double) sampleRate * 0.5);
    const double k = (1.0 / (double) q) * c;
    writeHighPass (section, c, k);
}

void makeLowPassCoefficients (Biquad& section, float freq, float q, float sampleRate) noexcept
{
    freq = guardDesignFrequency (freq, sampleRate);

    const double c = std::tan ((double) freq * twoPi / (double) sampleRate * 0.5);
    const double k = (1.0 / (double) q) * c;
    const auto d = passDenominator (c, k);
    // The numerator c²(1 + 2z⁻¹ + z⁻²) puts the double zero at Nyquist.
    const double b0 = d.c2 / d.n;
    section.setCoefficients (b0, (d.c2 + d.c2) / d.n, b0,
                             ((d.c2 - 1.0) + (d.c2 - 1.0)) / d.n,
                             ((1.0 - k) + d.c2) / d.n);
}

void makeDcBlock (Biquad& section, float sampleRate) noexcept
{
    // 62.83185307179586 is 2π·10, a 10 Hz corner, and k = c·√2 gives q = 1/√2; no frequency guard
    // is applied here.
    const double c = std::tan (62.83185307179586 / (double) sampleRate * 0.5);
    const double k = c * 1.41421356237;
    writeHighPass (section, c, k);
}
