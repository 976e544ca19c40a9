#include "OutFilterRow.h"

#include "PlotGeometry.h"
#include "PlotHandles.h"
#include "engine/juce7/ExactParameterValue.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// The position of a value after a drag: its own x or y moved by the mouse,
// to the nearest pixel (halves away from zero).
int movedPixel (float start, float delta) { return (int) std::lround (start + delta); }

// The order of dragStartValues.
enum StartValue { startHpFreq, startLpFreq, startMidFreq, startMidGain, startMidQ, startHpQ, startLpQ,
                  startBassFreq, startBassGain, startTrebFreq, startTrebGain };

// Where each band's value sits in dragStartValues, in band order.
constexpr StartValue startValueOfBand[] { startHpFreq, startHpQ, startMidFreq, startMidGain, startMidQ, startLpFreq,
                                          startLpQ, startBassFreq, startBassGain, startTrebFreq, startTrebGain };

// A value for a band slider that leaves apvts reading `target` for the
// slider's parameter. The slider holds the parameter's own value (`held`),
// which apvts reads back through its normalised form (`current`). Setting the
// slider to its own value, or to one with the parameter's normalised form,
// writes nothing; any other value takes the same trip twice, to the parameter
// and back to apvts, and on a skewed range that can end a float away from
// where it began. So: the held value when apvts already reads target, else
// target or the nearest neighbour whose trip ends on it.
float sliderValueLandingOn (const juce::RangedAudioParameter& parameter, float held, float current, float target)
{
    const auto landing = [&] (float value)
    {
        const float normalised = parameter.convertTo0to1 (value);

        if (value == held || normalised == parameter.getValue())
            return current;

        return valueAfterSetting (parameter, normalised);
    };

    if (current == target)
        return held;

    return firstFloatNear (target, 16, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(),
                           [&] (float value) { return landing (value) == target; })
        .value_or (target);
}

enum MenuItem { copyAToB = 1, copyBToA, displayInput, displayOutput, displayBoth, displayOff };

int squaredDistance (juce::Point<int> p, float x, float y)
{
    const int dx = p.x - (int) x, dy = p.y - (int) y;
    return dx * dx + dy * dy;
}
} // namespace

//==============================================================================
// Tooltips

juce::String OutFilterRow::getTooltip()
{
    return getTooltipAt (getMouseXYRelative());
}

juce::String OutFilterRow::getTooltipAt (juce::Point<int> m)
{
    const auto plot = getPlotBounds();
    if (! plot.contains (m))
        return {};

    const auto v = readChannel (selectedChannel);
    const auto near = [&] (float x, float y) { return squaredDistance (m, x, y) <= 400; };
    const auto dragHint = [] (const char* horizontal, const char* vertical)
    {
        return utf8 ("    (drag \xe2\x86\x94 ") + horizontal + utf8 (", \xe2\x86\x95 ") + vertical + ")";
    };

    if (v.xMode)
    {
        if (near (frequencyToX (v[bassTiltFreqBand], plot), gainDbToY (v[bassTiltGainBand], plot)))
            return "Bass Tilt: " + formatFrequency (v[bassTiltFreqBand]) + "    Gain: " + formatGainDb (v[bassTiltGainBand])
                 + dragHint ("pivot", "tilt");

        if (near (frequencyToX (v[trebTiltFreqBand], plot), gainDbToY (v[trebTiltGainBand], plot)))
            return "Treble Tilt: " + formatFrequency (v[trebTiltFreqBand]) + "    Gain: " + formatGainDb (v[trebTiltGainBand])
                 + dragHint ("pivot", "tilt");
    }
    else
    {
        if (near (frequencyToX (v[hpFreqBand], plot), qToY (v[hpQBand], plot)))
            return "HP: " + formatFrequency (v[hpFreqBand]) + "    Q: " + formatQValue (v[hpQBand]) + dragHint ("freq", "Q");

        if (near (frequencyToX (v[lpFreqBand], plot), qToY (v[lpQBand], plot)))
            return "LP: " + formatFrequency (v[lpFreqBand]) + "    Q: " + formatQValue (v[lpQBand]) + dragHint ("freq", "Q");
    }

    const float bellX = frequencyToX (v[midFreqBand], plot);
    const float bellY = gainDbToY (v[midGainBand], plot);

    if (near (bellX, bellY))
        return "Freq: " + formatFrequency (v[midFreqBand]) + "    Gain: " + formatGainDb (v[midGainBand])
             + "    Q: " + formatQValue (v[midQBand]);

    if (hitsBellQWing (m, plot, v[midFreqBand], v[midGainBand], v[midQBand]))
        return "Bell Q: " + formatQValue (v[midQBand]) + utf8 (" \xe2\x80\x94 drag toward centre = narrower, away = wider");

    return {};
}

