// The module's one exported symbol and the factory behind it.
#include "ClapPlugin.h"

#include <cstring>

namespace tavo::clap
{
namespace
{
// Null-terminated, since the descriptor's feature list carries no count.
const char* const features[] = { "audio-effect", "equalizer", "stereo", nullptr };

const PluginDescriptor descriptor {
    abiVersion,
    "net.kolm.tavo",
    "Tavo",
    "Kolm.Net",
    "",
    "",
    "",
    JucePlugin_VersionString,
    "Tavo",
    features,
};

uint32_t getPluginCount (const PluginFactory*) { return 1; }

const PluginDescriptor* getPluginDescriptor (const PluginFactory*, uint32_t index)
{
    // Only index 0 exists, which matches the count of one; any other index gives null.
    return index == 0 ? &descriptor : nullptr;
}

const Plugin* createPlugin (const PluginFactory*, const Host* host, const char* pluginId)
{
    // Returns null for a missing host, an incompatible version or any id but this descriptor's.
    // The instance made below is freed by its own destroy callback, not here.
    if (host == nullptr || ! isCompatible (host->clapVersion) || pluginId == nullptr
        || std::strcmp (pluginId, descriptor.id) != 0)
        return nullptr;

    // JUCE and the processor come up in init(), when the host's extensions may
    // be queried.
    return (new ClapPlugin (*host, descriptor))->getPlugin();
}

const PluginFactory factory { getPluginCount, getPluginDescriptor, createPlugin };

// Nothing global to set up or tear down: each instance starts JUCE in its own init.
bool entryInit (const char*) { return true; }
void entryDeinit() {}

const void* entryGetFactory (const char* factoryId)
{
    return factoryId != nullptr && std::strcmp (factoryId, pluginFactoryId) == 0 ? &factory : nullptr;
}
} // namespace
} // namespace tavo::clap

#if defined(_WIN32)
 #define TAVO_CLAP_EXPORT __declspec (dllexport)
#else
 #define TAVO_CLAP_EXPORT __attribute__ ((visibility ("default")))
#endif

// C linkage and default visibility keep the name unmangled and exported, so the host can look it
// up.
extern "C" TAVO_CLAP_EXPORT const tavo::clap::PluginEntry clap_entry {
    tavo::clap::abiVersion,
    tavo::clap::entryInit,
    tavo::clap::entryDeinit,
    tavo::clap::entryGetFactory,
};
