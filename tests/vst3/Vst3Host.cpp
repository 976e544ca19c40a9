#include "Vst3Host.h"

namespace tavo::test
{
juce::File builtVst3Module()
{
    return juce::File (TAVO_VST3_MODULE_PATH);
}

std::unique_ptr<juce::PluginDescription> describeVst3 (const juce::File& module, juce::String& error)
{
    if (! module.exists())
    {
        error = "no module at " + module.getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, module.getFullPathName());

    if (types.isEmpty())
    {
        error = "no plug-in class found in " + module.getFullPathName();
        return {};
    }

    return std::make_unique<juce::PluginDescription> (*types.getFirst());
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& module,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& error)
{
    const auto description = describeVst3 (module, error);

    if (description == nullptr)
        return {};

    juce::VST3PluginFormat format;
    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (double sampleRate, int blockSize, juce::String& error)
{
    return loadVst3 (builtVst3Module(), sampleRate, blockSize, error);
}
} // namespace tavo::test
