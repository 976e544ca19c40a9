#pragma once

#include "JuceInternals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <optional>

// A parameter keeps a plain value made from the normalised value it is given
// and reports it normalised again (getValue); the parameter tree reports the
// plain form of that. On a skewed range each step can move a float (one
// frequency in about three hundred), so handing a parameter the normalised
// value meant can leave it a float away, and a value a parameter reports is
// not always one it can be given back: a default it was made with may lie
// between two it can hold. These find, within a few floats, the normalised
// value that lands exactly, and write nothing where nothing would change.

// The first of `start` and the floats up to `steps` either side of it, nearer
// ones first and the larger of two at the same distance, within [lowest,
// highest], that `accepts` takes; nothing when none does.
template <typename Predicate>
std::optional<float> firstFloatNear (float start, int steps, float lowest, float highest, Predicate accepts)
{
    if (accepts (start))
        return start;

    auto up = start, down = start;

    for (int step = 0; step < steps; ++step)
    {
        up = std::nextafter (up, highest);
        down = std::nextafter (down, lowest);

        for (const auto candidate : { up, down })
            if (candidate >= lowest && candidate <= highest && accepts (candidate))
                return candidate;
    }

    return std::nullopt;
}

// The plain value the tree reports after the parameter is given `normalised`.
float valueAfterSetting (const juce::RangedAudioParameter&, float normalised);

// A normalised value that makes the tree report `plain` exactly, or nothing.
std::optional<float> normalisedValueLandingOn (const juce::RangedAudioParameter&, float plain);

// What to give the parameter so that it reports `reported` (a normalised
// value it reported before): exactly where some value lands there, else as
// near as it can; nothing when it reports that already.
std::optional<float> valueReporting (const juce::RangedAudioParameter&, float reported);

// For two parameters over the same range: `to` holds `from`'s value, exactly
// or, where `from` holds one that cannot be given, as valueCopying's value
// leaves it.
bool holdsValueOf (const juce::RangedAudioParameter& to, const juce::RangedAudioParameter& from);

// What to give `to` so that it holds `from`'s value, as exactly as it can
// take it; nothing when it holds it already.
std::optional<float> valueCopying (const juce::RangedAudioParameter& from, const juce::RangedAudioParameter& to);
