#pragma once

#include "engine/TavoAudioProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace tavo::test
{
// Audio through the processor's real processBlock, as a host plays it: the
// rate is announced the way a host does (so the row reads it back), then
// blocks of 512 samples of a few sines over quiet noise, the same in both
// channels. Phases run on from one call to the next.
class TestProgramme
{
public:
    struct Partial
    {
        double hz;
        float amplitude;
    };

    TestProgramme (TavoAudioProcessor& p, std::vector<Partial> partialsToPlay, float noiseAmplitude = 0.0f,
                   double sampleRate = 48000.0)
        : processor (p), partials (std::move (partialsToPlay)), noise (noiseAmplitude), rate (sampleRate)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    void play (int numSamples)
    {
        juce::MidiBuffer midi;

        while (numSamples > 0)
        {
            const int n = juce::jmin (numSamples, blockSize);
            juce::AudioBuffer<float> buffer (2, n);

            for (int i = 0; i < n; ++i, ++sample)
            {
                double v = 0.0;
                for (auto& p : partials)
                    v += p.amplitude * std::sin (juce::MathConstants<double>::twoPi * p.hz * (double) sample / rate);

                const auto s = (float) v + noise * (random.nextFloat() * 2.0f - 1.0f);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }

            processor.processBlock (buffer, midi);
            numSamples -= n;
        }
    }

    static constexpr int blockSize = 512;

private:
    TavoAudioProcessor& processor;
    std::vector<Partial> partials;
    float noise;
    double rate;
    juce::int64 sample = 0;
    juce::Random random { 7 };
};
} // namespace tavo::test
