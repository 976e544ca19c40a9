#pragma once

#include "engine/ParameterFacts.h" // clampUpperFirst, which the drags limit their values with

#include <juce_graphics/juce_graphics.h>

// The plot's coordinate maps and the texts of its values. Frequency runs
// logarithmically from 20 Hz to 20 kHz over the plot's inner band (10 px in
// from each side edge); gain runs linearly with +-15 dB at the top and bottom
// edges. Everything is single-precision float in a fixed order of operations,
// so a handle drawn at a value and a mouse position turned back into a value
// agree to the bit wherever they are computed. None of these allocates except
// the text formats.

// x of a frequency; below 20 Hz the band's left edge, above 20 kHz its right edge.
float frequencyToX (float hz, const juce::Rectangle<int>& plot) noexcept;

// Frequency at x, 20 Hz left of the band and 20 kHz right of it.
float xToFrequency (int x, const juce::Rectangle<int>& plot) noexcept;

// The same map continued beyond the band's ends (the response curves reach
// into the margins), held within 5 Hz .. 23.5 kHz.
float xToFrequencyExtended (int x, const juce::Rectangle<int>& rect) noexcept;

// The inner band: 10 px in from each side edge, the plot's full height.
juce::Rectangle<float> innerBand (const juce::Rectangle<int>& plot) noexcept;

// Gain and y, centred on the plot's integer centre line (half a pixel above
// the middle for an odd height).
float gainDbToY (float db, const juce::Rectangle<int>& plot) noexcept;
float yToGainDb (int y, const juce::Rectangle<int>& plot) noexcept;

// y of a pass filter's Q handle: Q 0.707 on the centre line, Q 10 at the top;
// never outside the plot.
float qToY (float q, const juce::Rectangle<int>& plot) noexcept;

// Distance of the bell's Q wings from its centre, logarithmic in Q: qWide
// (and below) at maxOffset, qNarrow (and above) at minOffset; and back.
float qToWingOffset (float q, float qWide, float qNarrow, float minOffset, float maxOffset) noexcept;
float wingOffsetToQ (float offset, float qWide, float qNarrow, float minOffset, float maxOffset) noexcept;

// The range of the wing distance for a bell at bellX: at least 14 .. 15 px,
// more the further the bell is from the plot's side edges.
void getWingRange (float bellX, const juce::Rectangle<int>& plot, float& minOffset, float& maxOffset) noexcept;

// A dragged tilt gain: unchanged up to +-9 dB, then bending towards +-12 dB.
float softLimitTiltGain (float db) noexcept;

// "L" / "R" in L/R mode, "M" / "S" in M/S mode.
juce::String channelLetter (bool msMode, bool channelB);

// "632 Hz" below 1 kHz (the nearest integer, halves away from zero), "2.50 kHz" from 1 kHz on.
juce::String formatFrequency (float hz);

// Always signed: "+0.0 dB", "-3.5 dB".
juce::String formatGainDb (float db);

// Two decimals: "0.71".
juce::String formatQValue (float q);
