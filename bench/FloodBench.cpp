// A flood of parameter changes with the editor open: 10^6 changes within one
// second from another thread (as host automation at that rate would arrive),
// every one of the editor's listened parameters in turn. Reported: how long
// after the flood the message thread is idle again (nothing posted waiting,
// both panels' changes taken up); the target is under 100 ms. The editor is
// not on screen but told it is, so that its panels, listeners and timers work
// as on screen.
#include "editor/TavoAudioProcessorEditor.h"
#include "engine/TavoAudioProcessor.h"
#include "engine/juce7/DispatchNextMessage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

void BM_EditorIdleAfterAFloodOfChanges (benchmark::State& state)
{
    constexpr int changes = 1'000'000;
    constexpr int batches = 1000;

    TavoAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& tavoEditor = dynamic_cast<TavoAudioProcessorEditor&> (*editor);
    tavoEditor.setOnScreen (true);

    std::vector<juce::RangedAudioParameter*> flooded;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID != "mix")
            flooded.push_back (ranged);

    for (auto _ : state)
    {
        std::atomic<bool> done { false };
        const auto start = Clock::now();

        std::thread host ([&]
        {
            for (int batch = 0; batch < batches; ++batch)
            {
                for (int i = 0; i < changes / batches; ++i)
                {
                    auto* p = flooded[(size_t) (batch * 7 + i) % flooded.size()];
                    p->setValueNotifyingHost ((float) ((i + batch) % 97) / 96.0f);
                }

                std::this_thread::sleep_until (start + std::chrono::microseconds ((batch + 1) * 1000));
            }

            done = true;
        });

        while (! done)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::microseconds (200));

        host.join();
        const auto floodEnd = Clock::now();

        // Idle: a message posted now runs at once, and no panel has changes waiting.
        std::atomic<bool> markerRan { false };
        juce::MessageManager::callAsync ([&] { markerRan = true; });

        while (! markerRan || tavoEditor.filterRow.pendingChanges.isPending() || tavoEditor.topPanel.isPowerPending())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::microseconds (100));

        const auto idle = Clock::now();
        state.SetIterationTime (std::chrono::duration<double> (idle - floodEnd).count());
        state.counters["flood_s"] = std::chrono::duration<double> (floodEnd - start).count();
    }

    state.counters["changes"] = changes;
    state.SetLabel ("time to idle after the flood; target < 100 ms");
    processor.editorBeingDeleted (editor.get());
}
BENCHMARK (BM_EditorIdleAfterAFloodOfChanges)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace
