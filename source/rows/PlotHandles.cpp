/*
 * Hit tests and painters for the plot's filter handles. Handle centres come from the geometry maps
 * truncated to ints, and presses are tested by squared pixel distance in a fixed order: tilt
 * pivots or pass handles first, then the bell, then its Q wings. bellWingOffset is used for both
 * testing and painting, so a wing is grabbed where it is drawn.
 */
#include "PlotHandles.h"

#include "PlotGeometry.h"
#include "rows/render/SoftwareRendererAccess.h"

#include <cmath>

namespace
{
const juce::Colour handleFace { 0xfff0e0c0 };
const juce::Colour handleRing { 0xff1c2c34 };

struct IntPoint
{
    int x, y;

    // Squared distance avoids a square root; radii are compared as squares, 144 for 12 px and 400
    // for 20 px.
    int squaredDistanceTo (juce::Point<int> p) const noexcept
    {
        const int dx = p.x - x, dy = p.y - y;
        return dx * dx + dy * dy;
    }
};

IntPoint gainHandle (float freq, float gain, const juce::Rectangle<int>& plot) noexcept
{
    // The casts truncate toward zero.
    return { (int) frequencyToX (freq, plot), (int) gainDbToY (gain, plot) };
}

IntPoint passHandle (float freq, float q, const juce::Rectangle<int>& plot) noexcept
{
    return { (int) frequencyToX (freq, plot), (int) qToY (q, plot) };
}

// The bell (12 px) and then its wings, common to both modes.
DragHandle hitTestBell (juce::Point<int> p, const juce::Rectangle<int>& plot, float midFreq, float midGain, float midQ) noexcept
{
    const auto bell = gainHandle (midFreq, midGain, plot);

    if (bell.squaredDistanceTo (p) <= 144)
        return DragHandle::bell;

    // A wing is tested only when the press is outside the bell's 12 px.
    return hitsBellQWing (p, plot, midFreq, midGain, midQ) ? DragHandle::bellQWing : DragHandle::none;
}
} // namespace

bool hitsBellQWing (juce::Point<int> p, const juce::Rectangle<int>& plot, float midFreq, float midGain, float midQ) noexcept
{
    const auto bell = gainHandle (midFreq, midGain, plot);
    // The offset is measured from the truncated bell x, the same point the bell is tested around.
    const float offset = bellWingOffset ((float) bell.x, midQ, plot);
    const auto px = (float) p.x;
    const auto bx = (float) bell.x;

    // The press hits within 26 px vertically and 10 px horizontally of either tip at bx plus or
    // minus the offset.
    return std::abs (p.y - bell.y) <= 26
        && (std::abs (px - (bx + offset)) <= 10.0f || std::abs (px - (bx - offset)) <= 10.0f);
}

float bellWingOffset (float bellX, float midQ, const juce::Rectangle<int>& plot) noexcept
{
    float minOffset = 0.0f, maxOffset = 0.0f;
    getWingRange (bellX, plot, minOffset, maxOffset);
    return qToWingOffset (midQ, bellQWide, bellQNarrow, minOffset, maxOffset);
}

DragHandle hitTestXModeHandles (juce::Point<int> p, juce::Rectangle<int> plot, float bassFreq, float bassGain,
                                float midFreq, float midGain, float midQ, float trebFreq, float trebGain)
{
    // A press outside the plot hits nothing, even within a handle's radius.
    if (! plot.contains (p))
        return DragHandle::none;

    // Where both pivots are within 20 px the bass pivot wins, and either wins over the bell.
    if (gainHandle (bassFreq, bassGain, plot).squaredDistanceTo (p) <= 400)
        return DragHandle::bassTilt;

    if (gainHandle (trebFreq, trebGain, plot).squaredDistanceTo (p) <= 400)
        return DragHandle::trebleTilt;

    return hitTestBell (p, plot, midFreq, midGain, midQ);
}

DragHandle hitTestPModeHandles (juce::Point<int> p, juce::Rectangle<int> plot, float hpFreq, float lpFreq,
                                float midFreq, float midGain, float midQ, float hpQ, float lpQ)
{
    if (! plot.contains (p))
        return DragHandle::none;

    const int dHP = passHandle (hpFreq, hpQ, plot).squaredDistanceTo (p);
    const int dLP = passHandle (lpFreq, lpQ, plot).squaredDistanceTo (p);

    // When both pass handles are within 20 px the nearer wins; equal distances, such as 100 and
    // 100 squared, give the high-pass.
    if (dHP <= 400 && dHP <= dLP)
        return DragHandle::highPass;

    if (dLP <= 400)
        return DragHandle::lowPass;

    return hitTestBell (p, plot, midFreq, midGain, midQ);
}

void drawBellQWing (juce::Graphics& g, float bellX, float bellY, float offset, int side, bool active)
{
    // side sets the direction: -1 puts the tip left of the bell, +1 right.
    const float tipX = (float) side * offset + bellX;
    const float t = active ? 5.0f : 3.0f;

    g.setColour (juce::Colour (active ? 0xbff0e0c0 : 0x59f0e0c0));
    // jmin and abs keep the arm's width positive on either side.
    g.fillRect (juce::jmin (bellX, tipX), bellY - t / 2.0f, std::abs (tipX - bellX), t);
    // The tip bar is 2t wide and 32 px tall, centred on the tip and on bellY.
    g.fillRect (tipX - t, bellY - 16.0f, 2.0f * t, 32.0f);
}

void drawPassHandle (juce::Graphics& g, float x, float top, float bottom, bool active, float handleY)
{
    const float lw = active ? 2.0f : 1.0f;
    const float r = active ? 10.0f : 7.5f;
    const float ring = r - 1.5f;

    g.setColour (handleFace.withAlpha ((juce::uint8) (active ? 0xff : 0x99)));
    // The cut-off line is drawn before the clip test, so it shows even when the disc is skipped.
    g.fillRect (x - lw / 2.0f, top, lw, bottom - top);

    // When clipMisses reports the disc's box, the disc and its ring are not drawn.
    if (clipMisses (g, { x - r, handleY - r, 2.0f * r, 2.0f * r }))
        return;

    g.fillEllipse (x - r, handleY - r, 2.0f * r, 2.0f * r);

    g.setColour (handleRing);
    g.drawEllipse (x - ring, handleY - ring, 2.0f * ring, 2.0f * ring, 1.5f);
}

void drawBellHandle (juce::Graphics& g, float x, float y)
{
    if (clipMisses (g, { x - 10.0f, y - 10.0f, 20.0f, 20.0f }))
        return;

    g.setColour (handleFace);
    g.fillEllipse (x - 10.0f, y - 10.0f, 20.0f, 20.0f);
    g.setColour (handleRing);
    g.drawEllipse (x - 8.5f, y - 8.5f, 17.0f, 17.0f, 1.5f);
}

void drawTiltMarker (juce::Graphics& g, float x, float y)
{
    if (clipMisses (g, { x - 7.5f, y - 7.5f, 15.0f, 15.0f }))
        return;

    g.setColour (juce::Colour (0x99f0e0c0));
    g.fillEllipse (x - 7.5f, y - 7.5f, 15.0f, 15.0f);
    g.setColour (juce::Colour (0x991c2c34));
    g.fillRect (x - 6.0f, y - 1.0f, 12.0f, 2.0f);
}
