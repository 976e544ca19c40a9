#include "ParameterLayout.h"

juce::NormalisableRange<float> makeFrequencyRange()
{
    juce::NormalisableRange<float> range (20.0f, 20000.0f, 0.0f);
    range.setSkewForCentre (632.456f);
    return range;
}

juce::NormalisableRange<float> makeGainRange() { return { -12.0f, 12.0f, 0.0f, 1.0f }; }
juce::NormalisableRange<float> makeMixRange() { return { 0.0f, 1.0f, 0.0f, 1.0f }; }

ParameterPtr makeFrequencyParameter (const juce::String& id, const juce::String& name, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, makeFrequencyRange(), defaultValue);
}

ParameterPtr makeQParameter (const juce::String& id, const juce::String& name, float minimum, float maximum, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name,
                                                        juce::NormalisableRange<float> (minimum, maximum, 0.0f, 1.0f),
                                                        defaultValue);
}

ParameterPtr makeFloatParameter (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue);
}

ParameterPtr makeBoolParameter (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue);
}

ParameterPtr makeBypassParameter (bool defaultValue) { return makeBoolParameter ("bypass", "Bypass", defaultValue); }
ParameterPtr makeMsModeParameter (bool defaultValue) { return makeBoolParameter ("msMode", "M/S Mode", defaultValue); }

ParameterPtr makeMixParameter (juce::NormalisableRange<float> range, float defaultValue)
{
    return makeFloatParameter ("mix", "Mix", range, defaultValue);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<ParameterPtr> params;

    for (const juce::String channel : { "A", "B" })
    {
        const auto id = [&] (const char* stem) { return juce::String (stem) + channel; };
        const auto name = [&] (const char* stem) { return juce::String (stem) + " " + channel; };

        params.push_back (makeFrequencyParameter (id ("outHp"), name ("HP Freq"), 20.0f));
        params.push_back (makeQParameter (id ("outHpQ"), name ("HP Q"), 0.3f, 10.0f, 0.707f));
        params.push_back (makeFrequencyParameter (id ("outMidF"), name ("Mid Freq"), 632.456f));
        params.push_back (makeFloatParameter (id ("outMidG"), name ("Mid Gain"), makeGainRange(), 0.0f));
        params.push_back (makeQParameter (id ("outMidQ"), name ("Mid Q"), 0.3f, 17.31f, 0.7f));
        params.push_back (makeFrequencyParameter (id ("outLp"), name ("LP Freq"), 20000.0f));
        params.push_back (makeQParameter (id ("outLpQ"), name ("LP Q"), 0.3f, 10.0f, 0.707f));
        params.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id ("outDelta"), 0 }, name ("Delta"), 0, 2, 0));
        params.push_back (makeFrequencyParameter (id ("outBassTiltF"), name ("Bass Tilt Freq"), 250.0f));
        params.push_back (makeFloatParameter (id ("outBassTiltG"), name ("Bass Tilt Gain"), makeGainRange(), 0.0f));
        params.push_back (makeFrequencyParameter (id ("outTrebTiltF"), name ("Treb Tilt Freq"), 4000.0f));
        params.push_back (makeFloatParameter (id ("outTrebTiltG"), name ("Treb Tilt Gain"), makeGainRange(), 0.0f));
        params.push_back (makeBoolParameter (id ("outEqModeX"), name ("EQ Mode X"), false));
    }

    params.push_back (makeBypassParameter (false));
    params.push_back (makeMsModeParameter (false));
    params.push_back (makeMixParameter (makeMixRange(), 1.0f));

    return { params.begin(), params.end() };
}
