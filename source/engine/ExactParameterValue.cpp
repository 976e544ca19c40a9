/*
 * Finds normalised inputs whose round trip through a parameter's range conversion lands exactly on
 * a wanted value, so values can be set or copied without drifting through rounding or snapping.
 * Each search tries the starting value, then the floats one to six steps above and below it, and
 * callers fall back when none lands.
 */
#include "ExactParameterValue.h"

#include <cmath>

namespace
{
// The first of `start` and the normalised values a few floats either side of
// it that `lands` accepts.
template <typename Predicate>
std::optional<float> searchNear (float start, Predicate lands)
{
    if (lands (start))
        return start;

    auto up = start, down = start;

    // Up is tried before down at each step, so at equal distance the larger candidate wins;
    // candidates outside 0 to 1 are skipped.
    for (int step = 0; step < 6; ++step)
    {
        up = std::nextafter (up, 2.0f);
        down = std::nextafter (down, -1.0f);

        for (const auto candidate : { up, down })
            if (candidate >= 0.0f && candidate <= 1.0f && lands (candidate))
                return candidate;
    }

    return std::nullopt;
}

float reportedAfterSetting (const juce::RangedAudioParameter& parameter, float normalised)
{
    // Converting to plain and back can move the value where the range snaps or rounds.
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (normalised));
}

// What to give the parameter so that it reports `reported`, or the nearest.
float inputReporting (const juce::RangedAudioParameter& parameter, float reported)
{
    // When no nearby input lands, the reported value itself is used.
    return searchNear (reported, [&] (float n) { return reportedAfterSetting (parameter, n) == reported; }).value_or (reported);
}
} // namespace

float valueAfterSetting (const juce::RangedAudioParameter& parameter, float normalised)
{
    return parameter.convertFrom0to1 (reportedAfterSetting (parameter, normalised));
}

std::optional<float> normalisedValueLandingOn (const juce::RangedAudioParameter& parameter, float plain)
{
    // Empty when no input within six floats of the plain value's normalised form converts back to
    // exactly plain.
    return searchNear (parameter.convertTo0to1 (plain), [&] (float n) { return valueAfterSetting (parameter, n) == plain; });
}

void setReportedValue (juce::RangedAudioParameter& parameter, float reported)
{
    // An equal value sends no notification to the host.
    if (parameter.getValue() != reported)
        parameter.setValueNotifyingHost (inputReporting (parameter, reported));
}

bool holdsValueOf (const juce::RangedAudioParameter& to, const juce::RangedAudioParameter& from)
{
    const auto wanted = from.getValue();
    const auto held = to.getValue();
    // Also true when the target already holds the closest value it can reach, so copyValue does
    // not set it again for a value it cannot hold exactly.
    return held == wanted || held == reportedAfterSetting (to, inputReporting (to, wanted));
}

void copyValue (const juce::RangedAudioParameter& from, juce::RangedAudioParameter& to)
{
    if (! holdsValueOf (to, from))
        to.setValueNotifyingHost (inputReporting (to, from.getValue()));
}
