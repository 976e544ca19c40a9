#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

// One spectrum tap between the audio thread (push) and the message thread
// (process, setEnabled, reading spectrumDb). The ready flag is the single
// hand-over: the audio thread writes fftData only while it is false, the
// message thread reads it only while it is true.
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;
    static constexpr float floorDb = -90.0f;
    // Ten times full scale; an overflowing or infinite level shows here and
    // falls back into view like any other, instead of standing for good.
    static constexpr float ceilingDb = 20.0f;
    static constexpr float fallPerRefreshDb = 1.5f;

    SpectrumAnalyser();
    ~SpectrumAnalyser();

    // Audio thread.
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

    // Message thread: true when any display level changed.
    bool process() noexcept;
    void setEnabled (bool on) noexcept;
    bool isEnabled() const noexcept { return enabled.load(); }

    std::atomic<bool> enabled { false };
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, true };
    float fifo[fftSize] {};
    float fftData[2 * fftSize] {};
    float spectrumDb[numBins];
    std::atomic<int32_t> fifoIndex { 0 };
    std::atomic<bool> nextBlockReady { false };

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyser)
};
