#pragma once

#include "engine/TavoAudioProcessor.h"
#include "engine/juce7/DispatchNextMessage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// Shared by the libFuzzer targets: one processor for the whole run (libFuzzer
// leaves through exit(), so it is never destroyed), checks that abort.
namespace tavo::fuzz
{
inline TavoAudioProcessor& processor()
{
    static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new TavoAudioProcessor();
    juce::ignoreUnused (juceInit);
    return *instance;
}

// Delivers posted captures and change messages so they do not pile up.
inline void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

inline void requireAt (bool condition, const char* file, int line)
{
    if (! condition)
    {
        std::fprintf (stderr, "check failed at %s:%d\n", file, line);
        std::abort();
    }
}

#define require(condition) requireAt ((condition), __FILE__, __LINE__)

inline juce::MemoryBlock chunkOf (TavoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The processor's chunk as the previous input left it (only the targets
// change the processor, so it need not be written again before each input).
inline juce::MemoryBlock& lastChunk()
{
    static juce::MemoryBlock last = chunkOf (processor());
    return last;
}

// Parameters stay finite and in range whatever was read.
inline void requireUsableParameters (TavoAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
    }
}

// The one file the file readers get, rewritten for every input; in memory
// where the system offers it.
inline juce::File inputFile (const char* name)
{
    static const auto dir = [] {
        const juce::File shm ("/dev/shm");
        return shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    }();

    return dir.getChildFile (juce::String (name) + "-" + juce::String ((int) getpid()) + ".xml");
}
} // namespace tavo::fuzz
