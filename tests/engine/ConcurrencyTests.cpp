// A real audio thread runs the processor with both taps on while this thread,
// the message thread, does what the editor does: reads the taps, switches
// them on and off and moves parameters. Built with ThreadSanitizer in CI.
#include "EngineTestSupport.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tavo::test;

TEST (EngineConcurrency, AudioThreadAgainstTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
    prepareWithTaps (processor, 48000.0, 256);

    // The audio thread runs until the message thread has done its share, and
    // at least 2000 blocks.
    std::atomic<bool> stop { false };
    std::atomic<bool> allFinite { true };
    std::atomic<int> blocksRun { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> u (-0.5f, 0.5f);

        for (int block = 0; ! stop || block < 2000; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, u (rng) + 0.4f * (float) std::sin (0.05 * (block * 256 + i)));

            processor.processBlock (buffer, midi);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (0, i)) || ! std::isfinite (buffer.getSample (1, i)))
                    allFinite = false;

            blocksRun = block + 1;
        }
    });

    std::mt19937 rng (9);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    auto* bypass = processor.getBypassParameter();
    int displayed = 0, switches = 0;

    for (int round = 0; round < 400; ++round)
    {
        for (auto* tap : { &processor.inputAnalyser, &processor.outputAnalyser })
        {
            if (tap->process())
                ++displayed;

            float loudest = -90.0f;
            for (float db : tap->spectrumDb)
                loudest = juce::jmax (loudest, db);
            EXPECT_GE (loudest, -90.0f);

            if (u (rng) < 0.05f)
            {
                tap->setEnabled (u (rng) < 0.7f);
                ++switches;
            }
        }

        for (auto* p : processor.getParameters())
            if (u (rng) < 0.2f)
                p->setValueNotifyingHost (p == bypass ? (u (rng) < 0.1f ? 1.0f : 0.0f) : u (rng));

        pumpMessages (1);
    }

    stop = true;
    audio.join();

    EXPECT_GE (blocksRun.load(), 2000);
    EXPECT_TRUE (allFinite.load());
    EXPECT_GT (displayed, 0);
    EXPECT_GT (switches, 0);

    processor.inputAnalyser.setEnabled (false);
    processor.outputAnalyser.setEnabled (false);
}
