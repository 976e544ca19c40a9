#pragma once

#include "ClapAbi.h"

#include <juce_core/juce_core.h>

namespace tavo::clap
{
// Hosts may move any number of bytes per call; these loop until done.
bool writeWholeStream (const OStream* stream, const void* data, std::size_t size);
// False for a stream longer than maxBytes, read no further than one byte past it.
bool readWholeStream (const IStream* stream, juce::MemoryBlock& destination, std::size_t maxBytes);
} // namespace tavo::clap
