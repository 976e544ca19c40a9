#pragma once

#include "engine/ParameterFacts.h"

#include <juce_graphics/juce_graphics.h>

// The filter handles of the plot: how each is drawn and which one a mouse
// position hits. Handle positions come from the maps of PlotGeometry.h,
// truncated to integers for hit testing.

// The handle a press grabbed, as the row stores it (an int, 0 = none).
enum class DragHandle
{
    none = 0,
    highPass = 1,   // P mode: cut-off freq and Q
    lowPass = 2,    // P mode: cut-off freq and Q
    bell = 3,       // freq and gain
    bellQWing = 4,  // either wing: Q
    bassTilt = 5,   // X mode: pivot freq and gain
    trebleTilt = 6  // X mode: pivot freq and gain
};

// The bell's Q range as its wings and shaded band show it: widest at
// bellQWide, narrowest at bellQNarrow.
constexpr float bellQWide = parameterRanges::midQ.minimum;
constexpr float bellQNarrow = parameterRanges::midQ.maximum;

// Where the bell's two Q wings stand: bx +- the returned distance, for a bell
// at x bellX (truncated for hit tests, as drawn for painting) with the given Q.
float bellWingOffset (float bellX, float midQ, const juce::Rectangle<int>& plot) noexcept;

// Whether p is on one of the bell's Q wings: within 26 px of the bell's
// height and 10 px of either tip.
bool hitsBellQWing (juce::Point<int> p, const juce::Rectangle<int>& plot, float midFreq, float midGain, float midQ) noexcept;

// The handle under p for the press and the double-click: tilt pivots 20 px,
// pass handles 20 px (the nearer, the high-pass on a tie), the bell 12 px,
// a wing tip 10 px across and 26 px up or down. none outside the plot.
DragHandle hitTestXModeHandles (juce::Point<int> p, juce::Rectangle<int> plot, float bassFreq, float bassGain,
                                float midFreq, float midGain, float midQ, float trebFreq, float trebGain);
DragHandle hitTestPModeHandles (juce::Point<int> p, juce::Rectangle<int> plot, float hpFreq, float lpFreq,
                                float midFreq, float midGain, float midQ, float hpQ, float lpQ);

// The painters draw only with their arguments.

// One Q wing: an arm from the bell to the tip at bellX + side * offset and a
// 32-px bar across the tip; bright and thick when active.
void drawBellQWing (juce::Graphics&, float bellX, float bellY, float offset, int side, bool active);

// A pass filter's cut-off line over the plot's height with its Q disc at handleY.
void drawPassHandle (juce::Graphics&, float x, float top, float bottom, bool active, float handleY);

// The selected bell: a 20-px disc with a dark ring.
void drawBellHandle (juce::Graphics&, float x, float y);

// The other channel's tilt pivot: a faint 15-px disc with a short dark bar.
void drawTiltMarker (juce::Graphics&, float x, float y);
