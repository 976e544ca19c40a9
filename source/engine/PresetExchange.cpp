/*
 * Moves single slots and the whole bank between the processor and XML files or clipboard text.
 * Exports copy the trees while holding bankLock and write them after releasing it. Imports parse
 * with the document limits from stateLimits, build the new trees, and commit them under the lock
 * only when every slot and the bank still fit, calling bankChanged only then. buildSlotTree and
 * importSlotTree reach stored slots through a SlotGetter rather than through the processor.
 */
#include "AtomicFile.h"
#include "FileNames.h"
#include "ParameterFacts.h"
#include "StateLimits.h"
#include "StateTrees.h"
#include "TavoAudioProcessor.h"

using namespace stateTrees;

namespace
{
// Both formats wrap at 60 characters and end lines with CRLF; they differ only in the encoding
// given.
juce::XmlElement::TextFormat exchangeFormat (const char* encoding)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = encoding;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}

const auto fileFormat = exchangeFormat ("UTF-8");
const auto clipboardFormat = exchangeFormat ("");

bool writeTree (const juce::ValueTree& tree, const juce::File& file)
{
    const auto xml = tree.createXml();

    // Fails without writing when the tree yields no XML, the file is the default File, or
    // fileNames::isTooLong rejects its path.
    if (xml == nullptr || file == juce::File() || fileNames::isTooLong (file))
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text, fileFormat);
    // The whole text is built in memory first, then handed to atomicFile::replaceWith, whose
    // result is returned.
    return atomicFile::replaceWith (file, text.getData(), text.getDataSize());
}
} // namespace

juce::ValueTree buildSlotTree (int n, const juce::ValueTree& initState, SlotGetter getSlot)
{
    // An out-of-range number gives an invalid tree, as does a stored number with no slot.
    if (! isSlotNumber (n))
        return {};

    if (n > 0)
    {
        const auto stored = getSlot (n);
        // A copy, so the caller can write it after the lock is released.
        return stored.isValid() ? stored.createCopy() : juce::ValueTree();
    }

    // Init is never stored, so its slot is built from initState with index 0 and bypass removed,
    // in the same shape a saved slot has.
    juce::ValueTree slot (slotType);
    slot.setProperty (indexId, 0, nullptr);
    slot.setProperty (nameId, "Init", nullptr);

    auto content = initState.createCopy();
    removeParamsWithIds (content, { parameterIds::bypass });
    slot.appendChild (content, nullptr);
    return slot;
}

bool importSlotTree (int n, juce::ValueTree tree, juce::ValueTree& bank, SlotGetter getSlot)
{
    // Only numbers 1 to 127 are accepted, and the tree must be a Slot with at least one child.
    if (! isStoredSlotNumber (n) || ! tree.isValid() || ! tree.hasType (slotType) || tree.getNumChildren() == 0)
        return false;

    juce::ValueTree slot (slotType);
    // The slot is renumbered to n whatever index it carried; only the name and the first child are
    // kept, and other properties and children are dropped.
    slot.setProperty (indexId, n, nullptr);
    slot.setProperty (nameId, tree.hasProperty (nameId) ? tree.getProperty (nameId).toString() : defaultSlotName (n),
                      nullptr);

    auto content = tree.getChild (0).createCopy();
    removeParamsWithIds (content, { parameterIds::bypass });
    slot.appendChild (content, nullptr);

    // Replaces any slot already at n; when the slot or the resulting bank would exceed the limits,
    // the bank is left unchanged and false is returned.
    return stateLimits::storeSlot (bank, getSlot (n), slot);
}

bool TavoAudioProcessor::exportBankToFile (const juce::File& file)
{
    juce::ValueTree bank (presetBankType);

    {
        const juce::ScopedLock sl (bankLock);

        // Only the first slot of each number from 1 to 127 is written, in number order; the bank's
        // own properties, such as the current slot, are not.
        for (int n = 1; n <= lastSlot; ++n)
            if (const auto slot = findSlot (n); slot.isValid())
                bank.appendChild (slot.createCopy(), nullptr);
    }

    return writeTree (bank, file);
}

bool TavoAudioProcessor::importBankFromFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto xml = parseUntrustedXmlFile (file, stateLimits::bankDocument);

    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);

    // The root must be a PresetBank; its own properties are ignored.
    if (tree.getType() != presetBankType)
        return false;

    {
        const juce::ScopedLock sl (bankLock);

        // The bank keeps its own properties; its slots are the file's.
        juce::ValueTree next (presetBankType);
        next.copyPropertiesFrom (presetBank, nullptr);
        // The imported slots may not match the old selection, so the current slot resets to Init.
        next.setProperty (currentSlotId, 0, nullptr);

        // Slots are copied as they are, without renumbering; children of other types are dropped.
        for (const auto& child : tree)
            if (child.hasType (slotType))
                next.appendChild (child.createCopy(), nullptr);

        // Checked before the assignment, so a failing file leaves the bank untouched.
        if (! stateLimits::everySlotFits (next) || ! stateLimits::bankFits (next))
            return false;

        presetBank = next;
    }

    bankChanged();
    return true;
}

bool TavoAudioProcessor::exportSlotToFile (int n, const juce::File& file)
{
    juce::ValueTree slot;

    {
        const juce::ScopedLock sl (bankLock);
        // slotGetter re-enters bankLock, which this thread already holds.
        slot = buildSlotTree (n, initState, slotGetter());
    }

    return slot.isValid() && writeTree (slot, file);
}

bool TavoAudioProcessor::importSlotFromFile (int n, const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    return importSlotXml (n, parseUntrustedXmlFile (file, stateLimits::slotDocument).get());
}

juce::String TavoAudioProcessor::copySlotAsText (int n)
{
    juce::ValueTree slot;

    {
        const juce::ScopedLock sl (bankLock);
        slot = buildSlotTree (n, initState, slotGetter());
    }

    // An invalid slot gives an empty string.
    if (auto xml = slot.isValid() ? slot.createXml() : nullptr)
        return xml->toString (clipboardFormat);

    return {};
}

bool TavoAudioProcessor::pasteSlotFromText (int n, const juce::String& text)
{
    // Takes the same path as a file import, under the same slot limits.
    return importSlotXml (n, parseUntrustedXml (text, stateLimits::slotDocument).get());
}

bool TavoAudioProcessor::importSlotXml (int n, const juce::XmlElement* xml)
{
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    bool stored = false;

    {
        const juce::ScopedLock sl (bankLock);
        stored = importSlotTree (n, tree, presetBank, slotGetter());
    }

    // Listeners hear of it only when the bank actually changed.
    if (stored)
        bankChanged();

    return stored;
}
