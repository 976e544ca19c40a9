#include "StateStreams.h"

#include <algorithm>

namespace tavo::clap
{
bool writeWholeStream (const OStream* stream, const void* data, std::size_t size)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = stream->write (stream, bytes, size);

        // Zero bytes would never finish; more than asked for is a broken stream.
        if (written <= 0 || (uint64_t) written > size)
            return false;

        bytes += written;
        size -= (std::size_t) written;
    }

    return true;
}

bool readWholeStream (const IStream* stream, juce::MemoryBlock& destination, std::size_t maxBytes)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;

    destination.reset();
    char chunk[4096];

    for (;;)
    {
        // A host's stream may never end (a damaged project): what lies past
        // the limit is never asked for, beyond the one byte that shows it is there.
        const auto wanted = std::min (sizeof (chunk), maxBytes + 1 - destination.getSize());
        const auto got = stream->read (stream, chunk, wanted);

        if (got == 0)
            return true;

        if (got < 0 || (uint64_t) got > wanted || destination.getSize() + (std::size_t) got > maxBytes)
            return false;

        destination.append (chunk, (std::size_t) got);
    }
}
} // namespace tavo::clap
