#include "StateLimits.h"
#include "StateTrees.h"
#include "TavoAudioProcessor.h"

#include <vector>

using namespace stateTrees;

namespace
{
// The envelope of copyXmlToBinary: magic, text length, text, a zero byte.
constexpr juce::uint32 chunkMagic = 0x21324356;

// The current slot as this plug-in writes it: a plain decimal number of a
// slot. Anything else (out of range, signed, not a number, too long to be
// one) reads as Init, as a missing one does: the bank that comes with it is
// kept, and the number that the instance then reports is what it saves.
int restoredSlotNumber (const juce::var& value)
{
    const auto text = value.toString();

    if (text.isEmpty() || text.length() > 3 || ! text.containsOnly ("0123456789"))
        return 0;

    const auto n = text.getIntValue();
    return isSlotNumber (n) ? n : 0;
}

// The bank as the plug-in keeps it: its slots and the current slot. Nothing
// reads anything else in it, and it would travel into every project saved
// after this one; the bank file import skips the same.
juce::ValueTree restoredBank (juce::ValueTree chunkBank)
{
    juce::ValueTree bank (presetBankType);
    bank.setProperty (currentSlotId, restoredSlotNumber (chunkBank[currentSlotId]), nullptr);

    // Moved, not copied; and not removed one by one from between others,
    // which would shift the rest each time.
    std::vector<juce::ValueTree> slots;

    for (const auto& child : chunkBank)
        if (child.hasType (slotType))
            slots.push_back (child);

    chunkBank.removeAllChildren (nullptr);

    for (const auto& slot : slots)
        bank.appendChild (slot, nullptr);

    return bank;
}
} // namespace

void TavoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    removeBanks (state);

    state.setProperty (schemaVersionId, 1, nullptr);
    const auto xml = state.createXml();

    // The bank goes straight into the XML as the last child: the same text as
    // appending a copy of it to the tree, without copying every slot twice.
    {
        const juce::ScopedLock sl (bankLock);
        xml->addChildElement (presetBank.createXml().release());
    }

    copyXmlToBinary (*xml, destData);
}

void TavoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool TavoAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // getXmlFromBinary's unwrapping, with the text going through the guarded reader.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != chunkMagic)
        return false;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return false;

    const auto xml = parseUntrustedXml (static_cast<const char*> (data) + 8,
                                        (size_t) juce::jmin (sizeInBytes - 8, length),
                                        stateLimits::stateDocument);

    // The live state's type only ever differs from initState's in letter case,
    // which the comparison ignores; initState never changes, apvts.state may
    // be replaced on the message thread meanwhile.
    if (xml == nullptr || ! xml->hasTagName (initState.getType().toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return false;

    const auto chunkBank = tree.getChildWithName (presetBankType);
    juce::ValueTree bank;

    if (chunkBank.isValid())
    {
        tree.removeChild (chunkBank, nullptr);
        bank = restoredBank (chunkBank);
    }

    // Only what this plug-in could have written: a state it would write back
    // beyond what it reads would be lost on the next restore.
    if ((bank.isValid() && ! (stateLimits::everySlotFits (bank) && stateLimits::bankFits (bank)))
        || ! stateLimits::liveStateFits (tree, parameterIds()))
        return false;

    if (bank.isValid())
    {
        const juce::ScopedLock sl (bankLock);
        presetBank = bank;
    }

    replaceParameterState (tree);
    postCleanBaselineCapture();
    sendChangeMessage();
    return true;
}
