#pragma once

// A processor as a heavy user has it: all 127 slots stored, for the
// benchmarks of the state, the modified test and the top bar.

#include "engine/TavoAudioProcessor.h"
#include "engine/juce7/DispatchNextMessage.h"

#include <cmath>
#include <memory>

inline void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

inline void set (TavoAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Every slot stored with its own values and a name, every parameter moved;
// slot 64 loaded.
inline std::unique_ptr<TavoAudioProcessor> makeFullProcessor()
{
    auto processor = std::make_unique<TavoAudioProcessor>();

    for (int n = 1; n <= 127; ++n)
    {
        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost (std::fmod ((float) n * 0.37f + (float) parameter->getParameterIndex() * 0.11f, 1.0f));

        processor->saveCurrentToSlot (n);
        processor->renameSlot (n, "Preset number " + juce::String (n));
    }

    processor->loadSlot (64);
    drainMessages();
    return processor;
}
