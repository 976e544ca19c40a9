#include "StateStreams.h"

#include <climits>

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

bool readWholeStream (const IStream* stream, juce::MemoryBlock& destination)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;

    destination.reset();
    char chunk[4096];

    for (;;)
    {
        const auto got = stream->read (stream, chunk, sizeof (chunk));

        if (got == 0)
            return true;

        if (got < 0 || (uint64_t) got > sizeof (chunk))
            return false;

        // The processor takes its size as an int.
        if (destination.getSize() + (std::size_t) got > (std::size_t) INT_MAX)
            return false;

        destination.append (chunk, (std::size_t) got);
    }
}
} // namespace tavo::clap
