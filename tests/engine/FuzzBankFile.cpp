#include "FuzzSupport.h"
#include "engine/StateLimits.h"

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
    // Read as the plug-in reads its chunks (JUCE's parser, in the C locale,
    // takes no non-ASCII letter into a name that XML allows).
    const auto chunk = chunkOf (p);
    const auto bank = parseUntrustedXml (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9,
                                         stateLimits::stateDocument);
    require (bank != nullptr);

    for (auto* slot : bank->getChildByName ("PresetBank")->getChildIterator())
        require (slot->hasTagName ("Slot"));

    return 0;
}
