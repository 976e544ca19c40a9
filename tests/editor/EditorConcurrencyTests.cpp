// The host automates all 29 parameters from its audio thread, block by block,
// and runs the audio with both spectra shown, while the user opens, uses and
// closes the editor on the message thread again and again. Built with
// ThreadSanitizer in CI: no race, and nothing posted reaches an editor, a top
// bar or a row once it is gone.
#include "MessagePump.h"
#include "TemporaryHome.h"
#include "editor/TavoAudioProcessorEditor.h"
#include "engine/TavoAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace tavo::test;

namespace
{
const auto* const home = ::testing::AddGlobalTestEnvironment (new TemporaryHome);
} // namespace

TEST (EditorConcurrency, AutomationAndAudioWhileEditorsOpenAndClose)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    auto parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 29);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> u (0.0f, 1.0f);
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        // A new value for every parameter before each block of 64 frames; a
        // pause after each block keeps the message thread, which receives
        // every change, from drowning.
        while (! stop || blocks < 300)
        {
            for (auto* p : parameters)
                p->setValueNotifyingHost (u (rng));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, u (rng) - 0.5f);

            processor.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (1333));
        }
    });

    juce::Image canvas (juce::Image::ARGB, 1220, 636, true);

    for (int round = 0; round < 40; ++round)
    {
        auto* editor = dynamic_cast<TavoAudioProcessorEditor*> (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setSize (1220, 636);
        pumpMessages (5);

        // The user at work: the spectra refresh, the window is drawn, the
        // power button and a preset step, the display menu's choice.
        editor->filterRow.timerCallback();
        {
            juce::Graphics g (canvas);
            editor->paintEntireComponent (g, true);
        }
        if (round % 4 == 1)
            editor->topPanel.powerButton.triggerClick();
        if (round % 4 == 2)
            editor->topPanel.stepPreset (round % 8 == 2 ? +1 : -1);
        if (round % 4 == 3)
            editor->filterRow.onDisplayModeChanged (round % 8 == 3, true);
        pumpMessages (3);

        processor.editorBeingDeleted (editor);
        delete editor;
        EXPECT_FALSE (processor.inputAnalyser.isEnabled());
        EXPECT_FALSE (processor.outputAnalyser.isEnabled());
        pumpMessages (1);
    }

    stop = true;
    audio.join();
    pumpMessages (20);
    EXPECT_GE (blocks.load(), 300);
}
