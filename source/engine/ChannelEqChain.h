#pragma once

#include "Biquad.h"
#include "ParameterFacts.h"

#include <cstdint>
#include <cstring>

namespace juce { class AudioProcessorValueTreeState; }

// The inputs a section was last designed from. Redesigning from the same bits
// gives the same coefficients, so the per-block update may skip it.
struct DesignKey
{
    float a = 0.0f, b = 0.0f, c = 0.0f, rate = 0.0f;
    bool valid = false;

    bool matches (float na, float nb, float nc, float nrate) const noexcept
    {
        const float now[] { na, nb, nc, nrate };
        const float then[] { a, b, c, rate };
        return valid && std::memcmp (now, then, sizeof (now)) == 0;
    }

    void set (float na, float nb, float nc, float nrate) noexcept
    {
        a = na; b = nb; c = nc; rate = nrate; valid = true;
    }
};

// "P" mode: a high-pass, then a peak band beside a low-pass.
struct PassFilterPath
{
    Biquad highPass { 1.0, -2.0, 1.0, 0.0, 0.0 };
    Biquad mid;
    Biquad lowPass { 1.0, 2.0, 1.0, 0.0, 0.0 };
    float sampleRate = 44100.0f;
    float hpFreq = parameterDefaults::hpFreq;
    float hpQ = parameterDefaults::passQ;
    float lpFreq = parameterDefaults::lpFreq;
    float lpQ = parameterDefaults::passQ;
    float midFreq = parameterDefaults::midFreq;
    float midGain = parameterDefaults::gain;
    float midQ = parameterDefaults::midQ;
    DesignKey hpKey, midKey, lpKey;

    void makeHighPass() noexcept;
    void makeLowPass() noexcept;
    void makeMid() noexcept;

    // Every value is held inside its parameter's range, and the high-pass
    // at or below the low-pass.
    void setHpFreq (float v) noexcept { hpFreq = clampUpperFirst (v, parameterRanges::frequency.minimum, lpFreq); makeHighPass(); }
    void setHpQ (float v) noexcept    { hpQ = clampUpperFirst (v, parameterRanges::passQ); makeHighPass(); }
    void setLpFreq (float v) noexcept { lpFreq = clampUpperFirst (v, hpFreq, parameterRanges::frequency.maximum); makeLowPass(); }
    void setLpQ (float v) noexcept    { lpQ = clampUpperFirst (v, parameterRanges::passQ); makeLowPass(); }
    void setMidFreq (float v) noexcept { midFreq = clampUpperFirst (v, parameterRanges::frequency); makeMid(); }
    void setMidGain (float v) noexcept { midGain = clampUpperFirst (v, parameterRanges::gain); makeMid(); }
    void setMidQ (float v) noexcept    { midQ = clampUpperFirst (v, parameterRanges::midQ); makeMid(); }

    void prepare (float rate) noexcept { sampleRate = rate; makeHighPass(); makeMid(); makeLowPass(); }
    void reset() noexcept { highPass.clear(); mid.clear(); lowPass.clear(); }

    inline float process (float x) noexcept
    {
        const float e = (float) highPass.process ((double) x);
        const float l = (float) lowPass.process ((double) e);
        const float m = (float) mid.process ((double) e);
        return (m + l) - e;
    }
};

// "X" mode: bass tilt, peak band and treble tilt in series.
struct TiltEqPath
{
    Biquad bassTilt;
    Biquad trebTilt;
    Biquad mid;
    float sampleRate = 44100.0f;
    float bassTiltFreq = parameterDefaults::bassTiltFreq;
    float bassTiltGain = parameterDefaults::gain;
    float trebTiltFreq = parameterDefaults::trebTiltFreq;
    float trebTiltGain = parameterDefaults::gain;
    float midFreq = parameterDefaults::midFreq;
    float midGain = parameterDefaults::gain;
    float midQ = parameterDefaults::midQ;
    DesignKey bassKey, trebKey, midKey;

    void updateBassTilt() noexcept;
    void updateTrebTilt() noexcept;
    void makeMid() noexcept;

    void setBassTiltFreq (float v) noexcept { bassTiltFreq = clampUpperFirst (v, parameterRanges::frequency); updateBassTilt(); }
    void setBassTiltGain (float v) noexcept { bassTiltGain = clampUpperFirst (v, parameterRanges::gain); updateBassTilt(); }
    void setTrebTiltFreq (float v) noexcept { trebTiltFreq = clampUpperFirst (v, parameterRanges::frequency); updateTrebTilt(); }
    void setTrebTiltGain (float v) noexcept { trebTiltGain = clampUpperFirst (v, parameterRanges::gain); updateTrebTilt(); }
    void setMidFreq (float v) noexcept { midFreq = clampUpperFirst (v, parameterRanges::frequency); makeMid(); }
    void setMidGain (float v) noexcept { midGain = clampUpperFirst (v, parameterRanges::gain); makeMid(); }
    void setMidQ (float v) noexcept    { midQ = clampUpperFirst (v, parameterRanges::midQ); makeMid(); }

