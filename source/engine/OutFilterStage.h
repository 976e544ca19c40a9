#pragma once

#include "ChannelEqChain.h"

#include <atomic>

namespace juce
{
class AudioProcessorValueTreeState;
template <typename> class AudioBuffer;
}

struct MidSide
{
    float mid, side;
};

inline MidSide encodeMidSide (float l, float r) noexcept { return { (l + r) * 0.5f, (l - r) * 0.5f }; }

struct LeftRight
{
    float left, right;
};

inline LeftRight decodeMidSide (float a, float b) noexcept { return { a + b, a - b }; }

// The raw values the stage reads every block, resolved once from the
// parameter tree; reading them is the same atomic load as a lookup by id.
struct StageParameters
{
    const std::atomic<float>* chainA[12] {};
    const std::atomic<float>* chainB[12] {};
    const std::atomic<float>* deltaA = nullptr;
    const std::atomic<float>* deltaB = nullptr;
    const std::atomic<float>* msMode = nullptr;
    const std::atomic<float>* mix = nullptr;
    const std::atomic<float>* bypass = nullptr;

    void bind (juce::AudioProcessorValueTreeState& parameters);
};

// Both channels' chains plus the block-level parts: output modes, channel
// choice, mid/side and the mix law with its level compensation.
struct OutFilterStage
{
    ChannelEqChain chainA;
    ChannelEqChain chainB;
    float sampleRate = 44100.0f;

    void prepare (double rate) noexcept;
    void reset() noexcept;

    // One block, looking every parameter up by id and designing every section.
    // Both forms end with each chain's clearIfRunaway.
    void process (juce::AudioBuffer<float>& buffer, juce::AudioProcessorValueTreeState& parameters);

    // The same block through resolved parameters and redesigning only the
    // sections whose inputs changed; the output is bit-identical.
    void process (juce::AudioBuffer<float>& buffer, const StageParameters& parameters) noexcept;

private:
    // Every sample through ChannelEqChain::process, one chain after the other.
    void processSamples (juce::AudioBuffer<float>& buffer, float msMode, float mix) noexcept;

    // The same samples with both chains' sections run side by side when the
    // two chains are on the same path; bit-identical to processSamples.
    void processSamplesPaired (juce::AudioBuffer<float>& buffer, float msMode, float mix) noexcept;
};
