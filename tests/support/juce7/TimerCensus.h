#pragma once

#include "engine/juce7/JuceInternals.h"

#include <string>
#include <vector>

namespace tavo::test
{
// The JUCE timers running in one copy of JUCE: the test program's own, or
// the one inside a loaded module (Tavo.clap, Tavo.vst3), which a test cannot
// otherwise reach. Each is named by the class of the timer object, as its
// run-time type information gives it ("OutFilterRow", "PendingUpdates",
// "juce::LinuxComponentPeer::LinuxVBlankManager"...), in no set order.
//
// It reads JUCE 7.0.5's private list of running timers (Timer::TimerThread),
// found through the symbol table of the file the copy lives in (a build
// that is not stripped), under that list's own lock. Call it on the message
// thread of that copy of JUCE, between its messages. Empty where no timer
// ever ran; throws std::runtime_error where the list cannot be found.
std::vector<std::string> runningTimers (const void* anyCodeAddressInTheCopy);

// The timers of the test program's own JUCE.
std::vector<std::string> runningTimersHere();

// As runningTimers (of the program's own JUCE for null), sorted, without two
// kinds that belong to no editor's component: the vblank timer JUCE 7 runs
// for each of its windows, shown or not, and the settings file's save, due a
// while after a change and stopped then.
std::vector<std::string> runningTimersBesidesWindows (const void* anyCodeAddressInTheCopy = nullptr);
} // namespace tavo::test
