#include "FuzzSupport.h"

using namespace tavo::fuzz;

// importSlotFromFile with any file content into slot 5. A refused file leaves
// the bank as it was; an accepted one stores slot 5 without "bypass".
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    const auto file = inputFile ("tavo-fuzz-slot");
    require (file.replaceWithData (data, size) || size == 0);

    const bool stored = p.importSlotFromFile (5, file);
    drainMessages();

    if (! stored)
    {
        require (chunkOf (p) == lastChunk());
        return 0;
    }

    lastChunk() = chunkOf (p);

    const auto slot = p.getSlot (5);
    require (slot.isValid() && slot.getNumChildren() == 1 && (int) slot["index"] == 5);
    require (! slot.getChild (0).getChildWithProperty ("id", "bypass").isValid());
    return 0;
}
