#include "FuzzSupport.h"

using namespace tavo::fuzz;

// importBankFromFile with any file content. A refused file leaves the bank as
// it was; an accepted one leaves only "Slot" children and "currentSlot" 0.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    const auto file = inputFile ("tavo-fuzz-bank");
    require (file.replaceWithData (data, size) || size == 0);

    const bool imported = p.importBankFromFile (file);
    drainMessages();

    if (! imported)
    {
        require (chunkOf (p) == lastChunk());
        return 0;
    }

    lastChunk() = chunkOf (p);

    require (p.getCurrentSlot() == 0);
    const auto bank = juce::AudioProcessor::getXmlFromBinary (chunkOf (p).getData(), (int) chunkOf (p).getSize());
    require (bank != nullptr);

    for (auto* slot : bank->getChildByName ("PresetBank")->getChildIterator())
        require (slot->hasTagName ("Slot"));

    return 0;
}
