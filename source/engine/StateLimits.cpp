#include "StateLimits.h"
#include "StateTrees.h"

#include <algorithm>
#include <set>
#include <unordered_set>

using namespace stateTrees;

namespace stateLimits
{
namespace
{
// Counts what JUCE's XML writer would write, without keeping it.
class ByteCounter : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) bytes; }

    bool write (const void* data, size_t numBytes) override
    {
        bytes += numBytes;
        lines += (size_t) std::count (static_cast<const char*> (data), static_cast<const char*> (data) + numBytes, '\n');
        return true;
    }

    size_t bytes = 0, lines = 0;
};

// The longest text the parameter tree writes for a value, and what it adds
// for a parameter the state lacks or a PARAM without a value.
constexpr size_t longestValueText = 32;
constexpr size_t valueAttributeBytes = sizeof (" value=\"\"") - 1 + longestValueText;
constexpr size_t schemaVersionBytes = sizeof (" schemaVersion=\"1\"") - 1;

// What the current slot's number can take: any int an undo record holds.
constexpr size_t currentSlotBytes = sizeof (" currentSlot=\"-2147483648\"") - 1;

size_t paramElementBytes (const juce::String& id)
{
    return sizeof ("<PARAM id=\"\"/>") - 1 + id.getNumBytesAsUTF8() + valueAttributeBytes;
}

struct Written { size_t bytes, lines; };

Written written (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format)
{
    ByteCounter counter;

    if (const auto xml = tree.createXml())
        xml->writeTo (counter, format);

    return { counter.bytes, counter.lines };
}

size_t chunkBytes (const juce::ValueTree& tree)
{
    return written (tree, juce::XmlElement::TextFormat().singleLine().withoutHeader()).bytes;
}

// As the bank file holds a slot: one level in, each line two spaces further.
size_t bankFileBytes (const juce::ValueTree& slot)
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = false;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";

    const auto counter = written (slot, format);
    return counter.bytes + 2 * counter.lines;
}

struct Counts
{
    size_t elements = 0, attributes = 0;
};

// Elements and attributes as written: one for each tree and property.
void count (const juce::ValueTree& tree, Counts& counts)
{
    ++counts.elements;
    counts.attributes += (size_t) tree.getNumProperties();

    for (const auto& child : tree)
        count (child, counts);
}

Counts countsOf (const juce::ValueTree& tree)
{
    Counts counts;
    count (tree, counts);
    return counts;
}

int depthOf (const juce::ValueTree& tree)
{
    int deepest = 0;

    for (const auto& child : tree)
        deepest = juce::jmax (deepest, depthOf (child));

    return deepest + 1;
}

// The names as written. Identifiers are pooled, so their text's address
// tells them apart; a binary property is written as "base64:" + name (should
// a property carry that very name as well, it is counted twice: too many,
// never too few).
struct Names
{
    std::unordered_set<const void*> pooled;
    std::set<juce::String> written;

    size_t size() const { return pooled.size() + written.size(); }

    void collect (const juce::ValueTree& tree)
    {
        add (tree.getType());

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);

            if (tree[name].isBinaryData())
                written.insert ("base64:" + name.toString());
            else
                add (name);
        }

        for (const auto& child : tree)
            collect (child);
    }

    void add (const juce::Identifier& name)
    {
        if (! isStateTreeName (name))
            pooled.insert (name.getCharPointer().getAddress());
    }
};

size_t namesOf (const juce::ValueTree& tree)
{
    Names names;
    names.collect (tree);
    return names.size();
}

// The bytes of one property as written: ` name="value"`.
size_t propertyBytes (const juce::ValueTree& tree, const juce::Identifier& name)
{
    juce::ValueTree probe (tree.getType());
    const auto bare = chunkBytes (probe);
    probe.setProperty (name, tree[name], nullptr);
    return chunkBytes (probe) - bare;
}
} // namespace

bool slotFits (const juce::ValueTree& slot)
{
    // Imported again at another number it gets that number, and a name when
    // it has none; count both at their longest.
    auto bytes = bankFileBytes (slot);
    const auto index = slot[indexId].toString().getNumBytesAsUTF8();
    bytes += slot.hasProperty (indexId) ? (index < 3 ? 3 - index : 0) : sizeof (" index=\"127\"") - 1;
    bytes += slot.hasProperty (nameId) ? 0 : sizeof (" name=\"Slot 127\"") - 1;

    auto counts = countsOf (slot);
    counts.attributes += (slot.hasProperty (indexId) ? 0u : 1u) + (slot.hasProperty (nameId) ? 0u : 1u);

    return bytes <= slotBytes && depthOf (slot) <= slotDepth && namesOf (slot) <= slotNames
        && counts.elements <= slotElements && counts.attributes <= slotAttributes;
}

bool everySlotFits (const juce::ValueTree& bank)
{
    for (const auto& child : bank)
        if (child.hasType (slotType) && ! slotFits (child))
            return false;

    return true;
}

bool bankFits (const juce::ValueTree& bank)
{
    auto bytes = chunkBytes (bank);

    if (bank.hasProperty (currentSlotId))
        bytes -= propertyBytes (bank, currentSlotId);

    const auto counts = countsOf (bank);
    const auto attributes = counts.attributes + (bank.hasProperty (currentSlotId) ? 0u : 1u);

    return bytes + currentSlotBytes <= bankBytes && namesOf (bank) <= bankNames
        && counts.elements <= bankElements && attributes <= bankAttributes;
}

bool liveStateFits (const juce::ValueTree& state, const juce::StringArray& parameterIds)
{
    // As the chunk holds it: without a bank, with the schema version as written.
    auto chunkState = state.createCopy();
    removeBanks (chunkState);

    chunkState.removeProperty (schemaVersionId, nullptr);

    if (depthOf (chunkState) > liveDepth || namesOf (chunkState) > slotNames)
        return false;

    auto bytes = chunkBytes (chunkState) + schemaVersionBytes;
    auto counts = countsOf (chunkState);
    counts.attributes += 1;

    // The parameter tree reads each parameter from the last child carrying its
    // id, of any type, and writes its value there, or appends a PARAM.
    for (const auto& id : parameterIds)
    {
        juce::ValueTree connected;

        for (const auto& child : chunkState)
            if (child[idId].toString() == id)
                connected = child;

        if (! connected.isValid())
        {
            bytes += paramElementBytes (id);
            counts.elements += 1;
            counts.attributes += 2;
        }
        else if (connected.hasProperty (valueId))
        {
            bytes += longestValueText - juce::jmin (longestValueText, connected[valueId].toString().getNumBytesAsUTF8());
        }
        else
        {
            bytes += valueAttributeBytes;
            counts.attributes += 1;
        }
    }

    return bytes <= liveBytes && counts.elements <= liveElements && counts.attributes <= liveAttributes;
}

bool storeSlot (juce::ValueTree& bank, const juce::ValueTree& old, const juce::ValueTree& slot)
{
    if (! slotFits (slot))
        return false;

    const auto oldPosition = bank.indexOf (old);

    if (old.isValid())
        bank.removeChild (old, nullptr);

    bank.appendChild (slot, nullptr);

    if (bankFits (bank))
        return true;

    bank.removeChild (slot, nullptr);

    if (old.isValid())
        bank.addChild (old, oldPosition, nullptr);

    return false;
}
} // namespace stateLimits
