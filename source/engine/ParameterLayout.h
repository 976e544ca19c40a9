/*
 * Declares the factories that build the plug-in's parameters and ranges. Each parameter is
 * returned as a uniquely owned RangedAudioParameter, ready to move into a ParameterLayout.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

using ParameterPtr = std::unique_ptr<juce::RangedAudioParameter>;

// Each call returns a new range: the frequency range is skewed, while gain and mix are linear.
juce::NormalisableRange<float> makeFrequencyRange();
juce::NormalisableRange<float> makeGainRange();
juce::NormalisableRange<float> makeMixRange();

// Frequency, Q and mix parameters all go through makeFloatParameter, so each has its default
// adjusted to its range.
ParameterPtr makeFrequencyParameter (const juce::String& id, const juce::String& name, float defaultValue);
ParameterPtr makeQParameter (const juce::String& id, const juce::String& name, float minimum, float maximum, float defaultValue);
ParameterPtr makeFloatParameter (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue);
ParameterPtr makeBoolParameter (const juce::String& id, const juce::String& name, bool defaultValue);
ParameterPtr makeBypassParameter (bool defaultValue);
ParameterPtr makeMsModeParameter (bool defaultValue);
ParameterPtr makeMixParameter (juce::NormalisableRange<float> range, float defaultValue);

// The 29 parameters in the order the host sees them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
