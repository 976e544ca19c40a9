/*
 * Maps between plot pixels and filter values. Frequency is logarithmic across the inner band, gain
 * is linear about the centre line, and pass Q is logarithmic about the centre. The file also
 * covers the bell's wing distance in Q, a soft limit for dragged tilt gain, and the value texts.
 * Each map builds a PlotFrame from the plot rectangle, so forward and inverse maps share the same
 * float arithmetic.
 */
#include "PlotGeometry.h"

#include "engine/ParameterFacts.h"

#include <algorithm>
#include <cmath>

namespace
{
// The plot spans the whole frequency range.
constexpr float minFrequency = parameterRanges::frequency.minimum;
constexpr float maxFrequency = parameterRanges::frequency.maximum;
// innerBand repeats this 10 px inset as literals; both describe the same band.
constexpr float bandInset = 10.0f;
// Gain at the plot's top and bottom edges.
constexpr float gainRangeDb = 15.0f;

// The inner band and the centre line of a plot rectangle.
struct PlotFrame
{
    float left, width, centre, halfHeight;

    // The centre uses integer division of the height before converting; for example height 101 at
    // y 0 gives centre 50 but halfHeight 50.5.
    explicit PlotFrame (const juce::Rectangle<int>& p) noexcept
        : left ((float) p.getX() + bandInset),
          width (((float) (p.getX() + p.getWidth()) - bandInset) - left),
          centre ((float) (p.getY() + p.getHeight() / 2)),
          halfHeight ((float) p.getHeight() * 0.5f)
    {
    }
};

float logMinFrequency() noexcept { return std::log10 (minFrequency); }
float decades() noexcept { return std::log10 (maxFrequency) - std::log10 (minFrequency); }

float frequencyAt (float t) noexcept
{
    return std::pow (10.0f, decades() * t + logMinFrequency());
}
} // namespace

float frequencyToX (float hz, const juce::Rectangle<int>& plot) noexcept
{
    const PlotFrame frame (plot);
    // Clamping first keeps the logarithm away from zero and negative input; for example 10 Hz
    // lands on the band's left edge.
    const float f = hz < minFrequency ? minFrequency : std::min (maxFrequency, hz);
    const float t = (std::log10 (f) - logMinFrequency()) / decades();
    return t * frame.width + frame.left;
}

float xToFrequency (int x, const juce::Rectangle<int>& plot) noexcept
{
    const PlotFrame frame (plot);
    // t is 0 at the band's left edge and 1 at its right. A zero-width band gives infinity or NaN,
    // and NaN fails the t > 0 test, so it returns the minimum.
    const float t = ((float) x - frame.left) / frame.width;

    // In float 10^log10(20) is 20.000002 and 10^log10(20000) 20000.008: the
    // band's ends and everything beyond them give the range's ends exactly.
    if (! (t > 0.0f))
        return minFrequency;

    if (t >= 1.0f)
        return maxFrequency;

    return frequencyAt (t);
}

float xToFrequencyExtended (int x, const juce::Rectangle<int>& rect) noexcept
{
    const PlotFrame frame (rect);
    const float t = ((float) x - frame.left) / frame.width;
    // Here t may lie outside 0..1, so the margins reach below 20 Hz and above 20 kHz before the 5
    // Hz .. 23.5 kHz clamp.
    const float f = frequencyAt (t);
    return f < 5.0f ? 5.0f : std::min (23500.0f, f);
}

juce::Rectangle<float> innerBand (const juce::Rectangle<int>& plot) noexcept
{
    // The width never goes negative: a plot narrower than 20 px gives an empty band at its left
    // inset.
    return { (float) (plot.getX() + 10), (float) plot.getY(), (float) juce::jmax (plot.getWidth() - 20, 0),
             (float) plot.getHeight() };
}

float gainDbToY (float db, const juce::Rectangle<int>& plot) noexcept
{
    const PlotFrame frame (plot);
    // For example, with height 100 at y 0: +15 dB at y 0, 0 dB at y 50, -15 dB at y 100.
    return frame.centre - frame.halfHeight * (db / gainRangeDb);
}

