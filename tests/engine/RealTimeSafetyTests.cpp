// processBlock and reset must not allocate, must not wait for any lock another
// thread may hold, and processBlock must run with denormals flushed, restoring
// the caller's floating-point mode on the way out.
#include "AllocationCounter.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cfloat>
#include <thread>

using namespace tavo::test;

namespace
{
constexpr unsigned int ftzDaz = 0x8040;

// MXCSR without its six sticky exception flags: the floating-point mode.
unsigned int fpMode() { return _mm_getcsr() & ~0x3Fu; }

struct RealTimeSafety : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
    juce::MidiBuffer midi;

    void SetUp() override
    {
        prepareWithTaps (processor, 48000.0, 1024);
    }
};

// Blocks inside the parameter tree's own lock: replaceState holds it while it
// tells the tree's listeners that the state object was swapped.
struct TreeLockHolder : juce::ValueTree::Listener
{
    juce::WaitableEvent locked, release;

    void valueTreeRedirected (juce::ValueTree&) override
    {
        locked.signal();
        release.wait (-1);
    }
};
} // namespace

TEST_F (RealTimeSafety, CounterSeesAllocations)
{
    ScopedAllocationCount count;
    void* p = ::operator new (64);
    ::operator delete (p);
    EXPECT_EQ (count.count(), 1u);
}

TEST_F (RealTimeSafety, NoAllocationWhileEveryParameterMovesOrTheHostResets)
{
    std::mt19937 rng (99);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize (0, 1024);
    juce::AudioBuffer<float> buffer (2, 1024);
    auto* bypass = processor.getBypassParameter();
    std::size_t allocations = 0;

    for (int block = 0; block < 5000; ++block)
    {
        // Host and editor side: every parameter moves, the displays read the taps.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p == bypass ? (u (rng) < 0.05f ? 1.0f : 0.0f) : u (rng));

        if (block % 8 == 0)
        {
            processor.inputAnalyser.process();
            processor.outputAnalyser.process();
        }
        if (block % 500 == 0)
            processor.prepareToPlay (block % 1000 == 0 ? 44100.0 : 96000.0, 1024);

        buffer.setSize (2, blockSize (rng), false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, u (rng) * 2.0f - 1.0f);

        ScopedAllocationCount count;
        processor.processBlock (buffer, midi);

        // A host's reset (a transport jump) runs on the audio thread too.
        if (block % 7 == 0)
            processor.reset();

        allocations += count.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TEST_F (RealTimeSafety, ProcessBlockAndResetTakeNoLockAndNeedNoMessageThread)
{
    // This thread is the message thread; it holds the processor's callback
    // lock and stops dispatching messages, while another thread sits inside
    // the parameter tree's lock. The audio thread must still get through.
    TreeLockHolder holder;
    processor.apvts.state.addListener (&holder);

    std::thread locker ([&] { processor.apvts.replaceState (processor.apvts.copyState()); });
    ASSERT_TRUE (holder.locked.wait (10000));

    juce::WaitableEvent finished;
    std::atomic<bool> allFinite { true };
    std::thread audio;

    {
        const juce::ScopedLock callbackLock (processor.getCallbackLock());

        audio = std::thread ([&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer audioMidi;
            auto& mix = *processor.apvts.getRawParameterValue ("mix");
            auto& mode = *processor.apvts.getRawParameterValue ("outEqModeXA");

            for (int block = 0; block < 500; ++block)
            {
                mix.store ((float) (block % 10) / 9.0f);
                mode.store ((float) (block % 2));
                for (int i = 0; i < 256; ++i)
                {
                    const float x = 0.5f * (float) std::sin (i * 0.1);
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                }

                processor.processBlock (buffer, audioMidi);
                allFinite = allFinite && std::isfinite (buffer.getSample (0, 100));

                if (block % 50 == 49)
                    processor.reset();
            }
            finished.signal();
        });

        // A deadlock detector, not a speed check: processBlock that waited for
        // any of the held locks would never finish.
        EXPECT_TRUE (finished.wait (20000));
    }

    holder.release.signal();
    audio.join();
    locker.join();
    processor.apvts.state.removeListener (&holder);
    EXPECT_TRUE (allFinite);
}

TEST_F (RealTimeSafety, DenormalsFlushedDuringTheCallAndModeRestoredAfter)
{
    // Seen from inside the call through the input tap, which averages the two
    // channels in float: with denormals-are-zero, 4m + m/2 sums to 4m; with
    // flush-to-zero, m * 0.5 stores 0 (m is the smallest normal float).
    const float m = FLT_MIN;
    processor.outputAnalyser.setEnabled (false);
    auto& tap = processor.inputAnalyser;

    const auto constantBlock = [] (float left, float right)
    {
        juce::AudioBuffer<float> b (2, SpectrumAnalyser::fftSize);
        juce::FloatVectorOperations::fill (b.getWritePointer (0), left, b.getNumSamples());
        juce::FloatVectorOperations::fill (b.getWritePointer (1), right, b.getNumSamples());
        return b;
    };

    const auto tapValue = [&] (bool viaProcessor, float left, float right)
    {
        auto block = constantBlock (left, right);
        tap.nextBlockReady = false;
        if (viaProcessor)
            processor.processBlock (block, midi);
        else
            tap.push (block);

        EXPECT_TRUE (tap.nextBlockReady.load());
        return tap.fftData[SpectrumAnalyser::fftSize - 1];
    };

    const unsigned int original = _mm_getcsr();

    for (bool bypassed : { false, true })
        for (unsigned int before : { original & ~ftzDaz, original | ftzDaz })
        {
            setRaw (processor.apvts, "bypass", bypassed ? 1.0f : 0.0f);

            _mm_setcsr (before);
            const float daz = tapValue (true, 4.0f * m, 0.5f * m);
            EXPECT_EQ (fpMode(), before & ~0x3Fu);
            const float ftz = tapValue (true, m, 0.0f);
            EXPECT_EQ (fpMode(), before & ~0x3Fu);

            EXPECT_EQ (daz, 2.0f * m) << "bypass " << bypassed;
            EXPECT_EQ (ftz, 0.0f) << "bypass " << bypassed;

            // The observation is real: outside the call, with both bits off,
            // the same pushes keep the denormals.
            _mm_setcsr (before & ~ftzDaz);
            EXPECT_EQ (tapValue (false, 4.0f * m, 0.5f * m), 2.25f * m);
            EXPECT_EQ (tapValue (false, m, 0.0f), 0.5f * m);
        }

    _mm_setcsr (original);
}
