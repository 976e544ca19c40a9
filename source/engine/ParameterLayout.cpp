/*
 * Builds the host's parameter list from the ids, ranges and defaults in ParameterFacts.h. Channel
 * A's thirteen parameters come first, then channel B's, then bypass, M/S mode and mix. Each float
 * parameter passes through makeFloatParameter, which swaps the given default for the value that
 * default round-trips to through its range. That way a fresh parameter, a reset one and the
 * default reported to hosts hold the same float. Every ParameterID is given version 0.
 */
#include "ParameterLayout.h"
#include "ParameterFacts.h"

namespace
{
// An interval of 0 leaves the value continuous, and a skew of 1 keeps it linear.
juce::NormalisableRange<float> linearRange (parameterRanges::Range r) { return { r.minimum, r.maximum, 0.0f, 1.0f }; }

// The value a parameter holds once handed its own default. On the skewed
// frequency range 250 Hz comes back from its normalised form a hair low, at a
// float no setting reaches; made with the value it lands on as its default, a
// fresh parameter, a reset one and the default hosts are told all agree.
float landedDefault (const juce::NormalisableRange<float>& range, float value)
{
    // Repeats the round trip until a value maps to itself, at most four times. If none settles,
    // the fourth landed value is used.
    for (int step = 0; step < 4; ++step)
    {
        const auto landed = range.convertFrom0to1 (range.convertTo0to1 (value));

        if (landed == value)
            break;

        value = landed;
    }

    return value;
}
} // namespace

juce::NormalisableRange<float> makeFrequencyRange()
{
    // setSkewForCentre makes the normalised 0.5 map to 632.456 Hz, the default for the mid
    // frequency.
    juce::NormalisableRange<float> range (parameterRanges::frequency.minimum, parameterRanges::frequency.maximum, 0.0f);
    range.setSkewForCentre (parameterRanges::frequencySkewCentre);
    return range;
}

juce::NormalisableRange<float> makeGainRange() { return linearRange (parameterRanges::gain); }
juce::NormalisableRange<float> makeMixRange() { return linearRange (parameterRanges::mix); }

ParameterPtr makeFrequencyParameter (const juce::String& id, const juce::String& name, float defaultValue)
{
    return makeFloatParameter (id, name, makeFrequencyRange(), defaultValue);
}

ParameterPtr makeQParameter (const juce::String& id, const juce::String& name, float minimum, float maximum, float defaultValue)
{
    return makeFloatParameter (id, name, juce::NormalisableRange<float> (minimum, maximum, 0.0f, 1.0f), defaultValue);
}

ParameterPtr makeFloatParameter (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue)
{
    // A default that already round-trips comes back unchanged. For example, 0 dB on the gain range
    // normalises to (0 + 12) / 24 = 0.5 and maps back to -12 + 0.5 * 24 = 0.
    const auto held = landedDefault (range, defaultValue);
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, std::move (range), held);
}

ParameterPtr makeBoolParameter (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue);
}

ParameterPtr makeBypassParameter (bool defaultValue) { return makeBoolParameter (parameterIds::bypass, "Bypass", defaultValue); }
ParameterPtr makeMsModeParameter (bool defaultValue) { return makeBoolParameter (parameterIds::msMode, "M/S Mode", defaultValue); }

ParameterPtr makeMixParameter (juce::NormalisableRange<float> range, float defaultValue)
{
    // The range is taken from the caller; createParameterLayout passes makeMixRange.
    return makeFloatParameter (parameterIds::mix, "Mix", range, defaultValue);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<ParameterPtr> params;

    // The loop order fixes the host's parameter order: all of A before any of B, each channel's
    // members in the same sequence.
    for (const auto& [ids, channel] : { std::pair { parameterIds::channelA, "A" }, std::pair { parameterIds::channelB, "B" } })
    {
        namespace defaults = parameterDefaults;
        namespace ranges = parameterRanges;
        // The channel letter is appended after a space, so "HP Freq" becomes "HP Freq A".
        const auto name = [channel = channel] (const char* stem) { return juce::String (stem) + " " + channel; };

        params.push_back (makeFrequencyParameter (ids.hpFreq, name ("HP Freq"), defaults::hpFreq));
        params.push_back (makeQParameter (ids.hpQ, name ("HP Q"), ranges::passQ.minimum, ranges::passQ.maximum, defaults::passQ));
        params.push_back (makeFrequencyParameter (ids.midFreq, name ("Mid Freq"), defaults::midFreq));
        params.push_back (makeFloatParameter (ids.midGain, name ("Mid Gain"), makeGainRange(), defaults::gain));
        params.push_back (makeQParameter (ids.midQ, name ("Mid Q"), ranges::midQ.minimum, ranges::midQ.maximum, defaults::midQ));
        params.push_back (makeFrequencyParameter (ids.lpFreq, name ("LP Freq"), defaults::lpFreq));
        params.push_back (makeQParameter (ids.lpQ, name ("LP Q"), ranges::passQ.minimum, ranges::passQ.maximum, defaults::passQ));
        // An integer parameter, so the host steps through the output modes 0, 1 and 2 only.
        params.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { ids.delta, 0 }, name ("Delta"),
                                                                     ranges::deltaMinimum, ranges::deltaMaximum, defaults::delta));
        params.push_back (makeFrequencyParameter (ids.bassTiltFreq, name ("Bass Tilt Freq"), defaults::bassTiltFreq));
        params.push_back (makeFloatParameter (ids.bassTiltGain, name ("Bass Tilt Gain"), makeGainRange(), defaults::gain));
        params.push_back (makeFrequencyParameter (ids.trebTiltFreq, name ("Treb Tilt Freq"), defaults::trebTiltFreq));
        params.push_back (makeFloatParameter (ids.trebTiltGain, name ("Treb Tilt Gain"), makeGainRange(), defaults::gain));
        params.push_back (makeBoolParameter (ids.eqModeX, name ("EQ Mode X"), defaults::eqModeX));
    }

    params.push_back (makeBypassParameter (parameterDefaults::bypass));
    params.push_back (makeMsModeParameter (parameterDefaults::msMode));
    params.push_back (makeMixParameter (makeMixRange(), parameterDefaults::mix));

    // 2 × 13 channel parameters plus bypass, M/S mode and mix make the 29 the header promises.
    return { params.begin(), params.end() };
}
