// The filter row's costs: the response maths per call and per whole curve of
// the row's plot at scale 1 (963 columns), and opening the row on a real
// processor (which links the channels).
#include "RowTestSupport.h"
#include "editor/TavoLookAndFeel.h"
#include "engine/TavoAudioProcessor.h"
#include "rows/OutFilterRow.h"
#include "rows/PlotGeometry.h"
#include "rows/ResponseCurveEvaluator.h"
#include "rows/ResponseCurves.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
// The plot of a 1220 x 520 row; its curves run over 963 columns.
const juce::Rectangle<int> plot { 58, 0, 962, 520 };

std::vector<float> columnFrequencies()
{
    std::vector<float> f;
    for (int c = plot.getX(); c <= plot.getRight(); ++c)
        f.push_back (xToFrequencyExtended (c, plot));
    return f;
}

void BM_PModeResponseDbPerCall (benchmark::State& state)
{
    const auto f = columnFrequencies();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (pModeResponseDb (f[i], 80.0f, 12000.0f, 1500.0f, 6.0f, 2.0f, 0.707f, 1.2f));
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}
BENCHMARK (BM_PModeResponseDbPerCall);

void BM_XModeResponseDbPerCall (benchmark::State& state)
{
    const auto f = columnFrequencies();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (xModeResponseDb (f[i], 150.0f, 4.0f, 1500.0f, 6.0f, 2.0f, 5000.0f, -3.0f));
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}
BENCHMARK (BM_XModeResponseDbPerCall);

// A curve the plain way: every column calls the function.
void BM_PModeCurveColumnByColumn (benchmark::State& state)
{
    const auto f = columnFrequencies();
    std::vector<float> out (f.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < f.size(); ++i)
            out[i] = pModeResponseDb (f[i], 80.0f, 12000.0f, 1500.0f, 6.0f, 2.0f, 0.707f, 1.2f);
        benchmark::DoNotOptimize (out.data());
    }
    state.SetLabel ("963 columns");
}
BENCHMARK (BM_PModeCurveColumnByColumn)->Unit (benchmark::kMicrosecond);

void BM_XModeCurveColumnByColumn (benchmark::State& state)
{
    const auto f = columnFrequencies();
    std::vector<float> out (f.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < f.size(); ++i)
            out[i] = xModeResponseDb (f[i], 150.0f, 4.0f, 1500.0f, 6.0f, 2.0f, 5000.0f, -3.0f);
        benchmark::DoNotOptimize (out.data());
    }
    state.SetLabel ("963 columns");
}
BENCHMARK (BM_XModeCurveColumnByColumn)->Unit (benchmark::kMicrosecond);

// The evaluator as a repaint uses it: the columns' trigonometry kept from the
// last paint (warm), or rebuilt because the area changed (cold).
template <bool xMode, bool coldColumns>
void evaluatorCurve (benchmark::State& state)
{
    ResponseCurveEvaluator evaluator;
    evaluator.setArea (plot);
    const auto shifted = plot.withY (1);
    bool flip = false;

    for (auto _ : state)
    {
        if (coldColumns)
            evaluator.setArea ((flip = ! flip) ? shifted : plot);

        if (xMode)
            benchmark::DoNotOptimize (evaluator.xModeCurve (150.0f, 4.0f, 1500.0f, 6.0f, 2.0f, 5000.0f, -3.0f));
        else
            benchmark::DoNotOptimize (evaluator.pModeCurve (80.0f, 12000.0f, 1500.0f, 6.0f, 2.0f, 0.707f, 1.2f));
    }
    state.SetLabel ((juce::String (evaluator.getNumColumns()) + " columns; target <= 80 us warm").toStdString());
}
BENCHMARK_TEMPLATE (evaluatorCurve, false, false)->Name ("BM_PModeCurve/warm")->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (evaluatorCurve, true, false)->Name ("BM_XModeCurve/warm")->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (evaluatorCurve, false, true)->Name ("BM_PModeCurve/coldColumns")->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (evaluatorCurve, true, true)->Name ("BM_XModeCurve/coldColumns")->Unit (benchmark::kMicrosecond);

// Opening the row as the editor does: the parameter look-ups, children,
// attachments, listener registrations, linking, the drawable and the logo.
void BM_ConstructRow (benchmark::State& state)
{
    TavoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        TavoAudioProcessor processor;

        for (auto _ : state)
        {
            auto row = tavo::test::makeRow (processor.apvts);
            row->setSize (1220, 520);
            benchmark::DoNotOptimize (row.get());

            state.PauseTiming();
            row.reset();
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            state.ResumeTiming();
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    state.SetLabel ("target <= 2 ms warm");
}
BENCHMARK (BM_ConstructRow)->Unit (benchmark::kMillisecond);
} // namespace
