#pragma once

#include "JuceInternals.h"

namespace juce
{
// Delivers the next message on the message thread's queue (posted calls,
// timers, window events) and returns whether there was one; waits for one
// unless returnIfNoPendingMessages. JUCE defines it for each platform but
// declares it only inside its own modules.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
