#pragma once

#include "engine/juce7/DispatchNextMessage.h"

#include <juce_events/juce_events.h>

namespace tavo::test
{
// Runs the message loop of this thread until nothing is pending (or the time
// is up), so posted calls and change messages are delivered.
inline void pumpMessages (int milliseconds = 50)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace tavo::test
