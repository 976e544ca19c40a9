/*
 * Feeds a spectrum display from the audio thread. push mixes each block's channels into one
 * averaged signal and collects it in a FIFO of fftSize samples; each full FIFO is copied into
 * fftData and marked ready, unless the previous block is still unread. process, on the message
 * thread, windows and transforms a ready block and turns bin magnitudes into decibels between
 * floorDb and ceilingDb. Each displayed level rises at once but falls by at most fallPerRefreshDb
 * per call, decaying toward the floor when no block arrives.
 */
#include "SpectrumAnalyser.h"

#include <cmath>

SpectrumAnalyser::SpectrumAnalyser()
{
    // Every bin starts at the floor, so nothing shows before the first block.
    std::fill (std::begin (spectrumDb), std::end (spectrumDb), floorDb);
}

SpectrumAnalyser::~SpectrumAnalyser() = default;

void SpectrumAnalyser::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (! enabled.load())
        return;

    const int channels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    // Channels are averaged: two channels are scaled by 0.5, while one channel, or none, keeps a
    // scale of 1.
    const float scale = channels < 2 ? 1.0f : 1.0f / (float) channels;
    const float* const* data = buffer.getArrayOfReadPointers();

    // Only this thread changes the index while enabled; it is stored back once, at the end of the
    // block.
    int index = fifoIndex.load (std::memory_order_relaxed);

    // Runs up to the end of the FIFO at a time; each sample is still
    // ((0 + first channel) + next channel ...) * scale, in that order.
    for (int i = 0; i < n;)
    {
        // Example: 512 samples with the index at 1800 give a run of 248 that fills the FIFO, then
        // the remaining 264 start a new one at 0.
        const int count = juce::jmin (n - i, fftSize - index);
        float* const dest = fifo + index;

        if (channels == 2)
        {
            // The same steps in one pass (0 + left keeps a -0 left as +0).
            const float* const l = data[0] + i;
            const float* const r = data[1] + i;
            for (int k = 0; k < count; ++k)
                dest[k] = ((0.0f + l[k]) + r[k]) * scale;
        }
        else
        {
            // With no channels the run stays all zero, so silence is collected.
            std::fill (dest, dest + count, 0.0f);
            for (int c = 0; c < channels; ++c)
            {
                const float* const src = data[c] + i;
                for (int k = 0; k < count; ++k)
                    dest[k] += src[k];
            }
            for (int k = 0; k < count; ++k)
                dest[k] *= scale;
        }

        i += count;
        index += count;

        if (index == fftSize)
        {
            index = 0;

            // A block still waiting for the display wins; this one is dropped.
            if (! nextBlockReady.load (std::memory_order_acquire))
            {
                // Only fftSize samples are copied; the frequency-only transform works in place on
                // an array JUCE sizes at twice the FFT length.
                std::copy (std::begin (fifo), std::end (fifo), fftData);
                nextBlockReady.store (true, std::memory_order_release);
            }
        }
    }

    fifoIndex.store (index, std::memory_order_relaxed);
}

bool SpectrumAnalyser::process() noexcept
{
    bool changed = false;

    if (nextBlockReady.load (std::memory_order_acquire))
    {
        window.multiplyWithWindowingTable (fftData, (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (fftData, false);

        for (int k = 0; k < numBins; ++k)
        {
            // The factor is exactly 1/1024, which is 2 / fftSize at this size. Example: a scaled
            // level of 1 gives 0 dB; 1e-6 would be -120 dB and is clamped to -90; zero or NaN
            // stays at the floor.
            const float level = fftData[k] * 0.0009765625f;
            float db = floorDb;
            if (level > 0.0f)
                db = juce::jlimit (floorDb, ceilingDb, 20.0f * std::log10 (level));

            const float old = spectrumDb[k];
            // Peaks show at once, but a drop is limited: from -10 dB to a new -30 dB, the bin
            // shows -11.5 dB on this call.
            const float now = db >= old ? db : juce::jmax (old - fallPerRefreshDb, db);
            if (now != old)
            {
                spectrumDb[k] = now;
                changed = true;
            }
        }

        // Cleared only after fftData has been read, which hands the buffer back to push.
        nextBlockReady.store (false, std::memory_order_release);
        return changed;
    }

    for (int k = 0; k < numBins; ++k)
    {
        const float old = spectrumDb[k];
        // Without a new block, every bin falls by 1.5 dB per call and stops exactly at the floor;
        // e.g. -89 becomes -90.
        const float now = old <= floorDb ? floorDb : juce::jmax (old - fallPerRefreshDb, floorDb);
        if (now != old)
        {
            spectrumDb[k] = now;
            changed = true;
        }
    }

    return changed;
}

void SpectrumAnalyser::setEnabled (bool on) noexcept
{
    if (on)
    {
        // Each enable, even a repeated one, clears the display.
        std::fill (std::begin (spectrumDb), std::end (spectrumDb), floorDb);

        if (! enabled.load())
        {
            // The FIFO restarts only when turning on from off; while off, push returns before
            // touching it.
            fifoIndex.store (0, std::memory_order_relaxed);
            nextBlockReady.store (false, std::memory_order_release);
        }
    }

    // Stored last, so that push only resumes after the reset is in place.
    enabled.exchange (on);
}
