#include "ChannelEqChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr ChainParameterIds chainIdsOf (const parameterIds::Channel& c)
{
    return { { c.hpFreq, c.hpQ, c.midFreq, c.midGain, c.midQ, c.lpFreq, c.lpQ,
               c.bassTiltFreq, c.bassTiltGain, c.trebTiltFreq, c.trebTiltGain, c.eqModeX } };
}
} // namespace

const ChainParameterIds chainAIds = chainIdsOf (parameterIds::channelA);
const ChainParameterIds chainBIds = chainIdsOf (parameterIds::channelB);

void PassFilterPath::makeHighPass() noexcept
{
    makeHighPassCoefficients (highPass, hpFreq, hpQ, sampleRate);
    hpKey.set (hpFreq, hpQ, 0.0f, sampleRate);
}

void PassFilterPath::makeLowPass() noexcept
{
    makeLowPassCoefficients (lowPass, lpFreq, lpQ, sampleRate);
    lpKey.set (lpFreq, lpQ, 0.0f, sampleRate);
}

void PassFilterPath::makeMid() noexcept
{
    makePeak (mid, midFreq, midGain, midQ, sampleRate);
    midKey.set (midFreq, midGain, midQ, sampleRate);
}

void TiltEqPath::updateBassTilt() noexcept
{
    makeTilt (bassTilt, bassTiltFreq, bassTiltGain, sampleRate);
    bassKey.set (bassTiltFreq, bassTiltGain, 0.0f, sampleRate);
}

void TiltEqPath::updateTrebTilt() noexcept
{
    makeTilt (trebTilt, trebTiltFreq, -trebTiltGain, sampleRate);
    trebKey.set (trebTiltFreq, trebTiltGain, 0.0f, sampleRate);
}

void TiltEqPath::makeMid() noexcept
{
    makePeak (mid, midFreq, midGain, midQ, sampleRate);
    midKey.set (midFreq, midGain, midQ, sampleRate);
}

void ChannelEqChain::prepare (float rate) noexcept
{
    pass.prepare (rate);
    tilt.prepare (rate);
    makeDcBlock (dcBlock, rate);
}

void ChannelEqChain::reset() noexcept
{
    pass.reset();
    tilt.reset();
    dcBlock.clear();
}

namespace
{
// Full-scale noise through the harshest setting jumps leaves states in the
// millions; states at this limit ring out through the loudest setting at a
// few ten thousand times their size, still far inside the float range that
// every section's output is narrowed to.
constexpr double runawayStateLimit = 1.0e20;

// The sum is NaN or infinite as soon as one of the states is.
inline double stateMagnitude (const Biquad& s) noexcept
{
    return std::abs (s.s1) + std::abs (s.s2);
}
} // namespace

void ChannelEqChain::clearIfRunaway() noexcept
{
    // The path that did not run holds zeros.
    const double sum = modeX ? stateMagnitude (tilt.bassTilt) + stateMagnitude (tilt.mid) + stateMagnitude (tilt.trebTilt)
                             : stateMagnitude (pass.highPass) + stateMagnitude (pass.mid) + stateMagnitude (pass.lowPass);

    // Written so that NaN fails the test.
    if (! (sum + stateMagnitude (dcBlock) < runawayStateLimit))
        reset();
}

void ChannelEqChain::setModeX (bool x) noexcept
{
    if (x == modeX)
        return;

    modeX = x;

    // The path being left starts from silence when it is next entered.
    if (x)
        pass.reset();
    else
        tilt.reset();
}

void ChannelEqChain::applyValues (const ChainValues& v) noexcept
{
    setHpFreq (v.hpFreq);
    setHpQ (v.hpQ);
    setMidFreq (v.midFreq);
    setMidGain (v.midGain);
    setMidQ (v.midQ);
    setLpFreq (v.lpFreq);
    setLpQ (v.lpQ);
    setBassTiltFreq (v.bassTiltFreq);
    setBassTiltGain (v.bassTiltGain);
    setTrebTiltFreq (v.trebTiltFreq);
    setTrebTiltGain (v.trebTiltGain);
    setModeX (v.modeX > 0.5f);
}

void ChannelEqChain::applyValuesCached (const ChainValues& v) noexcept
{
    // Same clamps in the same order as the setters: the high-pass against the
    // previous low-pass, then the low-pass against the new high-pass.
    const float hpFreq = clampUpperFirst (v.hpFreq, parameterRanges::frequency.minimum, pass.lpFreq);
    const float hpQ = clampUpperFirst (v.hpQ, parameterRanges::passQ);
    const float midFreq = clampUpperFirst (v.midFreq, parameterRanges::frequency);
    const float midGain = clampUpperFirst (v.midGain, parameterRanges::gain);
    const float midQ = clampUpperFirst (v.midQ, parameterRanges::midQ);
    const float lpFreq = clampUpperFirst (v.lpFreq, hpFreq, parameterRanges::frequency.maximum);
    const float lpQ = clampUpperFirst (v.lpQ, parameterRanges::passQ);
    const float bassFreq = clampUpperFirst (v.bassTiltFreq, parameterRanges::frequency);
    const float bassGain = clampUpperFirst (v.bassTiltGain, parameterRanges::gain);
    const float trebFreq = clampUpperFirst (v.trebTiltFreq, parameterRanges::frequency);
    const float trebGain = clampUpperFirst (v.trebTiltGain, parameterRanges::gain);

    pass.hpFreq = hpFreq; pass.hpQ = hpQ;
    pass.lpFreq = lpFreq; pass.lpQ = lpQ;
    pass.midFreq = tilt.midFreq = midFreq;
    pass.midGain = tilt.midGain = midGain;
    pass.midQ = tilt.midQ = midQ;
    tilt.bassTiltFreq = bassFreq; tilt.bassTiltGain = bassGain;
    tilt.trebTiltFreq = trebFreq; tilt.trebTiltGain = trebGain;

    // Only the path that runs this block is brought up to date; the other
    // one's keys go stale and it is designed on its first block back.
    const bool x = v.modeX > 0.5f;

    if (! x)
    {
        if (! pass.hpKey.matches (hpFreq, hpQ, 0.0f, pass.sampleRate))
            pass.makeHighPass();
        if (! pass.midKey.matches (midFreq, midGain, midQ, pass.sampleRate))
            pass.makeMid();
        if (! pass.lpKey.matches (lpFreq, lpQ, 0.0f, pass.sampleRate))
            pass.makeLowPass();
    }
    else
    {
        if (! tilt.midKey.matches (midFreq, midGain, midQ, tilt.sampleRate))
            tilt.makeMid();
        if (! tilt.bassKey.matches (bassFreq, bassGain, 0.0f, tilt.sampleRate))
            tilt.updateBassTilt();
        if (! tilt.trebKey.matches (trebFreq, trebGain, 0.0f, tilt.sampleRate))
            tilt.updateTrebTilt();
    }

    setModeX (x);
}

void ChannelEqChain::updateFromParameters (juce::AudioProcessorValueTreeState& parameters, const ChainParameterIds& ids)
{
    float values[12];
    for (int i = 0; i < 12; ++i)
        values[i] = parameters.getRawParameterValue (ids.ids[i])->load();

    applyValues ({ values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                   values[7], values[8], values[9], values[10], values[11] });
}
