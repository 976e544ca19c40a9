#pragma once

#include "XmlInput.h"

#include <juce_data_structures/juce_data_structures.h>

// What the bank, a preset and the parameter state may hold, so that every
// state chunk, bank file and preset the plug-in writes is one that its own
// readers take back. Each reader's limits are the sum of what its document
// can carry: a preset, a bank of presets, a bank plus the parameter state.
// Every way into the bank or the parameter state is held to the same
// measures, counted on the trees as they will be written:
//  - a preset ("Slot"): its bytes as the bank file writes it, its levels,
//    its distinct names, its elements and attributes;
//  - the bank: its bytes in the state chunk, the names of all it holds and
//    its elements and attributes (it may carry more than 127 slots: a bank
//    file or a chunk can repeat a number or use one outside 1 to 127);
//  - the parameter state: its bytes, elements and attributes in the state
//    chunk, each parameter's own PARAM and value counted at the longest the
//    parameter tree could write them, since the tree adds and rewrites those
//    by itself.
// The names of the state trees are never counted among the distinct names
// (see XmlLimits); elements and attributes are all counted.
namespace stateLimits
{
constexpr size_t slotBytes = 128 << 10;
constexpr int slotDepth = 126;
constexpr size_t slotNames = 256;
constexpr size_t attributesPerElement = 256;

// A preset of this plug-in is 30 elements and 60 attributes; these leave
// room for presets many times that size (a later version's, or one carrying
// what other tools add), while a full bank of them stays a few megabytes of
// tree. Bytes alone would let 128 KiB of tiny elements through per slot,
// tens of millions of them in a state chunk.
constexpr size_t slotElements = 1024;
constexpr size_t slotAttributes = 2 * slotElements;

// The parameter state: what a slot holds, and the PARAMs (an id and a value
// each) and the schema version that the parameter tree and the chunk add.
constexpr size_t liveBytes = slotBytes + (4 << 10);
constexpr int liveDepth = slotDepth - 1; // one level less: saved, it goes inside a Slot
constexpr size_t liveElements = slotElements + 64;
constexpr size_t liveAttributes = slotAttributes + 128;

constexpr size_t bankBytes = 128 * slotBytes;
constexpr size_t bankNames = 128 * slotNames;
constexpr size_t bankElements = 128 * slotElements;
constexpr size_t bankAttributes = 128 * slotAttributes;

// The readers: a preset file or the clipboard; a bank file (a PresetBank
// root around the slots); a state chunk (the parameter state around the bank).
constexpr XmlLimits slotDocument { slotBytes + 1024, slotDepth, slotNames, attributesPerElement,
                                   slotElements, slotAttributes };
constexpr XmlLimits bankDocument { bankBytes + 1024, slotDepth + 1, bankNames, attributesPerElement,
                                   bankElements, bankAttributes };
constexpr XmlLimits stateDocument { bankBytes + liveBytes + (64 << 10), slotDepth + 2, bankNames + slotNames,
                                    attributesPerElement, bankElements + liveElements, bankAttributes + liveAttributes };

// The state chunk wraps its text as copyXmlToBinary does: magic and length
// before it, a zero byte after. The longest chunk whose text the reader takes.
constexpr size_t chunkEnvelopeBytes = 4 + 4 + 1;
constexpr size_t largestStateChunk = stateDocument.maxBytes + chunkEnvelopeBytes;

bool slotFits (const juce::ValueTree& slot);

// Every "Slot" child fits.
bool everySlotFits (const juce::ValueTree& bank);

// The bank as a whole (its slots are checked where they come in).
bool bankFits (const juce::ValueTree& bank);

// The parameter state as the chunk would carry it.
bool liveStateFits (const juce::ValueTree& state, const juce::StringArray& parameterIds);

// Puts `slot` at the end of `bank` in place of `old` (which may be invalid);
// when the slot or the bank would no longer fit, leaves the bank as it was and
// returns false.
bool storeSlot (juce::ValueTree& bank, const juce::ValueTree& old, const juce::ValueTree& slot);
} // namespace stateLimits
