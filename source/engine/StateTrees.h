#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Names shared by the parameter state, the bank, the state chunk and the
// exchange files, and the slot-number ranges every bank operation checks.
namespace stateTrees
{
inline const juce::Identifier stateType { "TavoState" };
inline const juce::Identifier presetBankType { "PresetBank" };
inline const juce::Identifier slotType { "Slot" };
inline const juce::Identifier paramType { "PARAM" };
inline const juce::Identifier currentSlotId { "currentSlot" };
inline const juce::Identifier schemaVersionId { "schemaVersion" };
inline const juce::Identifier indexId { "index" };
inline const juce::Identifier nameId { "name" };
inline const juce::Identifier idId { "id" };
inline const juce::Identifier valueId { "value" };

constexpr int lastSlot = 127;

// 0 is "Init", which is never stored.
inline bool isSlotNumber (int n) { return n >= 0 && n <= lastSlot; }
inline bool isStoredSlotNumber (int n) { return n >= 1 && n <= lastSlot; }

// The parameter state as the state chunk carries it: with no bank inside,
// not even a stray second one, which would become the bank on the next
// restore, so that the state would not read back as it was written.
inline void removeBanks (juce::ValueTree& state)
{
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).hasType (presetBankType))
            state.removeChild (i, nullptr);
}

// The name a slot gets when it is stored without one.
inline juce::String defaultSlotName (int n) { return "Slot " + juce::String (n); }
} // namespace stateTrees
