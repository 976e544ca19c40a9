// The row's spectrum switches, its refresh timer and the traces it draws,
// on a real processor whose taps are fed through processBlock.
#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "TestProgramme.h"
#include "engine/TavoAudioProcessor.h"
#include "rows/PlotGeometry.h"

using namespace tavo::test;

namespace
{
const juce::Rectangle<int> plot { 58, 0, 962, 520 };
const juce::Rectangle<float> band { 68.0f, 0.0f, 942.0f, 520.0f };
const juce::Colour traceColour { 0xffc8d8d0 };

class SpectrumDisplay : public WithTavoLookAndFeel
{
protected:
    SpectrumDisplay()
    {
        row = makeRow (processor.apvts);
        row->setSize (1220, 520);
        row->setAnalysers (&processor.inputAnalyser, &processor.outputAnalyser);
        pumpMessages (10);
    }

    ~SpectrumDisplay() override
    {
        row.reset();
        pumpMessages (5);
    }

    // The trace's points, read off the recorded fill: the trace, then the
    // two corners on the band's bottom edge.
    std::vector<juce::Point<float>> tracePoints (const SpectrumAnalyser& tap, juce::Rectangle<float> area = band)
    {
        RecordingContext recording;
        {
            juce::Graphics g (recording);
            row->drawSpectrum (g, area, plot, tap, traceColour);
        }

        std::vector<juce::Point<float>> points;
        for (auto& f : recording.fillsOf (traceColour.withAlpha ((juce::uint8) 0x29)))
        {
            juce::Path::Iterator it (f.path);
            while (it.next())
                if (it.elementType != juce::Path::Iterator::closePath)
                    points.push_back ({ it.x1, it.y1 });
        }

        if (! points.empty())
        {
            EXPECT_EQ (recording.fillsOf (traceColour.withAlpha ((juce::uint8) 0x8c)).size(), 1u) << "the outline";
            points.resize (points.size() - 2);
        }
        return points;
    }

    TavoAudioProcessor processor;
    std::unique_ptr<OutFilterRow> row;
};

// Level of a point of the trace, dB.
float levelOf (juce::Point<float> p) { return (band.getBottom() - p.y) / band.getHeight() * 90.0f - 90.0f; }
} // namespace

// Each bin k holds -90 + k / 16 dB, so a trace point's level tells the bin
// position it read.
TEST_F (SpectrumDisplay, BinPositionsAtTheHostsRate)
{
    SpectrumAnalyser tap;
    for (int k = 0; k < SpectrumAnalyser::numBins; ++k)
        tap.spectrumDb[k] = -90.0f + (float) k / 16.0f;
    const auto binOf = [] (juce::Point<float> p) { return (levelOf (p) + 90.0f) * 16.0f; };

    struct Case { double rate; float atLeftEdge, atRightEdge; };
    const Case cases[] { { 44100.0, 0.93f, 928.8f }, { 96000.0, 0.427f, 426.7f }, { 48000.0, 0.853f, 853.3f } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        processor.setRateAndBufferSizeDetails (c.rate, 512);
        const auto points = tracePoints (tap);

        ASSERT_EQ (points.size(), 472u) << "every second column from 68 to 1010";
        EXPECT_EQ (points.front().x, 68.0f);
        EXPECT_EQ (points.back().x, 1010.0f);
        EXPECT_NEAR (binOf (points.front()), c.atLeftEdge, 0.05f);
        EXPECT_NEAR (binOf (points.back()), c.atRightEdge, 0.05f);
    }

    // At 32 kHz everything from 15984.375 Hz up reads bin 1023.
    processor.setRateAndBufferSizeDetails (32000.0, 512);
    for (auto p : tracePoints (tap))
    {
        const float hz = xToFrequency ((int) p.x, plot);
        if (hz >= 15984.375f)
            EXPECT_NEAR (binOf (p), 1023.0f, 0.01f) << hz;
        else
            EXPECT_LT (binOf (p), 1023.0f) << hz;
    }
}

TEST_F (SpectrumDisplay, EdgesOfTheTrace)
{
    SpectrumAnalyser floor; // every level at -90 dB
    processor.setRateAndBufferSizeDetails (48000.0, 512);

    // At and below the floor the trace lies on the band's bottom edge: the fill has no height.
    for (auto p : tracePoints (floor))
        EXPECT_EQ (p.y, band.getBottom());

    // Above 0 dB the top edge.
    SpectrumAnalyser loud;
    std::fill (std::begin (loud.spectrumDb), std::end (loud.spectrumDb), 12.0f);
    for (auto p : tracePoints (loud))
        EXPECT_EQ (p.y, band.getY());

    // A band narrower than 4 px, or a rate not known yet, draws nothing.
    EXPECT_TRUE (tracePoints (loud, band.withWidth (3.9f)).empty());
    EXPECT_FALSE (tracePoints (loud, band.withWidth (4.0f)).empty());
    processor.setRateAndBufferSizeDetails (0.0, 512);
    EXPECT_TRUE (tracePoints (loud).empty());
}