bool OutFilterRow::isDragging()
{
    return dragHandle != 0;
}

juce::String OutFilterRow::getDragTooltip()
{
    return getTooltip();
}

//==============================================================================
// Hover readout

void OutFilterRow::mouseMove (const juce::MouseEvent& e)
{
    const auto plot = getPlotBounds();

    if (plot.contains (e.getPosition()) && getTooltipAt (e.getPosition()).isEmpty())
    {
        hoverFreq = xToFrequency (e.x, plot);
        hoverGainDb = yToGainDb (e.y, plot);
        hoverX = e.x;
        hoverY = e.y;
        hoverActive = true;
        repaint();
    }
    else if (hoverActive)
    {
        hoverActive = false;
        repaint();
    }
}

void OutFilterRow::mouseExit (const juce::MouseEvent&)
{
    if (hoverActive)
    {
        hoverActive = false;
        repaint();
    }
}

//==============================================================================
// Drags

void OutFilterRow::mouseDown (const juce::MouseEvent& e)
{
    const auto plot = getPlotBounds();

    if (! plot.contains (e.getPosition()))
    {
        endDrag();
        return;
    }

    if (e.mods.isPopupMenu())
    {
        showPopupMenu();
        return;
    }

    // A press whose release never came ends its drag here.
    endDrag();

    const auto v = readChannel (selectedChannel);
    dragHandle = (int) handleAt (e.getPosition(), plot, v);

    // Captured even when nothing was hit: the drag that follows then changes nothing.
    dragStartX = e.x;
    dragStartY = e.y;
    const float start[numBands] { v[hpFreqBand], v[lpFreqBand], v[midFreqBand], v[midGainBand], v[midQBand],
                                  v[hpQBand], v[lpQBand], v[bassTiltFreqBand], v[bassTiltGainBand],
                                  v[trebTiltFreqBand], v[trebTiltGainBand] };
    std::copy (std::begin (start), std::end (start), dragStartValues);

    const float bellX = frequencyToX (v[midFreqBand], plot);
    wingSide = e.x >= (int) bellX ? 1 : -1;
    getWingRange (bellX, plot, wingMinOffset, wingMaxOffset);
    wingStartOffset = qToWingOffset (v[midQBand], bellQWide, bellQNarrow, wingMinOffset, wingMaxOffset);

    beginDrag();
}

void OutFilterRow::beginDrag()
{
    // The press on a handle opens a gesture on each value the handle moves
    // (and on B's, which follow while linked) until the release: the host
    // hears the user touch them, and the processor makes one undo record.
    struct Bands { int count; int band[2]; };
    static constexpr Bands bandsOfHandle[] { { 0, {} }, { 2, { hpFreqBand, hpQBand } }, { 2, { lpFreqBand, lpQBand } },
                                             { 2, { midFreqBand, midGainBand } }, { 1, { midQBand } },
                                             { 2, { bassTiltFreqBand, bassTiltGainBand } },
                                             { 2, { trebTiltFreqBand, trebTiltGainBand } } };

    const auto& bands = bandsOfHandle[juce::jlimit (0, (int) std::size (bandsOfHandle) - 1, dragHandle)];

    if (bands.count == 0)
        return;

    dragAction.emplace (stateOwner);

    for (int i = 0; i < bands.count; ++i)
    {
        const int band = bands.band[i];

        if (auto& attachment = bandAttachments[band])
        {
            attachment->beginGesture();
            dragGestureBands.push_back (band);
        }

        if (linked)
        {
            if (auto* b = parameter (bandParamIds[band][1]))
            {
                b->beginChangeGesture();
                dragGesturesOfB.push_back (b);
            }
        }
    }
}

