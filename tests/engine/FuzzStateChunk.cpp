#include "FuzzSupport.h"
#include "engine/StateTrees.h"

using namespace tavo::fuzz;

namespace
{
// The parameter state as the chunk carries it: everything before the bank,
// which is the last child and the only "PresetBank" element the writer leaves.
std::string parameterPart (const juce::MemoryBlock& chunk)
{
    const std::string text (static_cast<const char*> (chunk.getData()), chunk.getSize());
    return text.substr (0, text.find ("<PresetBank"));
}

// A second instance, moved before each input to values other than the first
// one holds: what a chunk saves must not depend on what the instance held.
TavoAudioProcessor& other()
{
    static auto* instance = new TavoAudioProcessor();
    return *instance;
}

void moveAwayFrom (TavoAudioProcessor& moved, TavoAudioProcessor& reference)
{
    for (int i = 0; i < moved.getParameters().size(); ++i)
    {
        const auto held = reference.getParameters()[i]->getValue();
        moved.getParameters()[i]->setValueNotifyingHost (held < 0.5f ? 1.0f - held * 0.5f : held * 0.5f);
    }
}
} // namespace

// setStateInformation with any bytes: no crash, a chunk without the envelope
// changes nothing, and whatever was read saves the same bytes whatever the
// instance held before, names a slot, and restores to the same bytes.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    auto& before = lastChunk();

    moveAwayFrom (other(), p);
    const auto taken = p.restoreState (data, (int) size);
    require (other().restoreState (data, (int) size) == taken);
    drainMessages();

    const auto after = chunkOf (p);

    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        require (! taken && after == before);

    if (! taken)
        require (after == before);

    if (taken)
    {
        require (parameterPart (chunkOf (other())) == parameterPart (after));
        require (stateTrees::isSlotNumber (p.getCurrentSlot()));

        moveAwayFrom (other(), p);
        require (other().restoreState (after.getData(), (int) after.getSize()));
        drainMessages();
        require (chunkOf (other()) == after);
        requireUsableParameters (p);
        before = after;
    }

    return 0;
}
