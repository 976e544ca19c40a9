#pragma once

#include "Biquad.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define TAVO_DUAL_SSE2 1
#else
 #define TAVO_DUAL_SSE2 0
#endif

// Two doubles, one per channel, worked on together. Every operation is the
// plain IEEE operation per lane, so a lane holds exactly what the same scalar
// steps would give.
struct DoublePair
{
#if TAVO_DUAL_SSE2
    __m128d v;

    static DoublePair of (double a, double b) noexcept { return { _mm_set_pd (b, a) }; }
    double first() const noexcept { return _mm_cvtsd_f64 (v); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend DoublePair operator+ (DoublePair x, DoublePair y) noexcept { return { _mm_add_pd (x.v, y.v) }; }
    friend DoublePair operator- (DoublePair x, DoublePair y) noexcept { return { _mm_sub_pd (x.v, y.v) }; }
    friend DoublePair operator* (DoublePair x, DoublePair y) noexcept { return { _mm_mul_pd (x.v, y.v) }; }
#else
    double a, b;

    static DoublePair of (double x, double y) noexcept { return { x, y }; }
    double first() const noexcept { return a; }
    double second() const noexcept { return b; }

    friend DoublePair operator+ (DoublePair x, DoublePair y) noexcept { return { x.a + y.a, x.b + y.b }; }
    friend DoublePair operator- (DoublePair x, DoublePair y) noexcept { return { x.a - y.a, x.b - y.b }; }
    friend DoublePair operator* (DoublePair x, DoublePair y) noexcept { return { x.a * y.a, x.b * y.b }; }
#endif
};

// Two floats, one per channel, as the chains hand them between sections.
struct FloatPair
{
#if TAVO_DUAL_SSE2
    __m128 v; // lanes 0 and 1; the upper two are zero

    static FloatPair of (float a, float b) noexcept { return { _mm_setr_ps (a, b, 0.0f, 0.0f) }; }
    static FloatPair narrow (DoublePair d) noexcept { return { _mm_cvtpd_ps (d.v) }; }
    DoublePair widen() const noexcept { return { _mm_cvtps_pd (v) }; }
    float first() const noexcept { return _mm_cvtss_f32 (v); }
    float second() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, 1)); }

    friend FloatPair operator+ (FloatPair x, FloatPair y) noexcept { return { _mm_add_ps (x.v, y.v) }; }
    friend FloatPair operator- (FloatPair x, FloatPair y) noexcept { return { _mm_sub_ps (x.v, y.v) }; }
#else
    float a, b;

    static FloatPair of (float x, float y) noexcept { return { x, y }; }
    static FloatPair narrow (DoublePair d) noexcept { return { (float) d.a, (float) d.b }; }
    DoublePair widen() const noexcept { return { (double) a, (double) b }; }
    float first() const noexcept { return a; }
    float second() const noexcept { return b; }

    friend FloatPair operator+ (FloatPair x, FloatPair y) noexcept { return { x.a + y.a, x.b + y.b }; }
    friend FloatPair operator- (FloatPair x, FloatPair y) noexcept { return { x.a - y.a, x.b - y.b }; }
#endif
};

// Two Biquads, one per channel, run in lockstep: Biquad::process step for
// step on both lanes. Loaded from the chains' sections before a run of
// samples and written back after it.
struct DualBiquad
{
    DoublePair b0, b1, b2, a1, a2, s1, s2;

    DualBiquad (const Biquad& a, const Biquad& b) noexcept
        : b0 (DoublePair::of (a.b0, b.b0)), b1 (DoublePair::of (a.b1, b.b1)), b2 (DoublePair::of (a.b2, b.b2)),
          a1 (DoublePair::of (a.a1, b.a1)), a2 (DoublePair::of (a.a2, b.a2)),
          s1 (DoublePair::of (a.s1, b.s1)), s2 (DoublePair::of (a.s2, b.s2))
    {
    }

    void storeState (Biquad& a, Biquad& b) const noexcept
    {
        a.s1 = s1.first();
        a.s2 = s2.first();
        b.s1 = s1.second();
        b.s2 = s2.second();
    }

    inline DoublePair process (DoublePair x) noexcept
    {
        const DoublePair y = x * b0 + s1;
        s1 = (x * b1 - y * a1) + s2;
        s2 = x * b2 - y * a2;
        return y;
    }
};