// The timer runs exactly while a spectrum is shown; a shown tap collects
// and is processed, a hidden one neither.
TEST_F (SpectrumDisplay, SwitchesTimerAndTaps)
{
    struct Switch { bool in, out; };
    const Switch sequence[] { { true, false }, { true, true }, { false, true }, { false, false }, { true, true }, { false, false } };

    TestProgramme programme (processor, { { 1000.0, 0.5 } });

    for (auto& s : sequence)
    {
        SCOPED_TRACE (juce::String (s.in ? "in" : "-") + (s.out ? " out" : " -"));
        row->setShowInSpec (s.in);
        row->setShowOutSpec (s.out);

        EXPECT_EQ (row->isTimerRunning(), s.in || s.out);
        EXPECT_EQ (row->getTimerInterval(), s.in || s.out ? 33 : 0);
        EXPECT_EQ (processor.inputAnalyser.isEnabled(), s.in);
        EXPECT_EQ (processor.outputAnalyser.isEnabled(), s.out);

        // A full block for each collecting tap; one tick processes exactly the shown ones.
        programme.play (SpectrumAnalyser::fftSize);
        EXPECT_EQ (processor.inputAnalyser.nextBlockReady.load(), s.in);
        EXPECT_EQ (processor.outputAnalyser.nextBlockReady.load(), s.out);
        row->timerCallback();
        EXPECT_FALSE (processor.inputAnalyser.nextBlockReady.load());
        EXPECT_FALSE (processor.outputAnalyser.nextBlockReady.load());

        const auto peak = [] (const SpectrumAnalyser& tap) { return *std::max_element (std::begin (tap.spectrumDb), std::end (tap.spectrumDb)); };
        if (s.in)
        {
            EXPECT_GT (peak (processor.inputAnalyser), -20.0f);
        }
        if (s.out)
        {
            EXPECT_GT (peak (processor.outputAnalyser), -20.0f);
        }
    }

    // Showing a shown spectrum again clears its levels and keeps it collecting.
    row->setShowInSpec (true);
    programme.play (SpectrumAnalyser::fftSize);
    row->timerCallback();
    row->setShowInSpec (true);
    EXPECT_EQ (*std::max_element (std::begin (processor.inputAnalyser.spectrumDb), std::end (processor.inputAnalyser.spectrumDb)), -90.0f);
    EXPECT_TRUE (processor.inputAnalyser.isEnabled());
    EXPECT_TRUE (row->isTimerRunning());

    // A row without taps still switches its timer.
    auto bare = makeRow (processor.apvts);
    bare->setShowOutSpec (true);
    EXPECT_TRUE (bare->isTimerRunning());
    bare->timerCallback();
}

// End to end: a 1 kHz sine through the real processor, the timer's tick, and
// the painter's trace peaks at the x of 1 kHz.
TEST_F (SpectrumDisplay, ASineShowsWhereItsFrequencyIs)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        TestProgramme programme (processor, { { 1000.0, 0.5 } }, 0.0f, rate);
        row->setShowInSpec (true);
        row->setShowOutSpec (true);

        programme.play (SpectrumAnalyser::fftSize);
        row->timerCallback();

        for (auto* tap : { &processor.inputAnalyser, &processor.outputAnalyser })
        {
            const auto points = tracePoints (*tap);
            ASSERT_FALSE (points.empty());
            const auto highest = *std::min_element (points.begin(), points.end(), [] (auto a, auto b) { return a.y < b.y; });
            EXPECT_NEAR (highest.x, frequencyToX (1000.0f, plot), 4.0f);
            EXPECT_GT (levelOf (highest), -20.0f);
        }

        // The painter draws both traces, input under output.
        RecordingContext recording;
        {
            juce::Graphics g (recording);
            row->paint (g);
        }
        std::vector<juce::Colour> fills;
        for (auto& f : recording.fills)
            if (f.colour.getAlpha() == 0x29)
                fills.push_back (f.colour.withAlpha ((juce::uint8) 0xff));
        EXPECT_EQ (fills, (std::vector<juce::Colour> { juce::Colour (0xffc8d8d0), juce::Colour (0xff80d8d0) }));

        row->setShowInSpec (false);
        row->setShowOutSpec (false);
    }
}
