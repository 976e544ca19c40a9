#include "OutFilterRow.h"

#include "PlotGeometry.h"

void OutFilterRow::setAnalysers (SpectrumAnalyser* input, SpectrumAnalyser* output)
{
    inputAnalyser = input;
    outputAnalyser = output;
}

void OutFilterRow::setShowInSpec (bool on)
{
    showInputSpectrum = on;

    if (inputAnalyser != nullptr)
        inputAnalyser->setEnabled (on);

    updateSpectrumTimer();
    repaint();
}

void OutFilterRow::setShowOutSpec (bool on)
{
    showOutputSpectrum = on;

    if (outputAnalyser != nullptr)
        outputAnalyser->setEnabled (on);

    updateSpectrumTimer();
    repaint();
}

void OutFilterRow::updateSpectrumTimer()
{
    if (showInputSpectrum || showOutputSpectrum)
        startTimer (33);
    else
        stopTimer();
}

void OutFilterRow::timerCallback()
{
    // Both shown taps are processed on every tick, whatever the first reported.
    bool changed = false;

    if (showInputSpectrum && inputAnalyser != nullptr)
        changed = inputAnalyser->process();

    if (showOutputSpectrum && outputAnalyser != nullptr)
        changed = outputAnalyser->process() || changed;

    if (changed)
        repaint();
}

void OutFilterRow::drawSpectrum (juce::Graphics& g, juce::Rectangle<float> band, juce::Rectangle<int> plot,
                                 const SpectrumAnalyser& tap, juce::Colour colour)
{
    // Before the host has named its rate the bins have no frequencies yet.
    const double rate = apvts->processor.getSampleRate();
    if (rate <= 0.0 || band.getWidth() < 4.0f)
        return;

    const float bottom = band.getBottom();
    const float h = band.getHeight();
    const int x0 = (int) band.getX();
    const int x1 = (int) (band.getX() + band.getWidth());
    constexpr int lastBin = SpectrumAnalyser::numBins - 1;

    juce::Path trace;
    trace.preallocateSpace (3 * ((x1 - x0) / 2 + 1) + 8);

    for (int x = x0; x <= x1; x += 2)
    {
        const float freq = xToFrequency (x, plot);
        const auto pos = (float) ((double) freq * SpectrumAnalyser::fftSize / rate);
        const int i = juce::jlimit (0, lastBin, (int) pos);
        const int j = juce::jmin (i + 1, lastBin);
        const float frac = juce::jlimit (0.0f, 1.0f, pos - (float) i);
        const float level = (tap.spectrumDb[j] - tap.spectrumDb[i]) * frac + tap.spectrumDb[i];
        const float n = juce::jlimit (0.0f, 1.0f, (level + 90.0f) / 90.0f);
        const float y = bottom - h * n;

        if (x == x0)
            trace.startNewSubPath ((float) x, y);
        else
            trace.lineTo ((float) x, y);
    }

    if (trace.isEmpty())
        return;

    juce::Path fill (trace);
    fill.lineTo ((float) x1, bottom);
    fill.lineTo ((float) x0, bottom);
    fill.closeSubPath();

    g.setColour (colour.withAlpha ((juce::uint8) 0x29));
    g.fillPath (fill);
    g.setColour (colour.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (trace, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
