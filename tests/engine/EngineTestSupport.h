#pragma once

#include "engine/ChannelEqChain.h"
#include "engine/TavoAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace tavo::test
{
constexpr double pi = 3.14159265358979323846;

// H(e^jw) of one section, straight from its five coefficients.
inline std::complex<double> response (const Biquad& s, double freq, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * freq / rate);
    const auto z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

inline double toDb (double magnitude) { return 20.0 * std::log10 (magnitude); }

inline double magnitudeDb (const Biquad& s, double freq, double rate)
{
    return toDb (std::abs (response (s, freq, rate)));
}

// The active path and the dc block of a chain as one transfer function
// (the float narrowing between sections is left out).
inline std::complex<double> chainResponse (const ChannelEqChain& chain, double freq, double rate)
{
    std::complex<double> path;

    if (chain.modeX)
        path = response (chain.tilt.bassTilt, freq, rate) * response (chain.tilt.mid, freq, rate)
             * response (chain.tilt.trebTilt, freq, rate);
    else
        path = (response (chain.pass.mid, freq, rate) + response (chain.pass.lowPass, freq, rate) - 1.0)
             * response (chain.pass.highPass, freq, rate);

    return path * response (chain.dcBlock, freq, rate);
}

// Gain in dB of a running sine through `process`: the output after a settling
// time is demodulated at the test frequency over whole periods.
inline double measureGainDb (const std::function<float (float)>& process, double freq, double rate,
                             double amplitude = 0.25)
{
    const int settle = (int) (rate * 0.5);
    const int periods = juce::jmax (20, (int) (freq * 0.2));
    const int measure = (int) std::round (periods * rate / freq);
    double re = 0.0, im = 0.0;

    for (int i = 0; i < settle + measure; ++i)
    {
        const double phase = 2.0 * pi * freq * i / rate;
        const float y = process ((float) (amplitude * std::sin (phase)));

        if (i >= settle)
        {
            re += y * std::sin (phase);
            im += y * std::cos (phase);
        }
    }

    const double outAmplitude = 2.0 * std::sqrt (re * re + im * im) / measure;
    return toDb (outAmplitude / amplitude);
}

inline std::vector<float> noise (int n, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> out ((size_t) n);
    for (auto& v : out)
        v = dist (rng);
    return out;
}

inline juce::AudioBuffer<float> noiseBuffer (int channels, int n, unsigned seed, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
    {
        const auto v = noise (n, seed + (unsigned) c * 7919u, amplitude);
        buffer.copyFrom (c, 0, v.data(), n);
    }
    return buffer;
}

inline bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

inline bool sameBits (const float* a, const float* b, int n)
{
    return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0;
}

// Writes the value the audio path reads, exactly, without the round trip
// through the normalised range.
inline void setRaw (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
{
    apvts.getRawParameterValue (id)->store (value);
}

inline float raw (juce::AudioProcessorValueTreeState& apvts, const char* id)
{
    return apvts.getRawParameterValue (id)->load();
}

// Ready to play with both spectrum taps on, as with the editor open.
inline void prepareWithTaps (TavoAudioProcessor& processor, double rate, int blockSize)
{
    processor.prepareToPlay (rate, blockSize);
    processor.inputAnalyser.setEnabled (true);
    processor.outputAnalyser.setEnabled (true);
}

inline void processBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace tavo::test