    void prepare (float rate) noexcept { sampleRate = rate; updateBassTilt(); makeMid(); updateTrebTilt(); }
    void reset() noexcept { bassTilt.clear(); trebTilt.clear(); mid.clear(); }

    inline float process (float x) noexcept
    {
        float y = (float) bassTilt.process ((double) x);
        y = (float) mid.process ((double) y);
        return (float) trebTilt.process ((double) y);
    }
};

enum DeltaMode : int32_t
{
    deltaOff = 0,
    deltaDifference = 1,
    deltaInverted = 2
};

// The delta parameter steps through exactly these.
static_assert (deltaOff == parameterRanges::deltaMinimum && deltaInverted == parameterRanges::deltaMaximum);

// A chain's output for input x and filtered signal d; unknown modes act as 0.
inline float applyOutputMode (int32_t mode, float x, float d) noexcept
{
    if (mode == deltaDifference)
        return x - d;
    if (mode == deltaInverted)
        return -d;
    return d;
}

// The twelve band and mode values one chain reads per block, in reading order.
struct ChainValues
{
    float hpFreq, hpQ, midFreq, midGain, midQ, lpFreq, lpQ;
    float bassTiltFreq, bassTiltGain, trebTiltFreq, trebTiltGain;
    float modeX;
};

// The parameter ids one chain reads, in the order of ChainValues.
struct ChainParameterIds
{
    const char* ids[12];
};

extern const ChainParameterIds chainAIds;
extern const ChainParameterIds chainBIds;

// One channel's filter: the active path, then the fixed 10 Hz high-pass, then
// the output mode. A plain value: no heap memory, no pointers.
struct ChannelEqChain
{
    PassFilterPath pass;
    TiltEqPath tilt;
    Biquad dcBlock { 1.0, -2.0, 1.0, 0.0, 0.0 };
    bool modeX = false;
    int32_t deltaMode = deltaOff;

    void prepare (float rate) noexcept;
    void reset() noexcept;

    void setHpFreq (float v) noexcept { pass.setHpFreq (v); }
    void setHpQ (float v) noexcept { pass.setHpQ (v); }
    void setLpFreq (float v) noexcept { pass.setLpFreq (v); }
    void setLpQ (float v) noexcept { pass.setLpQ (v); }
    void setBassTiltFreq (float v) noexcept { tilt.setBassTiltFreq (v); }
    void setBassTiltGain (float v) noexcept { tilt.setBassTiltGain (v); }
    void setTrebTiltFreq (float v) noexcept { tilt.setTrebTiltFreq (v); }
    void setTrebTiltGain (float v) noexcept { tilt.setTrebTiltGain (v); }
    void setMidFreq (float v) noexcept { pass.setMidFreq (v); tilt.setMidFreq (v); }
    void setMidGain (float v) noexcept { pass.setMidGain (v); tilt.setMidGain (v); }
    void setMidQ (float v) noexcept { pass.setMidQ (v); tilt.setMidQ (v); }
    void setModeX (bool x) noexcept;
    void setDeltaMode (int mode) noexcept { deltaMode = mode; }

    // Every setter in reading order, each section designed on every call.
    void applyValues (const ChainValues& v) noexcept;

    // The same output as applyValues, but sections whose design inputs are
    // unchanged keep their coefficients instead of being recomputed, and the
    // path that does not run keeps its old ones until it runs again.
    void applyValuesCached (const ChainValues& v) noexcept;

    // Reads the twelve values by id from the parameter tree and applies them.
    void updateFromParameters (juce::AudioProcessorValueTreeState& parameters, const ChainParameterIds& ids);

    // Once per block, after its samples: a chain whose running sections hold
    // a state that is not finite, or beyond any that audio leaves, starts
    // again from silence, so one bad sample costs at most the block it came in.
    void clearIfRunaway() noexcept;

    inline float processFiltered (float x) noexcept
    {
        const float y = modeX ? tilt.process (x) : pass.process (x);
        return (float) dcBlock.process ((double) y);
    }

    inline float process (float x) noexcept
    {
        return applyOutputMode (deltaMode, x, processFiltered (x));
    }
};