void OutFilterRow::endDrag()
{
    dragHandle = 0;

    for (int band : dragGestureBands)
        if (auto& attachment = bandAttachments[band])
            attachment->endGesture();

    for (auto* b : dragGesturesOfB)
        b->endChangeGesture();

    dragGestureBands.clear();
    dragGesturesOfB.clear();
    dragAction.reset();
}

void OutFilterRow::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle == 0)
        return;

    const auto plot = getPlotBounds();
    const float fineness = e.mods.isShiftDown() ? 0.1f : 1.0f;
    // Always from the press, so shift pressed or released mid-drag rescales the whole way travelled.
    const float dx = (float) (e.x - dragStartX) * fineness;
    const float dy = (float) (e.y - dragStartY) * fineness;
    const auto* start = dragStartValues;
    constexpr auto frequencyRange = parameterRanges::frequency;

    const auto movedFrequency = [&] (int value) { return xToFrequency (movedPixel (frequencyToX (start[value], plot), dx), plot); };
    const auto movedGain = [&] (int value) { return yToGainDb (movedPixel (gainDbToY (start[value], plot), dy), plot); };
    // A pass filter's Q doubles for every 70 px up.
    const auto movedPassQ = [&] (int value)
    {
        return clampUpperFirst (start[value] * std::pow (2.0f, -dy / 70.0f), parameterRanges::passQ);
    };

    // A value follows the mouse only along its own axis. Where the mouse has
    // not moved along it, the value is set back to the one it had at the press,
    // exactly: a trip through the pixel grid, a clamp or the tilt's soft limit
    // would shift it.
    const auto follow = [&] (float along, int band, auto moved)
    {
        if (along != 0.0f)
        {
            setBandSliderValue (band, moved());
            return;
        }

        const auto& id = bandParamIds[band][selectedChannel];
        const float startValue = start[startValueOfBand[band]];
        const auto* p = parameter (id);

        // The slider first takes the parameter's value, which the search starts from.
        if (auto& attachment = bandAttachments[band])
            attachment->refresh();

        setBandSliderValue (band, p != nullptr ? sliderValueLandingOn (*p, (float) bandSliders[band].getValue(),
                                                                       currentValue (id), startValue)
                                               : startValue);
    };

    switch ((DragHandle) dragHandle)
    {
        case DragHandle::highPass:
            follow (dx, hpFreqBand, [&]
            {
                return clampUpperFirst (movedFrequency (startHpFreq), frequencyRange.minimum, start[startLpFreq]);
            });
            follow (dy, hpQBand, [&] { return movedPassQ (startHpQ); });
            break;

        case DragHandle::lowPass:
            follow (dx, lpFreqBand, [&]
            {
                return clampUpperFirst (movedFrequency (startLpFreq), start[startHpFreq], frequencyRange.maximum);
            });
            follow (dy, lpQBand, [&] { return movedPassQ (startLpQ); });
            break;

        case DragHandle::bell:
            follow (dx, midFreqBand, [&] { return clampUpperFirst (movedFrequency (startMidFreq), frequencyRange); });
            follow (dy, midGainBand, [&] { return clampUpperFirst (movedGain (startMidGain), parameterRanges::gain); });
            break;

        case DragHandle::bellQWing:
            follow (dx, midQBand, [&]
            {
                // Away from the bell widens it, towards it narrows it.
                const float offset = clampUpperFirst ((float) wingSide * dx + wingStartOffset, wingMinOffset, wingMaxOffset);
                return wingOffsetToQ (offset, bellQWide, bellQNarrow, wingMinOffset, wingMaxOffset);
            });
            break;

        case DragHandle::bassTilt:
            follow (dx, bassTiltFreqBand, [&]
            {
                return clampUpperFirst (movedFrequency (startBassFreq), frequencyRange.minimum,
                                        currentValue (bandParamIds[trebTiltFreqBand][selectedChannel]));
            });
            follow (dy, bassTiltGainBand, [&] { return softLimitTiltGain (movedGain (startBassGain)); });
            break;

        case DragHandle::trebleTilt:
            follow (dx, trebTiltFreqBand, [&]
            {
                return clampUpperFirst (movedFrequency (startTrebFreq),
                                        currentValue (bandParamIds[bassTiltFreqBand][selectedChannel]), frequencyRange.maximum);
            });
            follow (dy, trebTiltGainBand, [&] { return softLimitTiltGain (movedGain (startTrebGain)); });
            break;

        case DragHandle::none:
            break;
    }
}

