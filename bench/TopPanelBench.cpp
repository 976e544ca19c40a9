// The top bar's recurring work with all 127 slots stored: rebuilding the
// slot list on every change message, and the 250 ms poll of the modified
// state, unchanged and when the marker comes.

#include "FullBank.h"
#include "editor/TopPanel.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_RefreshPresetList (benchmark::State& state)
{
    const auto processor = makeFullProcessor();
    TopPanel panel (*processor);

    for (auto _ : state)
        panel.refreshPresetList();

    state.SetLabel ("target <= 1 ms");
}

void BM_DirtyPoll (benchmark::State& state)
{
    const auto processor = makeFullProcessor();
    TopPanel panel (*processor);
    panel.stopTimer(); // polled here, not by the message loop
    drainMessages();

    const auto modified = state.range (0) != 0;
    if (modified)
        set (*processor, "outLpB", 1234.0f);

    for (auto _ : state)
    {
        panel.timerCallback();

        if (modified)
        {
            // Each round shows the marker anew.
            state.PauseTiming();
            panel.presetModified = false;
            state.ResumeTiming();
        }
    }
}
} // namespace

BENCHMARK (BM_RefreshPresetList)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DirtyPoll)->Arg (0)->Arg (1)->ArgName ("marker")->Unit (benchmark::kMicrosecond);
