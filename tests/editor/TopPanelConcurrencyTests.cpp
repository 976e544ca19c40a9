// Host automation of "bypass" from another thread while the top bar lives,
// clicks its power button and is closed and reopened on the message thread.
// Built with ThreadSanitizer in CI.
#include "MessagePump.h"
#include "editor/TopPanel.h"
#include "engine/TavoAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace tavo::test;

namespace
{
void automateFromAnotherThread (juce::AudioProcessorParameter& bypass, float value)
{
    std::thread host ([&bypass, value] { bypass.setValueNotifyingHost (value); });
    host.join();
}
} // namespace

TEST (TopPanelConcurrency, HostAutomationOfBypassMovesThePowerButton)
{
    const auto home = juce::File::createTempFile ("tavo-panel-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        TavoAudioProcessor processor;
        auto panel = std::make_unique<TopPanel> (processor);
        auto& bypass = *processor.apvts.getParameter ("bypass");

        std::atomic<bool> stop { false };
        std::atomic<int> changes { 0 };
        std::thread host ([&]
        {
            for (int i = 0; ! stop || i < 2000; ++i)
            {
                bypass.setValueNotifyingHost ((i % 2) != 0 ? 1.0f : 0.0f);
                ++changes;
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
        });

        // Meanwhile the user clicks the power button and closes and reopens
        // the editor, with updates still posted.
        for (int round = 0; round < 40; ++round)
        {
            panel->powerButton.triggerClick();
            pumpMessages (5);
            if (round % 8 == 7)
                panel = std::make_unique<TopPanel> (processor);
        }
        stop = true;
        host.join();
        EXPECT_GE (changes.load(), 2000);

        for (auto [value, lit] : { std::pair { 1.0f, false }, std::pair { 0.0f, true }, std::pair { 1.0f, false } })
        {
            automateFromAnotherThread (bypass, value);
            pumpMessages (50);
            EXPECT_EQ (panel->powerButton.getToggleState(), lit) << value;
        }

        // Closed with an update posted: the update finds no panel.
        automateFromAnotherThread (bypass, 0.0f);
        panel.reset();
        pumpMessages (50);
    }

    home.deleteRecursively();
}
