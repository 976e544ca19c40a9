#include "FuzzSupport.h"

using namespace tavo::fuzz;

// setStateInformation with any bytes: no crash, a chunk without the envelope
// changes nothing, and whatever was read saves and restores to the same bytes.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    auto& before = lastChunk();

    p.setStateInformation (data, (int) size);
    drainMessages();

    const auto after = chunkOf (p);

    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        require (after == before);

    if (after != before)
    {
        p.setStateInformation (after.getData(), (int) after.getSize());
        drainMessages();
        require (chunkOf (p) == after);
        requireUsableParameters (p);
        before = after;
    }

    return 0;
}
