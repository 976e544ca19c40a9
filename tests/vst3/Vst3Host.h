#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tavo::test
{
// The Tavo.vst3 bundle this build produced.
juce::File builtVst3Module();

// Loads the first plug-in class of the VST3 module at `module` through JUCE's
// own VST3 hosting, as a host would. Call on the message thread (a
// juce::ScopedJuceInitialiser_GUI must exist). Returns null and fills `error`
// when the module cannot be scanned or instantiated.
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& module,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& error);

// The same for the built Tavo.vst3.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (double sampleRate, int blockSize, juce::String& error);

// The scanned description of the module's first plug-in class.
std::unique_ptr<juce::PluginDescription> describeVst3 (const juce::File& module, juce::String& error);
} // namespace tavo::test
