/*
 * Runs the two ChannelEqChains over a buffer once per block: chain A on left or mid, chain B on
 * right or side. The block is then mixed with the dry input under a level-compensated mix law. One
 * process form looks every parameter up by id and redesigns the chains. The other reads the
 * pointers that StageParameters::bind resolved and applies values through applyValuesCached. Only
 * the second tries processSamplesPaired, which runs both chains' sections side by side when they
 * share a path and otherwise falls back to processSamples. Both forms end each block with
 * clearIfRunaway on each chain.
 */
#include "OutFilterStage.h"
#include "DualBiquad.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Must run before the StageParameters form of process, which dereferences these pointers. Slot i
// of each array takes entry i of chainAIds or chainBIds, the same order loadChainValues reads them
// in.
void StageParameters::bind (juce::AudioProcessorValueTreeState& parameters)
{
    for (int i = 0; i < 12; ++i)
    {
        chainA[i] = parameters.getRawParameterValue (chainAIds.ids[i]);
        chainB[i] = parameters.getRawParameterValue (chainBIds.ids[i]);
    }
    deltaA = parameters.getRawParameterValue (parameterIds::channelA.delta);
    deltaB = parameters.getRawParameterValue (parameterIds::channelB.delta);
    msMode = parameters.getRawParameterValue (parameterIds::msMode);
    mix = parameters.getRawParameterValue (parameterIds::mix);
    bypass = parameters.getRawParameterValue (parameterIds::bypass);
}

void OutFilterStage::prepare (double rate) noexcept
{
    sampleRate = (float) rate;
    chainA.prepare (sampleRate);
    chainB.prepare (sampleRate);
}

void OutFilterStage::reset() noexcept
{
    chainA.reset();
    chainB.reset();
}

void OutFilterStage::process (juce::AudioBuffer<float>& buffer, juce::AudioProcessorValueTreeState& parameters)
{
    chainA.updateFromParameters (parameters, chainAIds);
    // The delta parameter's float is truncated to an int output mode in 0 .. 2.
    chainA.setDeltaMode ((int) parameters.getRawParameterValue (parameterIds::channelA.delta)->load());
    chainB.updateFromParameters (parameters, chainBIds);
    chainB.setDeltaMode ((int) parameters.getRawParameterValue (parameterIds::channelB.delta)->load());

    // msMode and mix are loaded once, so a whole block uses one channel choice and one mix law.
    processSamples (buffer,
                    parameters.getRawParameterValue (parameterIds::msMode)->load(),
                    parameters.getRawParameterValue (parameterIds::mix)->load());
    chainA.clearIfRunaway();
    chainB.clearIfRunaway();
}

namespace
{
// The twelve values in index order; each is its own atomic load.
ChainValues loadChainValues (const std::atomic<float>* const (&values)[12]) noexcept
{
    return { values[0]->load(), values[1]->load(), values[2]->load(), values[3]->load(),
             values[4]->load(), values[5]->load(), values[6]->load(), values[7]->load(),
             values[8]->load(), values[9]->load(), values[10]->load(), values[11]->load() };
}
} // namespace

void OutFilterStage::process (juce::AudioBuffer<float>& buffer, const StageParameters& parameters) noexcept
{
    chainA.applyValuesCached (loadChainValues (parameters.chainA));
    chainA.setDeltaMode ((int) parameters.deltaA->load());
    chainB.applyValuesCached (loadChainValues (parameters.chainB));
    chainB.setDeltaMode ((int) parameters.deltaB->load());

    // Unlike the id form, this path may pair the chains; processSamplesPaired decides and falls
    // back by itself.
    processSamplesPaired (buffer, parameters.msMode->load(), parameters.mix->load());
    chainA.clearIfRunaway();
    chainB.clearIfRunaway();
}

namespace
{
// The mix law's factors, computed once per block.
struct MixLaw
{
    float dry, m, h, dh, hm;

    // h lifts the level most at the middle of the mix. At mix 0.5, min (0.5, 0.5) * 12 = 6 dB, so
    // h is about 1.995. At mix 0.25 it is 3 dB, about 1.413. At mix 0 or 1 it is 0 dB, exactly 1.
    explicit MixLaw (float mix) noexcept
        : dry (1.0f - mix),
          m (mix),
          h (juce::Decibels::decibelsToGain (juce::jmin (dry, m) * 12.0f)),
          dh (dry * h),
          hm (h * m)
    {
    }
};

// Both chains on the same path, their matching sections in the two lanes of
// DualBiquads: the steps of ChannelEqChain::processFiltered on both lanes at
// once. The states go back to the chains when the run ends.
template <bool tiltPath>
class PairedChains
{
public:
    // Copies each chain's section states into the two lanes. Until this object is destroyed, its
    // lanes hold the live states, not the chains' own Biquads.
    PairedChains (ChannelEqChain& a, ChannelEqChain& b) noexcept
        : chainA (a), chainB (b),
          first (firstOf (a), firstOf (b)),
          second (secondOf (a), secondOf (b)),
          third (thirdOf (a), thirdOf (b)),
          dc (a.dcBlock, b.dcBlock)
    {
    }

    // Writing the lanes back is what lets the next block, paired or not, continue each chain from
    // where this one stopped.
    ~PairedChains()
    {
        first.storeState (firstOf (chainA), firstOf (chainB));
        second.storeState (secondOf (chainA), secondOf (chainB));
        third.storeState (thirdOf (chainA), thirdOf (chainB));
        dc.storeState (chainA.dcBlock, chainB.dcBlock);
    }

