#include "FuzzSupport.h"

using namespace tavo::fuzz;

// pasteSlotFromText with any text: the first byte picks the slot number
// (-1 to 128). A refused paste leaves the bank as it was; an accepted one
// stores exactly one slot there, without "bypass".
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& p = processor();
    const int n = (int) (data[0] % 130) - 1;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1), (int) size - 1);

    const bool stored = p.pasteSlotFromText (n, text);
    drainMessages();

    if (! stored)
    {
        require (chunkOf (p) == lastChunk());
        return 0;
    }

    const auto slot = p.getSlot (n);
    require (n >= 1 && n <= 127 && slot.isValid() && (int) slot["index"] == n && slot.getNumChildren() == 1);
    require (! slot.getChild (0).getChildWithProperty ("id", "bypass").isValid());

    // What was stored copies out and loads without harm.
    require (p.copySlotAsText (n).isNotEmpty());
    p.loadSlot (n);
    drainMessages();
    requireUsableParameters (p);
    lastChunk() = chunkOf (p);
    return 0;
}
