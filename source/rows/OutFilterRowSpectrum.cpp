/*
 * Drives the row's input and output spectrum traces. The show flags and the on-screen state decide
 * which analysers run and whether a 33 ms timer ticks. On each tick the shown taps are processed,
 * their new points are compared with those last painted, and only the changed columns are
 * repainted, or the whole plot when the painted traces cannot be compared. Painting goes through
 * drawShownSpectrum, which records its points in drawnTraces for the next tick. traceLayout is
 * shared by refresh and paint, so its generation tells whether recorded points still match the
 * current layout.
 */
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

    // An analyser runs only while its trace is both shown and on screen; with a null tap only the
    // flag, the timer and the repaint are updated.
    if (inputAnalyser != nullptr)
        inputAnalyser->setEnabled (on && onScreen);

    updateSpectrumTimer();
    repaint();
}

void OutFilterRow::setShowOutSpec (bool on)
{
    showOutputSpectrum = on;

    if (outputAnalyser != nullptr)
        outputAnalyser->setEnabled (on && onScreen);

    updateSpectrumTimer();
    repaint();
}

void OutFilterRow::updateSpectrumTimer()
{
    // About 30 ticks a second, and only while some trace can be seen.
    if (onScreen && (showInputSpectrum || showOutputSpectrum))
        startTimer (33);
    else
        stopTimer();
}

void OutFilterRow::setOnScreen (bool on)
{
    // A repeated call with the same state returns here, so pending changes are never paused or
    // resumed twice in a row.
    if (on == onScreen)
        return;

    onScreen = on;

    if (on)
    {
        pendingChanges.resume();
    }
    else
    {
        // Going off screen ends any drag before pausing pending changes.
        endDrag();
        pendingChanges.pause();
    }

    // A tap switched on again starts from empty levels.
    setShowInSpec (showInputSpectrum);
    setShowOutSpec (showOutputSpectrum);
}

void OutFilterRow::timerCallback()
{
    // Each rectangle of the changed area is repainted on its own rather than as one union.
    for (auto& area : refreshSpectra())
        repaint (area);
}

juce::RectangleList<int> OutFilterRow::refreshSpectra()
{
    // A hidden tap counts as absent, so it is neither processed nor compared.
    SpectrumAnalyser* const taps[] { showInputSpectrum ? inputAnalyser : nullptr,
                                     showOutputSpectrum ? outputAnalyser : nullptr };

    // Both shown taps are processed on every tick, whatever the first reported.
    bool changed[2] {};
    for (int t = 0; t < 2; ++t)
        changed[t] = taps[t] != nullptr && taps[t]->process();

    const auto plot = getPlotBounds();
    // With nothing changed, or no plot to draw in, there is nothing to repaint.
    if (! (changed[0] || changed[1]) || plot.isEmpty())
        return {};

    // Traces drawn with other points (another size or rate, or none drawn
    // yet) cannot be compared point by point.
    const bool comparable = traceLayout.setUp (innerBand (plot), plot, apvts->processor.getSampleRate());
    // Any shown tap whose painted points are missing or come from another layout generation forces
    // a full-plot repaint.
    for (int t = 0; t < 2; ++t)
        if (taps[t] != nullptr && ! (comparable && drawnTraces[t].valid
                                     && drawnTraces[t].layoutGeneration == traceLayout.getGeneration()))
            return juce::RectangleList<int> (plot);

    // For each changed tap, the area gathers the columns where painted and new points differ,
    // spanning both heights so the old trace is erased and the new one drawn.
    SpectrumChangeArea area (traceLayout, plot);
    std::vector<float> now;

    for (int t = 0; t < 2; ++t)
    {
        if (! changed[t])
            continue;

        // now is reused for both taps; trace resizes it to the layout's point count.
        traceLayout.trace (taps[t]->spectrumDb, now);
        area.add (drawnTraces[t].ys, now);
    }

    return area.getArea();
}

void OutFilterRow::drawSpectrum (juce::Graphics& g, juce::Rectangle<float> band, juce::Rectangle<int> plot,
                                 const SpectrumAnalyser& tap, juce::Colour colour)
{
    // An invalid layout (no rate yet, or a band under 4 px) draws nothing.
    if (! traceLayout.setUp (band, plot, apvts->processor.getSampleRate()))
        return;

    std::vector<float> ys;
    traceLayout.trace (tap.spectrumDb, ys);
    fillAndStrokeTrace (g, ys, colour);
}

void OutFilterRow::drawShownSpectrum (juce::Graphics& g, juce::Rectangle<float> band, juce::Rectangle<int> plot,
                                      int tapIndex, juce::Colour colour)
{
    auto& drawn = drawnTraces[tapIndex];
    auto* tap = tapIndex == 0 ? inputAnalyser : outputAnalyser;
    // Cleared first, so a hidden tap or a failed layout leaves no stale points for refreshSpectra
    // to compare.
    drawn.valid = false;

    if (! (tapIndex == 0 ? showInputSpectrum : showOutputSpectrum) || tap == nullptr)
        return;

    // Points that move in a paint (another size or rate) leave the old trace
    // wherever the paint does not reach: the trace keeps the points it had
    // before, so the next refresh repaints the whole plot.
    const int generation = traceLayout.getGeneration();
    if (! traceLayout.setUp (band, plot, apvts->processor.getSampleRate()))
        return;

    traceLayout.trace (tap->spectrumDb, drawn.ys);
    // If setUp rebuilt the layout, this is the generation from before it; for example 4 is stored
    // while the layout is now at 5, so the next tick repaints the whole plot.
    drawn.layoutGeneration = generation;
    drawn.valid = true;
    fillAndStrokeTrace (g, drawn.ys, colour);
}

void OutFilterRow::fillAndStrokeTrace (juce::Graphics& g, const std::vector<float>& ys, juce::Colour colour) const
{
    if (ys.empty())
        return;

    // Point k sits at x0 + 2k, matching the layout's 2 px step.
    const int x0 = traceLayout.getFirstX();
    const int x1 = traceLayout.getLastX();
    const float bottom = traceLayout.getBottom();

    juce::Path trace;
    trace.preallocateSpace (3 * (int) ys.size() + 8);
    trace.startNewSubPath ((float) x0, ys[0]);
    for (size_t k = 1; k < ys.size(); ++k)
        trace.lineTo ((float) (x0 + 2 * (int) k), ys[k]);

    // The fill is the trace closed down to the band's bottom at both ends; only the open trace is
    // stroked.
    juce::Path fill (trace);
    fill.lineTo ((float) x1, bottom);
    fill.lineTo ((float) x0, bottom);
    fill.closeSubPath();

    g.setColour (colour.withAlpha ((juce::uint8) 0x29));
    g.fillPath (fill);
    g.setColour (colour.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (trace, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
