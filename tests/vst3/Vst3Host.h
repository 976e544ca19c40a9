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

// The id under which JUCE's VST3 client shows a parameter: the hash of its
// string id with the top bit cleared.
juce::String hostParameterId (const juce::String& id);

// The hosted parameter with this string id, or null.
juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& id);

// JUCE's host keeps a VST3 module's state as a "VST3PluginState" document; its
// component state is what the module wrote: the processor's chunk followed by
// the private-data trailer of JUCE's VST3 client.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);
juce::MemoryBlock hostStateFor (const juce::MemoryBlock& component);

// The trailer a processor with its own bypass parameter gets: a zero int64,
// no private data, its size (zero) and the identifier.
juce::MemoryBlock expectedTrailer();
} // namespace tavo::test
