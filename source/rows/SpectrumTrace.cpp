/*
 * Turns analyser levels into trace points and works out what to repaint when they change.
 * SpectrumTraceLayout maps every second pixel of the inner band to an interpolated pair of FFT
 * bins. It rebuilds that map only when band, plot or rate change, counting each rebuild in its
 * generation. SpectrumChangeArea splits the band into fixed-width columns and gathers the vertical
 * extent of moved points in each. It returns those strips, widened by a margin and cut to the
 * plot.
 */
#include "SpectrumTrace.h"

#include "PlotGeometry.h"
#include "engine/SpectrumAnalyser.h"

#include <cmath>

bool SpectrumTraceLayout::setUp (juce::Rectangle<float> newBand, juce::Rectangle<int> newPlot, double newRate)
{
    // generation > 0 makes the first call build even when the inputs equal the defaults; an
    // unchanged repeat returns the earlier validity.
    if (newBand == band && newPlot == plot && newRate == rate && generation > 0)
        return valid;

    band = newBand;
    plot = newPlot;
    rate = newRate;
    // Every rebuild counts, failed ones too, so stored traces can tell they came from an older
    // layout.
    ++generation;
    bins.clear();

    // Before the host has named its rate the bins have no frequencies yet.
    valid = rate > 0.0 && band.getWidth() >= 4.0f;
    if (! valid)
        return false;

    x0 = (int) band.getX();
    x1 = (int) (band.getX() + band.getWidth());
    constexpr int lastBin = SpectrumAnalyser::numBins - 1;
    // There is one point per 2 px from x0 to x1 inclusive, so a 100 px band gives 51 points.
    bins.reserve ((size_t) ((x1 - x0) / 2 + 1));

    for (int x = x0; x <= x1; x += 2)
    {
        const float freq = xToFrequency (x, plot);
        // This is the fractional bin position: its integer part picks bin i and the fraction
        // interpolates towards i + 1, both held within the bins.
        const auto pos = (float) ((double) freq * SpectrumAnalyser::fftSize / rate);
        const int i = juce::jlimit (0, lastBin, (int) pos);
        const int j = juce::jmin (i + 1, lastBin);
        bins.push_back ({ i, j, juce::jlimit (0.0f, 1.0f, pos - (float) i) });
    }

    return true;
}

void SpectrumTraceLayout::trace (const float* levelsDb, std::vector<float>& ys) const
{
    const float bottom = band.getBottom();
    const float h = band.getHeight();
    ys.resize (bins.size());

    for (size_t k = 0; k < bins.size(); ++k)
    {
        const auto& b = bins[k];
        const float level = (levelsDb[b.j] - levelsDb[b.i]) * b.frac + levelsDb[b.i];
        // Levels map from -90 dB at the band's bottom to 0 dB at its top, clamped; for example,
        // -45 dB lands halfway up.
        const float n = juce::jlimit (0.0f, 1.0f, (level + 90.0f) / 90.0f);
        ys[k] = bottom - h * n;
    }
}

//==============================================================================
namespace
{
// These round correctly for negative numerators: floorDiv(-3, 2) = -2 and ceilDiv(3, 2) = 2.
int floorDiv (int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int ceilDiv (int a, int b) { return -floorDiv (-a, b); }

// How far from a column a point can be and still reach into it: the margin
// and the 2 px to the next point.
constexpr int reach = (int) SpectrumChangeArea::margin + 2;
} // namespace

SpectrumChangeArea::SpectrumChangeArea (const SpectrumTraceLayout& l, juce::Rectangle<int> p)
    : layout (l), plot (p), firstColumnX (l.getFirstX() - (int) margin)
{
    const int end = l.getLastX() + (int) margin + 1;
    // There are enough columns to cover from one margin left of the first point to one margin
    // right of the last, rounded up, each starting empty.
    columns.assign ((size_t) juce::jmax (0, ceilDiv (end - firstColumnX, columnWidth)), juce::Range<float>());
}

void SpectrumChangeArea::add (const std::vector<float>& before, const std::vector<float>& now)
{
    const int n = juce::jmin ((int) before.size(), (int) now.size(), layout.getNumPoints());
    const int x0 = layout.getFirstX();

    for (size_t c = 0; c < columns.size(); ++c)
    {
        // The column's span is widened by reach on both sides, since a point that far away can
        // still draw into it.
        const int left = firstColumnX + (int) c * columnWidth - reach;
        const int right = left + columnWidth + 2 * reach;
        // Points sit 2 px apart from x0, so the points within [left, right] are ceil((left -
        // x0)/2) through floor((right - x0)/2), limited to those both traces have.
        const int first = juce::jmax (0, ceilDiv (left - x0, 2));
        const int last = juce::jmin (n - 1, floorDiv (right - x0, 2));

        bool moved = false;
        for (int k = first; k <= last && ! moved; ++k)
            moved = before[(size_t) k] != now[(size_t) k];

        if (! moved)
            continue;

        // lo and hi cover both the old and the new heights, so the repaint erases the old trace
        // and draws the new one.
        float lo = before[(size_t) first], hi = lo;
        for (int k = first; k <= last; ++k)
        {
            lo = juce::jmin (lo, before[(size_t) k], now[(size_t) k]);
            hi = juce::jmax (hi, before[(size_t) k], now[(size_t) k]);
        }

        // The fill's corner on the band's bottom edge, joined to the last point.
        if (layout.getLastX() <= right)
            hi = juce::jmax (hi, layout.getBottom());

        // Levels that are no numbers draw nothing a range could bound.
        if (! (std::isfinite (lo) && std::isfinite (hi)))
        {
            lo = (float) plot.getY();
            hi = (float) plot.getBottom();
        }

        // A moved point spans some height, so a column's range is empty only while nothing moved there.
        auto& range = columns[c];
        // Ranges from both taps and repeated adds accumulate by union.
        range = range.isEmpty() ? juce::Range<float> (lo, hi) : range.getUnionWith (juce::Range<float> (lo, hi));
    }
}

juce::RectangleList<int> SpectrumChangeArea::getArea() const
{
    juce::RectangleList<int> area;

    for (size_t c = 0; c < columns.size(); ++c)
    {
        const auto& range = columns[c];
        if (range.isEmpty())
            continue;

        // Each strip is widened by the margin, rounded out to whole pixels and cut to the plot;
        // strips wholly outside it are dropped.
        const int top = (int) std::floor (range.getStart() - margin);
        const int bottom = (int) std::ceil (range.getEnd() + margin);
        const auto column = juce::Rectangle<int> (firstColumnX + (int) c * columnWidth, top, columnWidth, bottom - top)
                                .getIntersection (plot);

        if (! column.isEmpty())
            area.addWithoutMerging (column);
    }

    return area;
}