void OutFilterRow::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void OutFilterRow::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto plot = getPlotBounds();
    if (! plot.contains (e.getPosition()))
        return;

    const int ch = selectedChannel;
    const auto v = readChannel (ch);
    const auto action = userAction();

    const auto resetPair = [this, ch] (int first, int second)
    {
        resetBandParameter (first, ch);
        resetBandParameter (second, ch);
    };

    // The handle under the mouse, or the bell when no other handle is there.
    switch (handleAt (e.getPosition(), plot, v))
    {
        case DragHandle::highPass:   resetPair (hpFreqBand, hpQBand); break;
        case DragHandle::lowPass:    resetPair (lpFreqBand, lpQBand); break;
        case DragHandle::bassTilt:   resetPair (bassTiltFreqBand, bassTiltGainBand); break;
        case DragHandle::trebleTilt: resetPair (trebTiltFreqBand, trebTiltGainBand); break;
        case DragHandle::bell:
        case DragHandle::bellQWing:
        case DragHandle::none:       resetBell (ch); break;
    }
}

DragHandle OutFilterRow::handleAt (juce::Point<int> p, juce::Rectangle<int> plot, const ChannelValues& v)
{
    return v.xMode
        ? hitTestXModeHandles (p, plot, v[bassTiltFreqBand], v[bassTiltGainBand], v[midFreqBand], v[midGainBand],
                               v[midQBand], v[trebTiltFreqBand], v[trebTiltGainBand])
        : hitTestPModeHandles (p, plot, v[hpFreqBand], v[lpFreqBand], v[midFreqBand], v[midGainBand], v[midQBand],
                               v[hpQBand], v[lpQBand]);
}

void OutFilterRow::setBandSliderValue (int band, float value)
{
    // The slider follows its parameter only at the row's passes; one still
    // showing an older value would take a value equal to that one as no
    // change, and the parameter would keep what it has now.
    if (auto& attachment = bandAttachments[band])
        attachment->refresh();

    bandSliders[band].setValue (value, juce::sendNotificationSync);
}

//==============================================================================
// Right-click menu

void OutFilterRow::showPopupMenu()
{
    const auto a = channelLetter (msModeActive, false);
    const auto b = channelLetter (msModeActive, true);
    const bool in = showInputSpectrum, out = showOutputSpectrum;

    juce::PopupMenu menu;
    menu.addItem (copyAToB, "Copy Ch " + a + " ==> Ch " + b);
    menu.addItem (copyBToA, "Copy Ch " + b + " ==> Ch " + a);
    menu.addSeparator();
    menu.addItem (displayInput, "display input", true, in && ! out);
    menu.addItem (displayOutput, "display output", true, out && ! in);
    menu.addItem (displayBoth, "display both", true, in && out);
    menu.addItem (displayOff, "display off", true, ! in && ! out);

    menu.showMenuAsync (juce::PopupMenu::Options(), [row = SafePointer<OutFilterRow> (this)] (int result)
    {
        if (row != nullptr)
            row->onPopupMenuResult (result);
    });
}

void OutFilterRow::onPopupMenuResult (int result)
{
    const auto display = [this] (bool input, bool output)
    {
        // The editor stores the choice and calls back into setShowInSpec and setShowOutSpec.
        if (onDisplayModeChanged)
            onDisplayModeChanged (input, output);
    };

    switch (result)
    {
        case copyAToB:      copyChannel (0, 1); break;
        case copyBToA:      copyChannel (1, 0); break;
        case displayInput:  display (true, false); break;
        case displayOutput: display (false, true); break;
        case displayBoth:   display (true, true); break;
        case displayOff:    display (false, false); break;
        default:            break;
    }
}

void OutFilterRow::copyChannel (int from, int to)
{
    const auto action = userAction();
    const auto copy = [&] (const juce::String (&ids)[2])
    {
        copyParameter (ids[from], ids[to]);

        if (to == 0)
            followAWhileLinked (ids);
    };

    for (auto& ids : bandParamIds)
        copy (ids);

    copy (deltaParamIds);
    copy (eqModeParamIds);
}
