#pragma once

// State chunks as the plug-in writes them, built from a fresh instance's own:
// the envelope (magic 0x21324356, text length, text, a zero byte) around the
// "TavoState" XML, one PARAM per parameter with its plain value, and the
// "PresetBank" with its Slot children as the last child.

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tavo::test
{
// Plain values by parameter id; every other parameter keeps the value it has.
using ParameterValues = std::vector<std::pair<juce::String, float>>;

// States whose channel B the editor must leave as it is.
namespace states
{
// L/R: A's bell at +12 dB, B's at 0 dB.
inline const ParameterValues midGainApart { { "outMidGA", 12.0f } };

// M/S: B with bands of its own, the delta and filter mode X.
inline const ParameterValues midSideBApart { { "msMode", 1.0f }, { "mix", 0.5f },
                                             { "outMidFA", 1500.0f }, { "outMidGA", 4.0f },
                                             { "outHpB", 150.0f }, { "outMidFB", 6000.0f }, { "outMidGB", -6.0f },
                                             { "outTrebTiltGB", 3.0f }, { "outDeltaB", 1.0f }, { "outEqModeXB", 1.0f } };

// L/R: B with bands of its own, polarity flip and filter mode X.
inline const ParameterValues leftRightBApart { { "mix", 0.8f },
                                               { "outLpA", 12000.0f }, { "outMidGA", -3.0f }, { "outMidQA", 2.0f },
                                               { "outLpB", 9000.0f }, { "outMidGB", 5.0f }, { "outBassTiltGB", -4.0f },
                                               { "outDeltaB", 2.0f }, { "outEqModeXB", 1.0f } };

// L/R: both channels alike, away from the defaults.
inline const ParameterValues bEqualToA = []
{
    ParameterValues values;
    for (const auto* channel : { "A", "B" })
        for (const auto& [stem, value] : { std::pair { "outHp", 40.0f }, { "outMidF", 2500.0f }, { "outMidG", 6.0f },
                                           { "outMidQ", 1.5f }, { "outBassTiltG", 2.0f }, { "outDelta", 1.0f },
                                           { "outEqModeX", 1.0f } })
            values.push_back ({ juce::String (stem) + channel, value });
    return values;
}();

struct Named
{
    const char* what;
    const ParameterValues* values;
};

// Each of the above, as a table of cases.
inline const Named withChannelBOfItsOwn[] {
    { "M/S, B with its own bands, delta and filter mode", &midSideBApart },
    { "L/R, B with its own bands, polarity flip and filter mode", &leftRightBApart },
    { "L/R, B equal to A", &bEqualToA },
    { "L/R, A's bell +12 dB, B's 0 dB", &midGainApart },
};
} // namespace states

inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

// `fresh` (a chunk as a fresh instance writes it) with these values, and with
// `bank` in place of its own bank when one is given.
inline juce::MemoryBlock chunkWith (const juce::MemoryBlock& fresh, const ParameterValues& values,
                                    const juce::XmlElement* bank = nullptr)
{
    auto xml = xmlOf (fresh);
    jassert (xml != nullptr);

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        for (const auto& [id, value] : values)
            if (param->getStringAttribute ("id") == id)
                param->setAttribute ("value", (double) value);

    if (bank != nullptr)
    {
        xml->removeChildElement (xml->getChildByName ("PresetBank"), true);
        xml->addChildElement (new juce::XmlElement (*bank));
    }

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    return chunk;
}

// A bank whose slot n + 1 holds the parameter state of `fresh` with slots[n]
// (less "bypass", as a stored slot has it), with `current` selected.
inline std::unique_ptr<juce::XmlElement> bankWith (const juce::MemoryBlock& fresh,
                                                   const std::vector<ParameterValues>& slots, int current)
{
    auto bank = std::make_unique<juce::XmlElement> ("PresetBank");
    bank->setAttribute ("currentSlot", current);

    for (size_t n = 0; n < slots.size(); ++n)
    {
        auto* slot = bank->createNewChildElement ("Slot");
        slot->setAttribute ("index", (int) n + 1);
        slot->setAttribute ("name", "Slot " + juce::String ((int) n + 1));
        auto* state = slot->createNewChildElement ("TavoState");

        const auto full = xmlOf (chunkWith (fresh, slots[n]));
        for (auto* param : full->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") != "bypass")
                state->addChildElement (new juce::XmlElement (*param));
    }

    return bank;
}

// The PARAM values of a parameter state, or of a chunk, by id.
inline std::map<juce::String, float> parameterValuesOf (const juce::XmlElement& state)
{
    std::map<juce::String, float> values;
    for (auto* param : state.getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");
    return values;
}

inline std::map<juce::String, float> parameterValuesOf (const juce::MemoryBlock& chunk)
{
    const auto xml = xmlOf (chunk);
    return xml != nullptr ? parameterValuesOf (*xml) : std::map<juce::String, float> {};
}

inline int currentSlotOf (const juce::MemoryBlock& chunk)
{
    if (const auto xml = xmlOf (chunk))
        if (auto* bank = xml->getChildByName ("PresetBank"))
            return bank->getIntAttribute ("currentSlot", 0);
    return -1;
}
} // namespace tavo::test
