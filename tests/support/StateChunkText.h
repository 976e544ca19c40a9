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

} // namespace tavo::test