float yToGainDb (int y, const juce::Rectangle<int>& plot) noexcept
{
    const PlotFrame frame (plot);
    return -((float) y - frame.centre) / frame.halfHeight * gainRangeDb;
}

float qToY (float q, const juce::Rectangle<int>& plot) noexcept
{
    const PlotFrame frame (plot);

    // Q 10 reaches the top edge; the smaller half-range down to Q 0.3 stops
    // short of the bottom.
    const float q0 = std::log10 (parameterDefaults::passQ);
    const float span = std::log10 (parameterRanges::passQ.maximum) - q0;
    // Q is held at the range minimum so the logarithm stays finite.
    const float v = std::log10 (std::max (parameterRanges::passQ.minimum, q));
    // The default Q lands on the centre and the range maximum one halfHeight above it; lower Q
    // falls below on the same log scale.
    const float y = frame.centre - (v - q0) / span * frame.halfHeight;

    const auto top = (float) plot.getY();
    return y < top ? top : std::min ((float) plot.getBottom(), y);
}

void getWingRange (float bellX, const juce::Rectangle<int>& plot, float& minOffset, float& maxOffset) noexcept
{
    // The wing distance is never under 14 px.
    minOffset = 14.0f;

    // d is the room to the nearer side edge, and maxOffset is a third of it less 8 px; for
    // example, a plot at x 0 with width 400 and the bell at 100 give d = 100 and maxOffset = 92/3,
    // about 30.7.
    const float d = std::min ((float) (plot.getX() + plot.getWidth()) - bellX, bellX - (float) plot.getX());
    maxOffset = (d - 8.0f) / 3.0f;

    // Near an edge the range is kept at least 1 px wide, so wingOffsetToQ never divides by zero.
    if (maxOffset < minOffset + 1.0f)
        maxOffset = minOffset + 1.0f;
}

float qToWingOffset (float q, float qWide, float qNarrow, float minOffset, float maxOffset) noexcept
{
    // t runs from 0 at qWide to 1 at qNarrow on a log scale, clamped, so a wider Q gives the
    // larger offset.
    float t = (std::log10 (q) - std::log10 (qWide)) / (std::log10 (qNarrow) - std::log10 (qWide));
    t = t < 0.0f ? 0.0f : std::min (1.0f, t);
    return (maxOffset - minOffset) * (1.0f - t) + minOffset;
}

float wingOffsetToQ (float offset, float qWide, float qNarrow, float minOffset, float maxOffset) noexcept
{
    // This is the inverse of qToWingOffset: maxOffset gives qWide and minOffset gives qNarrow.
    float t = (offset - minOffset) / (maxOffset - minOffset);
    t = t < 0.0f ? 0.0f : std::min (1.0f, t);
    return std::pow (10.0f, (std::log10 (qWide) - std::log10 (qNarrow)) * t + std::log10 (qNarrow));
}

float softLimitTiltGain (float db) noexcept
{
    // The bend takes the last 3 dB below the top of the gain range.
    constexpr float knee = 9.0f;
    // Above the knee the output approaches knee + room, the gain maximum, without reaching it; the
    // slope there is 1, so the bend joins smoothly.
    constexpr float room = parameterRanges::gain.maximum - knee;
    const float a = std::abs (db);

    if (a <= knee)
        return db;

    const float s = db >= 0.0f ? 1.0f : -1.0f;
    return s * ((1.0f - std::exp (-(a - knee) / room)) * room + knee);
}

juce::String channelLetter (bool msMode, bool channelB)
{
    if (msMode)
        return channelB ? "S" : "M";

    return channelB ? "R" : "L";
}

juce::String formatFrequency (float hz)
{
    // Rounding can reach 1000: 999.6 Hz prints "1000 Hz" rather than "1.00 kHz".
    if (hz < 1000.0f)
        return juce::String ((juce::int64) std::lround (hz)) + " Hz";

    return juce::String::formatted ("%.2f kHz", (double) (hz / 1000.0f));
}

juce::String formatGainDb (float db)
{
    return juce::String::formatted ("%+0.1f dB", (double) db);
}

juce::String formatQValue (float q)
{
    return juce::String::formatted ("%.2f", (double) q);
}
