#pragma once

#include <juce_core/juce_core.h>

#include <string>

// State chunks built from text, shared by the engine tests, the tests through
// both modules and the benchmarks.
namespace tavo::test
{
// Wraps XML text in the chunk envelope: magic, length, text, zero byte.
inline juce::MemoryBlock makeChunk (const std::string& xmlText)
{
    juce::MemoryBlock block;

    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) xmlText.size());
        out.write (xmlText.data(), xmlText.size());
        out.writeByte (0);
    }

    return block;
}

// Nearly 16 MiB (within the byte limits of the chunk and of the bank) of
// `element` over and over: in the parameter state, or in the bank, where
// children other than slots are dropped. Tiny elements make far more than
// any full bank holds.
inline std::string sixteenMebibytesOf (const std::string& element, bool inBank)
{
    constexpr size_t size = (16u << 20) - 1024;
    std::string text = inBank ? "<TavoState><PresetBank>" : "<TavoState>";
    const std::string closing = inBank ? "</PresetBank></TavoState>" : "</TavoState>";
    text.reserve (size);

    while (text.size() + closing.size() + element.size() <= size)
        text += element;

    return text + closing;
}

// Values that the parameters cannot hold as written (between steps, past the
// range, a float no setting reaches) and a current slot that names no slot,
// beside a stored slot 4.
inline const std::string valuesNoParameterHolds =
    R"(<?xml version="1.0" encoding="UTF-8"?> <TavoState>)"
    R"(<PARAM id="bypass" value="0.49"/><PARAM id="outEqModeXA" value="3.0"/>)"
    R"(<PARAM id="outBassTiltFB" value="249.9999542236328"/><PARAM id="mix" value="0.25"/>)"
    R"(<PresetBank currentSlot="2147483647"><Slot index="4" name="Kept"><TavoState>)"
    R"(<PARAM id="mix" value="0.5"/></TavoState></Slot></PresetBank></TavoState>)";

// What a save after reading that chunk carries: the values the parameters
// landed on and Init as the current slot, the slot kept.
inline const char* const savedAfterValuesNoParameterHolds[] = {
    R"(<PARAM id="bypass" value="0.0"/>)",
    R"(<PARAM id="outEqModeXA" value="1.0"/>)",
    R"(<PARAM id="outBassTiltFB" value="249.9998474121094"/>)",
    R"(<PresetBank currentSlot="0"><Slot index="4" name="Kept">)",
};
} // namespace tavo::test
