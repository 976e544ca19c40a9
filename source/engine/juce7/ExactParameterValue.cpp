/*
 * Finds, within six floats either side inside [0, 1], the normalised value whose round trip
 * through the parameter's plain value lands exactly where wanted. The search is searchNear, and
 * reportedAfterSetting gives the result of handing over a value. When no candidate lands,
 * inputReporting falls back to the target itself.
 */
#include "ExactParameterValue.h"

namespace
{
// A few floats either side of a normalised value.
template <typename Predicate>
std::optional<float> searchNear (float start, Predicate lands)
{
    return firstFloatNear (start, 6, 0.0f, 1.0f, lands);
}

float reportedAfterSetting (const juce::RangedAudioParameter& parameter, float normalised)
{
    // The parameter keeps convertFrom0to1 of what it is given and reports convertTo0to1 of that,
    // so on a skewed range the result can sit a float away from `normalised`.
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (normalised));
}

// What to give the parameter so that it reports `reported`, or the nearest.
float inputReporting (const juce::RangedAudioParameter& parameter, float reported)
{
    return searchNear (reported, [&] (float n) { return reportedAfterSetting (parameter, n) == reported; }).value_or (reported);
}
} // namespace

float valueAfterSetting (const juce::RangedAudioParameter& parameter, float normalised)
{
    return parameter.convertFrom0to1 (reportedAfterSetting (parameter, normalised));
}

std::optional<float> normalisedValueLandingOn (const juce::RangedAudioParameter& parameter, float plain)
{
    return searchNear (parameter.convertTo0to1 (plain), [&] (float n) { return valueAfterSetting (parameter, n) == plain; });
}

std::optional<float> valueReporting (const juce::RangedAudioParameter& parameter, float reported)
{
    if (parameter.getValue() == reported)
        return std::nullopt;

    return inputReporting (parameter, reported);
}

bool holdsValueOf (const juce::RangedAudioParameter& to, const juce::RangedAudioParameter& from)
{
    const auto wanted = from.getValue();
    const auto held = to.getValue();
    // The second test lets a value that no input reaches count as copied once `to` sits where the
    // nearest input leaves it. Without it, valueCopying would write the same nearest value again
    // on every call.
    return held == wanted || held == reportedAfterSetting (to, inputReporting (to, wanted));
}

std::optional<float> valueCopying (const juce::RangedAudioParameter& from, const juce::RangedAudioParameter& to)
{
    if (holdsValueOf (to, from))
        return std::nullopt;

    return inputReporting (to, from.getValue());
}
