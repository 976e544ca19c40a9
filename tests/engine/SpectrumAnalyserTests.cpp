/*
 * Checks the spectrum analyser tap. Audio pushed into it is averaged across channels into a fifo,
 * and each complete block of N samples is handed to fftData and flagged by nextBlockReady.
 * process() then turns a waiting block into decibel levels in spectrumDb; these jump up at once
 * but fall by a fixed step per call down to a floor. The tests read the tap's fields directly to
 * see what push, process and setEnabled each leave behind, and the last test drives the
 * processor's input and output taps.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavo::test;

namespace
{
// At 48 kHz one bin spans 48000 / 2048 = 23.4375 Hz, so bin 43 sits at 1007.8125 Hz, bin 128 at
// 3000 Hz and bin 640 at 15 kHz.
constexpr int N = SpectrumAnalyser::fftSize;

// Puts the same sine on every channel, starting at phase zero, so a frequency on a bin centre fits
// whole cycles into the block: 1007.8125 Hz gives exactly 43 cycles in 2048 samples.
juce::AudioBuffer<float> sineBlock (int channels, double freq, double rate = 48000.0, float amplitude = 1.0f, int n = N)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, amplitude * (float) std::sin (2.0 * pi * freq * i / rate));
    return b;
}

// A stereo block holding one value everywhere, used for silence (0) and for a block of NaN.
juce::AudioBuffer<float> constantBlock (float value, int n = N)
{
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, n);
    return b;
}

// Everything a push may change, for before/after comparisons.
struct TapSnapshot
{
    std::vector<float> fifo, fftData, spectrum;
    int index;
    bool ready, enabled;

    // Copies every array and loads each atomic once, so a later snapshot can be compared against
    // this one field by field.
    explicit TapSnapshot (const SpectrumAnalyser& t)
        : fifo (std::begin (t.fifo), std::end (t.fifo)),
          fftData (std::begin (t.fftData), std::end (t.fftData)),
          spectrum (std::begin (t.spectrumDb), std::end (t.spectrumDb)),
          index (t.fifoIndex.load()), ready (t.nextBlockReady.load()), enabled (t.enabled.load())
    {
    }

    bool operator== (const TapSnapshot& o) const
    {
        return sameBits (fifo.data(), o.fifo.data(), (int) fifo.size())
            && sameBits (fftData.data(), o.fftData.data(), (int) fftData.size())
            && sameBits (spectrum.data(), o.spectrum.data(), (int) spectrum.size())
            && index == o.index && ready == o.ready && enabled == o.enabled;
    }
};

// A tap with a loud spectrum on display and half a block collected.
void makeBusy (SpectrumAnalyser& tap)
{
    tap.setEnabled (true);
    // A full block of a bin-centred sine; the process() that follows puts a peak of about 0 dB at
    // bin 43 on display.
    tap.push (sineBlock (2, 1007.8125));
    tap.process();
    // N + 700 samples complete one block, which stays waiting because nothing processes it, and
    // leave 700 samples in the fifo.
    tap.push (sineBlock (2, 3000.0, 48000.0, 0.5f, N + 700));
}
} // namespace

TEST (SpectrumAnalyser, SineOnABinReadsZeroDecibelsWithHannNeighbours)
{
    // 1007.8125 Hz is bin 43 of a 2048-point transform at 48 kHz.
    SpectrumAnalyser tap;
    tap.setEnabled (true);
    tap.push (sineBlock (2, 1007.8125));

    EXPECT_TRUE (tap.process());
    // A Hann window spreads a bin-centred sine over three bins, with the neighbours at half the
    // peak amplitude: 20·log10(0.5) ≈ -6.02 dB.
    EXPECT_NEAR (tap.spectrumDb[43], 0.0f, 0.05f);
    EXPECT_NEAR (tap.spectrumDb[42], -6.0f, 0.05f);
    EXPECT_NEAR (tap.spectrumDb[44], -6.0f, 0.05f);
    EXPECT_LT (tap.spectrumDb[50], -40.0f);
    EXPECT_LT (tap.spectrumDb[500], -60.0f);
    // Processing consumes the waiting block and clears the flag.
    EXPECT_FALSE (tap.nextBlockReady.load());

    // No bin reads below the -90 dB floor.
    for (float db : tap.spectrumDb)
        ASSERT_GE (db, -90.0f);
}

TEST (SpectrumAnalyser, LevelsFallOneAndAHalfDecibelsPerCallToTheFloor)
{
    // Runs once with no new input between calls and once with a silent block before each call;
    // both must fall the same way.
    for (bool silenceBlocks : { false, true })
    {
        SpectrumAnalyser tap;
        tap.setEnabled (true);
        tap.push (sineBlock (2, 1007.8125));
        tap.process();

        std::vector<float> previous (std::begin (tap.spectrumDb), std::end (tap.spectrumDb));
        int calls = 0;

        // Each pass checks every bin against the previous level lowered by 1.5 dB and held at -90,
        // so -0.3 becomes -1.8 and -89.0 becomes -90. The loop ends on the first call that reports
        // no change.
        for (;; ++calls)
        {
            // Either no new block at all, or a fresh block of silence each time.
            if (silenceBlocks)
                tap.push (constantBlock (0.0f));

            const bool changed = tap.process();

            for (int k = 0; k < SpectrumAnalyser::numBins; ++k)
            {
                const float expected = previous[(size_t) k] <= -90.0f ? -90.0f : juce::jmax (previous[(size_t) k] - 1.5f, -90.0f);
                ASSERT_EQ (tap.spectrumDb[k], expected) << "bin " << k << " call " << calls;
            }

            if (! changed)
                break;

            // Stops the loop if the tap never reports the fall as finished.
            ASSERT_LT (calls, 100);
            previous.assign (std::begin (tap.spectrumDb), std::end (tap.spectrumDb));
        }

        // From about 0 dB to the floor at 1.5 dB per call.
        EXPECT_GE (calls, 59);
        // A peak near 0 dB needs about 90 / 1.5 = 60 calls to reach -90.
        EXPECT_LE (calls, 61);

        // A louder block rises at once.
        tap.push (sineBlock (2, 1007.8125));
        // The new level replaces the decayed one at once instead of climbing back in steps.
        tap.process();
        EXPECT_NEAR (tap.spectrumDb[43], 0.0f, 0.05f);
    }
}

TEST (SpectrumAnalyser, OneBlockWaitsAndTheNextIsDropped)
{
    SpectrumAnalyser tap;
    tap.setEnabled (true);

    const auto first = sineBlock (1, 1007.8125);
    const auto second = sineBlock (1, 3000.0);
    tap.push (first);
    // The second block completes in the fifo while the first still waits, so it is dropped and the
    // fifo index wraps to 0.
    tap.push (second);

    ASSERT_TRUE (tap.nextBlockReady.load());
    EXPECT_TRUE (sameBits (tap.fftData, first.getReadPointer (0), N));
    EXPECT_EQ (tap.fifoIndex.load(), 0);

    tap.process();
    EXPECT_NEAR (tap.spectrumDb[43], 0.0f, 0.05f);
    // Bin 128 is the 3000 Hz tone; its low level shows the second block never reached the
    // transform.
    EXPECT_LT (tap.spectrumDb[128], -40.0f);

    // Nothing waits now; the next complete block is taken.
    EXPECT_FALSE (tap.nextBlockReady.load());
    // With nothing waiting, the next complete block goes straight into fftData.
    tap.push (second);
    EXPECT_TRUE (tap.nextBlockReady.load());
    EXPECT_TRUE (sameBits (tap.fftData, second.getReadPointer (0), N));
}

TEST (SpectrumAnalyser, CollectsAcrossBlockBoundaries)
{
    SpectrumAnalyser tap;
    tap.setEnabled (true);
    const auto whole = sineBlock (1, 500.0, 48000.0, 1.0f, N + 100);

    int start = 0;
    // Running totals are 1, 512, 1512, 2047, 2048 and 2148 samples. The block completes on the
    // single sample that reaches 2048, and the last part leaves 100 samples in the fifo.
    for (int size : { 1, 511, 1000, 535, 1, 100 })
    {
        juce::AudioBuffer<float> part (1, size);
        part.copyFrom (0, 0, whole, 0, start, size);
        tap.push (part);
        start += size;
        EXPECT_EQ (tap.fifoIndex.load(), start % N);
        EXPECT_EQ (tap.nextBlockReady.load(), start >= N);
    }

    EXPECT_TRUE (sameBits (tap.fftData, whole.getReadPointer (0), N));
    // The 100 samples after the first block start the next block in the fifo.
    EXPECT_TRUE (sameBits (tap.fifo, whole.getReadPointer (0, N), 100));
}

TEST (SpectrumAnalyser, AveragesEveryChannel)
{
    for (int channels : { 0, 1, 2, 3, 4 })
    {
        SpectrumAnalyser tap;
        tap.setEnabled (true);
        const auto block = noiseBuffer (channels, N, 31);
        // With two or more channels the samples are summed and scaled by 1/channels; for example
        // 0.3, 0.6 and 0.0 give 0.3. One channel passes unchanged, and zero channels still
        // complete an all-zero block.
        const float scale = channels < 2 ? 1.0f : 1.0f / (float) channels;

        tap.push (block);
        ASSERT_TRUE (tap.nextBlockReady.load());

        for (int i = 0; i < N; ++i)
        {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += block.getSample (c, i);
            // Exact equality holds because the expected value is summed in channel order and then
            // multiplied once.
            ASSERT_EQ (tap.fftData[i], sum * scale) << channels << " channels, sample " << i;
        }
    }
}

TEST (SpectrumAnalyser, SwitchingRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Off: push changes nothing at all.
    {
        SpectrumAnalyser tap;
        makeBusy (tap);
        tap.setEnabled (false);
        const TapSnapshot before (tap);
        tap.push (sineBlock (2, 700.0, 48000.0, 1.0f, 3 * N));
        // Neither a 3·N-sample sine nor a NaN block touches any field while the tap is off.
        tap.push (constantBlock (nan));
        EXPECT_TRUE (TapSnapshot (tap) == before);
    }

    // On to off keeps the fifo, the waiting block and the display.
    {
        SpectrumAnalyser tap;
        makeBusy (tap);
        ASSERT_TRUE (tap.nextBlockReady.load());
        ASSERT_EQ (tap.fifoIndex.load(), 700);
        TapSnapshot expected (tap);
        expected.enabled = false;
        tap.setEnabled (false);
        EXPECT_TRUE (TapSnapshot (tap) == expected);

        // A block waiting from before is still consumed while off.
        EXPECT_TRUE (tap.process());
        EXPECT_FALSE (tap.nextBlockReady.load());
    }

    // Off to on clears the display and starts collecting afresh, dropping a waiting block.
    {
        SpectrumAnalyser tap;
        makeBusy (tap);
        tap.setEnabled (false);
        tap.setEnabled (true);
        EXPECT_TRUE (tap.enabled.load());
        // Turning on from off resets the index, drops the waiting block and sets every bin to the
        // floor.
        EXPECT_EQ (tap.fifoIndex.load(), 0);
        EXPECT_FALSE (tap.nextBlockReady.load());
        for (float db : tap.spectrumDb)
            ASSERT_EQ (db, -90.0f);
    }

    // On to on only clears the display.
    {
        SpectrumAnalyser tap;
        makeBusy (tap);
        TapSnapshot expected (tap);
        std::fill (expected.spectrum.begin(), expected.spectrum.end(), -90.0f);
        // Enabling an already enabled tap keeps the fifo, the index and the waiting block; only
        // spectrumDb goes to -90.
        tap.setEnabled (true);
        EXPECT_TRUE (TapSnapshot (tap) == expected);
    }
}

TEST (SpectrumAnalyser, ANotANumberBinReadsAsSilence)
{
    SpectrumAnalyser viaNaN, viaSilence;
    for (auto* tap : { &viaNaN, &viaSilence })
    {
        tap->setEnabled (true);
        tap->push (sineBlock (2, 1007.8125));
        tap->process();
    }

    viaNaN.push (constantBlock (std::numeric_limits<float>::quiet_NaN()));
    viaSilence.push (constantBlock (0.0f));
    viaNaN.process();
    viaSilence.process();

    // A NaN bin is treated as silence, so each level just falls by 1.5 dB; bin 43 goes from 0 to
    // -1.5.
    EXPECT_TRUE (sameBits (viaNaN.spectrumDb, viaSilence.spectrumDb, SpectrumAnalyser::numBins));
    EXPECT_NEAR (viaNaN.spectrumDb[43], -1.5f, 0.05f);

    // From the floor a NaN block leaves the floor.
    SpectrumAnalyser fresh;
    fresh.setEnabled (true);
    fresh.push (constantBlock (std::numeric_limits<float>::quiet_NaN()));
    // At the floor a NaN block moves nothing, so process() reports no change.
    EXPECT_FALSE (fresh.process());
    for (float db : fresh.spectrumDb)
        ASSERT_EQ (db, -90.0f);
}

// One infinite or overflowing sample leaves no lasting mark: its levels stand
// at the ceiling and fall from there like any others.
TEST (SpectrumAnalyser, AnInfiniteOrHugeSampleFallsBackToTheFloor)
{
    for (float spike : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::max(), 1.0e38f })
    {
        SCOPED_TRACE (spike);
        SpectrumAnalyser tap;
        tap.setEnabled (true);

        auto block = sineBlock (2, 1007.8125);
        // A single spike at sample 700 on channel 0 of an otherwise normal sine block.
        block.setSample (0, 700, spike);
        tap.push (block);
        tap.process();

        // Every level stays within floorDb and ceilingDb; written this way, the check also fails
        // on a NaN level.
        for (float db : tap.spectrumDb)
            ASSERT_TRUE (db <= SpectrumAnalyser::ceilingDb && db >= SpectrumAnalyser::floorDb) << db;

        // Refreshes needed to fall from ceiling to floor, rounded up; for example, a 91 dB span at
        // 1.5 dB per refresh gives ceil(60.67) = 61.
        const int fallToFloor = (int) std::ceil ((SpectrumAnalyser::ceilingDb - SpectrumAnalyser::floorDb) / SpectrumAnalyser::fallPerRefreshDb);
        for (int refresh = 0; refresh < fallToFloor; ++refresh)
        {
            tap.push (constantBlock (0.0f));
            tap.process();
        }

        for (float db : tap.spectrumDb)
            ASSERT_EQ (db, SpectrumAnalyser::floorDb);
    }
}

TEST (SpectrumAnalyser, ProcessorFeedsInputAndOutputTaps)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
    prepareWithTaps (processor, 48000.0, 512);

    // A 1 kHz low-pass on both channels: the input tap sees the 15 kHz tone,
    // the output tap sees it removed.
    setRaw (processor.apvts, "outLpA", 1000.0f);
    setRaw (processor.apvts, "outLpB", 1000.0f);
    const auto input = sineBlock (2, 15000.0, 48000.0, 1.0f, 4 * N);

    // Sixteen 512-sample blocks carry 4·N samples. Each tap is processed whenever a block waits,
    // so both transform four full blocks.
    for (int start = 0; start < 4 * N; start += 512)
    {
        juce::AudioBuffer<float> block (2, 512);
        block.copyFrom (0, 0, input, 0, start, 512);
        block.copyFrom (1, 0, input, 1, start, 512);
        processBlock (processor, block);

        for (auto* tap : { &processor.inputAnalyser, &processor.outputAnalyser })
            if (tap->nextBlockReady.load())
                tap->process();
    }

    const int bin = 640; // 15 kHz at 48 kHz
    EXPECT_NEAR (processor.inputAnalyser.spectrumDb[bin], 0.0f, 0.05f);
    // The low-pass leaves the 15 kHz tone more than 40 dB down at the output tap.
    EXPECT_LT (processor.outputAnalyser.spectrumDb[bin], -40.0f);
}
