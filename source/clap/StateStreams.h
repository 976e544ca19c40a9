#pragma once

#include "ClapAbi.h"

#include <juce_core/juce_core.h>

namespace tavo::clap
{
// Hosts may move any number of bytes per call; these loop until done.
bool writeWholeStream (const OStream* stream, const void* data, std::size_t size);
bool readWholeStream (const IStream* stream, juce::MemoryBlock& destination);

// The processor ignores a chunk it cannot read without saying so; the host must
// hear "false" for such a chunk, so the envelope, the XML and the root are
// checked here first: magic 0x21324356, a positive length, parseable XML text
// and the root element "TavoState".
bool isLoadableState (const void* data, std::size_t size);
} // namespace tavo::clap
