// The built Tavo.clap refusing a host stream of spaces that never ends (a
// damaged project): time and peak memory, both bounded by the largest chunk
// the state reader takes (goal: under 0.5 s and 100 MB).

#include "ClapTestHost.h"
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace
{
using namespace tavo::test::clap;

void BM_ClapRefuseEndlessStream (benchmark::State& state)
{
    LoadedModule module (TAVO_CLAP_MODULE_PATH);

    if (module.factory() == nullptr)
    {
        state.SkipWithError (module.error.c_str());
        return;
    }

    TestHost host;
    Instance instance (*module.factory(), host);
    double peak = 0.0;
    uint64_t read = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        PeakMemory memory;
        ChunkedInput endless ({}, SIZE_MAX);
        endless.spacesUntil = UINT64_MAX;
        state.ResumeTiming();

        if (instance.state->load (instance.plugin, endless.stream()))
            state.SkipWithError ("taken");

        state.PauseTiming();
        peak = std::max (peak, memory.growthInMiB());
        read = endless.position;
        state.ResumeTiming();
    }

    state.counters["readMiB"] = (double) read / (1 << 20);
    state.counters["peakMiB"] = peak;
}
} // namespace

BENCHMARK (BM_ClapRefuseEndlessStream)->Unit (benchmark::kMillisecond);