    inline FloatPair processFiltered (FloatPair x) noexcept
    {
        FloatPair y;

        if constexpr (tiltPath)
        {
            // Every section widens to double and rounds back to float before the next one. Keeping
            // that rounding at each step is part of matching processSamples bit for bit.
            y = FloatPair::narrow (first.process (x.widen()));   // bass tilt
            y = FloatPair::narrow (second.process (y.widen()));  // peak
            y = FloatPair::narrow (third.process (y.widen()));   // treble tilt
        }
        else
        {
            // Low-pass and peak both take the high-pass output. The grouping (m + l) - e is kept
            // as written, because float addition is not associative.
            const FloatPair e = FloatPair::narrow (first.process (x.widen())); // high-pass
            const DoublePair ew = e.widen();
            const FloatPair l = FloatPair::narrow (second.process (ew));       // low-pass
            const FloatPair m = FloatPair::narrow (third.process (ew));        // peak
            y = (m + l) - e;
        }

        return FloatPair::narrow (dc.process (y.widen()));
    }

private:
    static Biquad& firstOf (ChannelEqChain& c) noexcept { return tiltPath ? c.tilt.bassTilt : c.pass.highPass; }
    static Biquad& secondOf (ChannelEqChain& c) noexcept { return tiltPath ? c.tilt.mid : c.pass.lowPass; }
    static Biquad& thirdOf (ChannelEqChain& c) noexcept { return tiltPath ? c.tilt.trebTilt : c.pass.mid; }

    ChannelEqChain& chainA;
    ChannelEqChain& chainB;
    DualBiquad first, second, third, dc;
};

template <bool tiltPath>
void processPaired (ChannelEqChain& chainA, ChannelEqChain& chainB,
                    float* left, float* right, int n, bool ms, const MixLaw& mix) noexcept
{
    PairedChains<tiltPath> chains (chainA, chainB);
    // The output modes are read once for the whole run.
    const int32_t modeA = chainA.deltaMode, modeB = chainB.deltaMode;

    // Mid is weighted by dry * h and side by m * h before decoding. At mix 1, dh is 0 and h is 1,
    // so only chain B's side signal reaches both outputs, with opposite signs.
    if (ms)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto in = encodeMidSide (left[i], right[i]);
            const FloatPair d = chains.processFiltered (FloatPair::of (in.mid, in.side));
            const float a = applyOutputMode (modeA, in.mid, d.first());
            const float b = applyOutputMode (modeB, in.side, d.second());
            const auto out = decodeMidSide (a * mix.dh, mix.hm * b);
            left[i] = out.left;
            right[i] = out.right;
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float l = left[i], r = right[i];
        const FloatPair d = chains.processFiltered (FloatPair::of (l, r));
        const float a = applyOutputMode (modeA, l, d.first());
        const float b = applyOutputMode (modeB, r, d.second());
        // At mix 0.5 the dry and processed samples each get 0.5, and the sum is then lifted by h,
        // about 1.995.
        left[i] = (mix.dry * l + a * mix.m) * mix.h;
        right[i] = (mix.dry * r + b * mix.m) * mix.h;
    }
}
} // namespace

void OutFilterStage::processSamplesPaired (juce::AudioBuffer<float>& buffer, float msMode, float mix) noexcept
{
    // Pairing needs two channels and both chains on the same path, since one PairedChains instance
    // runs one path for both lanes.
    if (buffer.getNumChannels() < 2 || chainA.modeX != chainB.modeX)
    {
        processSamples (buffer, msMode, mix);
        return;
    }

    float* const left = buffer.getWritePointer (0);
    float* const right = buffer.getWritePointer (1);
    const int n = buffer.getNumSamples();
    // The bool parameter arrives as a float; above 0.5 counts as on.
    const bool ms = msMode > 0.5f;
    const MixLaw law (mix);

    if (chainA.modeX)
        processPaired<true> (chainA, chainB, left, right, n, ms, law);
    else
        processPaired<false> (chainA, chainB, left, right, n, ms, law);
}

void OutFilterStage::processSamples (juce::AudioBuffer<float>& buffer, float msMode, float mix) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    float* const left = channels >= 1 ? buffer.getWritePointer (0) : nullptr;
    float* const right = channels >= 2 ? buffer.getWritePointer (1) : nullptr;

    // Mid/side needs both channels; a mono buffer ignores msMode.
    const bool ms = left != nullptr && right != nullptr && msMode > 0.5f;
    const MixLaw law (mix);
    const float dry = law.dry, m = law.m, h = law.h, dh = law.dh, hm = law.hm;

    // A buffer with no channels is left untouched.
    if (left == nullptr)
        return;

    if (ms)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto in = encodeMidSide (left[i], right[i]);
            const float a = chainA.process (in.mid);
            const float b = chainB.process (in.side);
            const auto out = decodeMidSide (a * dh, hm * b);
            left[i] = out.left;
            right[i] = out.right;
        }
        return;
    }

    // Mono runs chain A alone; chain B's state does not advance.
    if (right == nullptr)
    {
        for (int i = 0; i < n; ++i)
            left[i] = (dry * left[i] + chainA.process (left[i]) * m) * h;
        return;
    }

    // Each chain keeps its own state, so alternating A and B per sample gives the same results as
    // running them one after the other.
    for (int i = 0; i < n; ++i)
    {
        const float a = chainA.process (left[i]);
        left[i] = (dry * left[i] + a * m) * h;
        const float b = chainB.process (right[i]);
        right[i] = (dry * right[i] + b * m) * h;
    }
}
