// Host automation of every id the row listens to, from a second thread,
// while rows are opened, used and closed on the message thread. Built with
// ThreadSanitizer in CI: no race, and no call reaches a row once it is gone.
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "engine/TavoAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace tavo::test;

TEST (RowConcurrency, AutomationWhileRowsComeAndGo)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;

    std::vector<juce::RangedAudioParameter*> listened;
    for (auto* id : rowParameterIds)
        listened.push_back (processor.apvts.getParameter (id));
    listened.push_back (processor.apvts.getParameter ("msMode"));
    ASSERT_EQ (listened.size(), 27u);

    std::atomic<bool> stop { false };
    std::atomic<int> sweeps { 0 };

    std::thread automation ([&]
    {
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> u (0.0f, 1.0f);

        // One sweep per millisecond, about a host's block rate: each change
        // posts a message, and a thread writing without pause would bury the
        // message thread under them.
        while (! stop || sweeps < 200)
        {
            for (auto* p : listened)
                p->setValueNotifyingHost (u (rng));
            ++sweeps;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    for (int round = 0; round < 60; ++round)
    {
        auto row = makeRow (processor.apvts);
        row->setSize (1220, 520);
        row->inputAnalyser = &processor.inputAnalyser;
        row->outputAnalyser = &processor.outputAnalyser;
        processor.inputAnalyser.setEnabled (true);
        pumpMessages (5);

        // Some message-thread traffic of its own while automation runs.
        row->setLinked (round % 3 != 0);
        row->selectChannel (round % 2);
        row->bandSliders[round % OutFilterRow::numBands].setValue (0.5, juce::sendNotificationSync);
        pumpMessages (3);

        row.reset();
        EXPECT_FALSE (processor.inputAnalyser.isEnabled());
        pumpMessages (1);
    }

    stop = true;
    automation.join();
    pumpMessages (20);
    EXPECT_GE (sweeps.load(), 200);
}

// The audio thread feeds both taps through processBlock while the row, on
// the message thread, switches them on and off, refreshes and paints them.
TEST (RowConcurrency, SpectraRefreshWhileTheAudioThreadFeedsTheTaps)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    auto row = makeRow (processor.apvts);
    row->setSize (1220, 520);
    row->setAnalysers (&processor.inputAnalyser, &processor.outputAnalyser);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (! stop || blocks < 400)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.13)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (phase));

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    juce::Image image (juce::Image::ARGB, 610, 260, true);

    for (int tick = 0; tick < 60; ++tick)
    {
        if (tick % 10 == 0)
        {
            row->setShowInSpec (tick % 20 == 0);
            row->setShowOutSpec (true);
        }

        row->timerCallback();
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (0.5f));
            row->paint (g);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    stop = true;
    audio.join();
    row.reset();
    EXPECT_FALSE (processor.outputAnalyser.isEnabled());
    EXPECT_GE (blocks.load(), 400);
}
