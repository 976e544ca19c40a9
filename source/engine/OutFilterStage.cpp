#include "OutFilterStage.h"

#include <juce_audio_processors/juce_audio_processors.h>

void StageParameters::bind (juce::AudioProcessorValueTreeState& parameters)
{
    for (int i = 0; i < 12; ++i)
    {
        chainA[i] = parameters.getRawParameterValue (chainAIds.ids[i]);
        chainB[i] = parameters.getRawParameterValue (chainBIds.ids[i]);
    }
    deltaA = parameters.getRawParameterValue ("outDeltaA");
    deltaB = parameters.getRawParameterValue ("outDeltaB");
    msMode = parameters.getRawParameterValue ("msMode");
    mix = parameters.getRawParameterValue ("mix");
    bypass = parameters.getRawParameterValue ("bypass");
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
    chainA.setDeltaMode ((int) parameters.getRawParameterValue ("outDeltaA")->load());
    chainB.updateFromParameters (parameters, chainBIds);
    chainB.setDeltaMode ((int) parameters.getRawParameterValue ("outDeltaB")->load());

    processSamples (buffer,
                    parameters.getRawParameterValue ("msMode")->load(),
                    parameters.getRawParameterValue ("mix")->load());
}

namespace
{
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

    processSamples (buffer, parameters.msMode->load(), parameters.mix->load());
}

void OutFilterStage::processSamples (juce::AudioBuffer<float>& buffer, float msMode, float mix) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    float* const left = channels >= 1 ? buffer.getWritePointer (0) : nullptr;
    float* const right = channels >= 2 ? buffer.getWritePointer (1) : nullptr;

    const bool ms = left != nullptr && right != nullptr && msMode > 0.5f;
    const float m = mix;
    const float dry = 1.0f - m;
    const float g = juce::jmin (dry, m) * 12.0f;
    const float h = juce::Decibels::decibelsToGain (g);
    const float dh = dry * h;
    const float hm = h * m;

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

    if (right == nullptr)
    {
        for (int i = 0; i < n; ++i)
            left[i] = (dry * left[i] + chainA.process (left[i]) * m) * h;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float a = chainA.process (left[i]);
        left[i] = (dry * left[i] + a * m) * h;
        const float b = chainB.process (right[i]);
        right[i] = (dry * right[i] + b * m) * h;
    }
}
