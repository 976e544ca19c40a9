#pragma once

#include "engine/juce7/DispatchNextMessage.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>

namespace tavo::test
{
// Runs the message loop of this thread for at least the given time and then
// until nothing is pending, so posted calls and change messages are
// delivered, and every JUCE timer that fell due within that time has fired
// (its callbacks come in order of due time, so a mark due at the end comes
// after them), however late a loaded machine runs the timer thread. Bounded
// all the same, should something post without end.
inline void pumpMessages (int milliseconds = 50)
{
    struct Mark : juce::Timer
    {
        void timerCallback() override
        {
            fired = true;
            stopTimer();
        }

        bool fired = false;
    } mark;

    mark.startTimer (juce::jmax (1, milliseconds));
    const auto start = juce::Time::getMillisecondCounter();
    const auto elapsed = [start] { return juce::Time::getMillisecondCounter() - start; };
    const auto limit = (juce::uint32) milliseconds + 20000;

    while (elapsed() < limit)
    {
        if (juce::dispatchNextMessageOnSystemQueue (true))
            continue;

        if (mark.fired && elapsed() >= (juce::uint32) milliseconds)
            break;

        juce::Thread::sleep (1);
    }

    if (elapsed() >= limit)
        std::fprintf (stderr, "pumpMessages (%d): still busy or no timer after %u ms\n", milliseconds, (unsigned) limit);
}

// The generous deadline for something that should happen soon: a loaded
// machine can take seconds over what an idle one does at once. Passing tests
// never wait it out.
constexpr int patientMs = 20000;

// Runs the message loop until the condition holds or the time is up; whether
// it holds.
inline bool pumpUntil (const std::function<bool()>& condition, int milliseconds = patientMs)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) milliseconds)
            return condition();

        pumpMessages (10);
    }

    return true;
}
} // namespace tavo::test
