#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where a tap's levels lie on the plot: one point every 2 px across the inner
// band, from its x truncated up to and including its right edge truncated,
// at the level read between the two nearest bins (-90 dB on the band's bottom
// edge, 0 dB on its top). The points' frequencies and bins depend only on the
// band, the plot and the host's rate, so they are kept until one changes.
//
// Message thread (the painter and the refresh timer).
class SpectrumTraceLayout
{
public:
    // False, with no points, where no trace is drawn: a rate not known yet
    // or a band under 4 px wide.
    bool setUp (juce::Rectangle<float> band, juce::Rectangle<int> plot, double rate);

    // The points' y for levels of SpectrumAnalyser::numBins values.
    void trace (const float* levelsDb, std::vector<float>& ys) const;

    int getNumPoints() const noexcept { return (int) bins.size(); }
    int getFirstX() const noexcept { return x0; }
    int getLastX() const noexcept { return x1; }
    float getBottom() const noexcept { return band.getBottom(); }

    // Bumped whenever the points move, so a trace can tell the layout it was made with.
    int getGeneration() const noexcept { return generation; }

private:
    struct Bin
    {
        int i, j;
        float frac;
    };

    juce::Rectangle<float> band;
    juce::Rectangle<int> plot;
    double rate = 0.0;
    bool valid = false;
    int x0 = 0, x1 = 0;
    int generation = 0;
    std::vector<Bin> bins;
};

// The parts of the plot that a new trace can change: the plot split into
// columns, each with the height range where a trace moved. A column holds
// every pixel whose picture depends on a moved point: the segments beside it,
// the fill between them and the band's bottom corner, and the outline's
// mitred joins and anti-aliased edges, which stay within margin px of the
// points.
class SpectrumChangeArea
{
public:
    static constexpr int columnWidth = 32;
    static constexpr float margin = 6.0f;

    SpectrumChangeArea (const SpectrumTraceLayout&, juce::Rectangle<int> plot);

    // One tap's trace as it was drawn and as it is now, made with the layout.
    void add (const std::vector<float>& before, const std::vector<float>& now);

    // Whole pixels of the plot, one rectangle per changed column.
    juce::RectangleList<int> getArea() const;

private:
    const SpectrumTraceLayout& layout;
    juce::Rectangle<int> plot;
    int firstColumnX;
    std::vector<juce::Range<float>> columns;
};
