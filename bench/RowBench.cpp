// The filter row's costs: the response maths per call and per whole curve of
// the row's plot at scale 1 (963 columns), opening the row on a real
// processor (which links the channels), painting the whole row and one
// spectrum refresh.
#include "RowTestSupport.h"
#include "TestProgramme.h"
#include "editor/kit/TavoLookAndFeel.h"
#include "engine/TavoAudioProcessor.h"
#include "engine/juce7/DispatchNextMessage.h"
#include "rows/OutFilterRow.h"
#include "rows/PlotGeometry.h"
#include "rows/ResponseCurveEvaluator.h"
#include "rows/ResponseCurves.h"

#include <benchmark/benchmark.h>

#include <vector>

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

// The row as the editor shows it at its design size: both spectra live from a
// test signal through the real processor, branding on, A in P mode and B in
// X mode (both curves with their handles), unlinked.
class ShownRow
{
public:
    ShownRow()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        row = tavo::test::makeRow (processor.apvts);
        row->setSize (1220, 520);
        row->setVisible (true);
        row->linkButton.triggerClick();
        set ("outHpA", 60.0f);
        set ("outLpA", 14000.0f);
        set ("outMidGA", 5.0f);
        set ("outEqModeXB", 1.0f);
        set ("outBassTiltGB", 3.0f);
        set ("outMidFB", 2000.0f);
        set ("outMidGB", -4.0f);
        row->setAnalysers (&processor.inputAnalyser, &processor.outputAnalyser);
        row->setShowInSpec (true);
        row->setShowOutSpec (true);
        fillTaps();
        row->timerCallback();
        pump();
    }

    ~ShownRow()
    {
        row.reset();
        pump();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Both taps hold a full block for the display.
    void fillTaps() { programme.play (SpectrumAnalyser::fftSize); }

    static void pump() { while (juce::dispatchNextMessageOnSystemQueue (true)) {} }

    void set (const char* id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    TavoLookAndFeel lookAndFeel;
    TavoAudioProcessor processor;
    tavo::test::TestProgramme programme { processor, { { 55.0, 0.25 }, { 440.0, 0.1 }, { 3150.0, 0.05 } }, 0.05f };
    std::unique_ptr<OutFilterRow> row;
};

// The whole row with its children into a software image at the editor's
// scale, over the editor's background, as a repaint of the editor draws it.
void paintRow (benchmark::State& state, float scale, bool branding, bool spectra)
{
    ShownRow shown;
    shown.row->showBranding = branding;
    shown.row->showInputSpectrum = shown.row->showOutputSpectrum = spectra;

    juce::Image image (juce::Image::ARGB, juce::roundToInt (1220 * scale), juce::roundToInt (520 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colour (0xff0c1318));
        shown.row->paintEntireComponent (g, true);
    }

    state.SetLabel (scale == 1.0f ? "target <= 4 ms median" : "target <= 14 ms median");
}
BENCHMARK_CAPTURE (paintRow, scale1, 1.0f, true, true)->Name ("BM_PaintRow/scale1")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintRow, scale2, 2.0f, true, true)->Name ("BM_PaintRow/scale2")->Unit (benchmark::kMillisecond);
// A bell being dragged: its shaded band, both curves and the handles change
// between paints, so the kept bell layer is drawn anew each time.
void paintRowWhileDragging (benchmark::State& state, float scale)
{
    ShownRow shown;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1220 * scale), juce::roundToInt (520 * scale), true);
    bool flip = false;

    for (auto _ : state)
    {
        state.PauseTiming();
        shown.set ("outMidFA", (flip = ! flip) ? 900.0f : 1100.0f);
        ShownRow::pump();
        state.ResumeTiming();

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colour (0xff0c1318));
        shown.row->paintEntireComponent (g, true);
    }
}
BENCHMARK_CAPTURE (paintRowWhileDragging, scale1, 1.0f)->Name ("BM_PaintRow/scale1/bellDragged")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintRowWhileDragging, scale2, 2.0f)->Name ("BM_PaintRow/scale2/bellDragged")->Unit (benchmark::kMillisecond);

BENCHMARK_CAPTURE (paintRow, scale1NoBranding, 1.0f, false, true)->Name ("BM_PaintRow/scale1/noBranding")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintRow, scale1NoSpectra, 1.0f, true, false)->Name ("BM_PaintRow/scale1/noSpectra")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintRow, scale2NoBranding, 2.0f, false, true)->Name ("BM_PaintRow/scale2/noBranding")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintRow, scale2NoSpectra, 2.0f, true, false)->Name ("BM_PaintRow/scale2/noSpectra")->Unit (benchmark::kMillisecond);

// One tick of the 33 ms timer with a full block waiting in both taps: two
// FFTs and the levels' update (the repaint it asks for is only posted).
void BM_SpectrumTick (benchmark::State& state)
{
    ShownRow shown;

    for (auto _ : state)
    {
        state.PauseTiming();
        shown.fillTaps();
        state.ResumeTiming();

        shown.row->timerCallback();
    }

    state.SetLabel ("target <= 0.3 ms");
}
BENCHMARK (BM_SpectrumTick)->Unit (benchmark::kMicrosecond);
} // namespace
