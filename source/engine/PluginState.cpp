#include "StateLimits.h"
#include "StateTrees.h"
#include "TavoAudioProcessor.h"

using namespace stateTrees;

namespace
{
// The envelope of copyXmlToBinary: magic, text length, text, a zero byte.
constexpr juce::uint32 chunkMagic = 0x21324356;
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

    auto bank = tree.getChildWithName (presetBankType);

    if (bank.isValid())
        tree.removeChild (bank, nullptr);

    // Only what this plug-in could have written: a state it would write back
    // beyond what it reads would be lost on the next restore.
    if ((bank.isValid() && ! (stateLimits::everySlotFits (bank) && stateLimits::bankFits (bank)))
        || ! stateLimits::liveStateFits (tree, parameterIds()))
        return false;

    if (bank.isValid())
    {
        if (! bank.hasProperty (currentSlotId))
            bank.setProperty (currentSlotId, 0, nullptr);

        const juce::ScopedLock sl (bankLock);
        presetBank = bank;
    }

    replaceParameterState (tree);
    postCleanBaselineCapture();
    sendChangeMessage();
    return true;
}
