/*
 * Finds the built module through a path fixed at build time, scans it with JUCE's VST3 format and
 * instantiates its first plug-in class. describeVst3 sets `error` and returns null when the file
 * is missing or the scan finds no class, and loadVst3 passes that null on. The remaining helpers
 * map a parameter's string id to the id JUCE's host shows, and convert between a host state
 * document and the raw component state.
 */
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

    // Copies the first description, since `types` owns its entries and deletes them when it goes
    // out of scope.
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
juce::String hostParameterId (const juce::String& id)
{
    // Masking with 0x7fffffff clears the top bit, so the id is always written as a non-negative
    // decimal number.
    return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
}

juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto wanted = hostParameterId (id);

    // Parameters that are not HostedAudioProcessorParameter are skipped, so a match is only found
    // among hosted ones.
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == wanted)
                return p;

    return nullptr;
}

juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    // Binary data that does not decode to XML, or has no IComponent child, gives an empty block.
    if (xml != nullptr)
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

juce::MemoryBlock hostStateFor (const juce::MemoryBlock& component)
{
    juce::XmlElement state ("VST3PluginState");
    // Stores the component state as base64 text inside IComponent, which is what componentState
    // decodes.
    state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

juce::MemoryBlock expectedTrailer()
{
    juce::MemoryOutputStream out;
    // Two zero int64 values come before the identifier text.
    out.writeInt64 (0);
    out.writeInt64 (0);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}
} // namespace tavo::test
