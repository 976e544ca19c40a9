#pragma once

#include "clap/ClapAbi.h"
#include "engine/juce7/JuceInternals.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

#if JUCE_WINDOWS
namespace tavo::clap
{
// Nothing to run on Windows: JUCE posts its messages (posted calls, change
// messages, timers) to a hidden window of the thread that started it, the
// host's main thread, whose own message loop delivers them.
class HostEventLoop
{
public:
    HostEventLoop (const Host&, std::function<bool()>) {}

    void onTimer (Id) {}
    void onFd (int, uint32_t) {}

    bool hasTimer() const noexcept { return false; }
};
} // namespace tavo::clap
#else
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace tavo::clap
{
// Runs JUCE's message loop (posted calls, change messages, timers, X events)
// on the host's main thread, which is JUCE's message thread here. A host timer
// drains whatever is pending every 16 ms; where the host watches file
// descriptors, JUCE's own descriptors (its message queue and the X connection)
// are handed to it as well, so work is picked up as soon as it arrives rather
// than on the next tick. The timer stays as the fallback for hosts without
// descriptor support and for descriptors the host refuses.
class HostEventLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    HostEventLoop (const Host& host, std::function<bool()> isMainThread);
    ~HostEventLoop() override;

    void onTimer (Id timerId);
    void onFd (int fd, uint32_t flags);

    bool hasTimer() const noexcept { return timerId != invalidId; }

    // Delivers what is pending without waiting; bounded so a flood of posted
    // work cannot hold the host's main thread.
    static void dispatchPending();

private:
    void fdCallbacksChanged() override;
    void syncDescriptors();

    const Host& host;
    std::function<bool()> isMainThread;
    const HostTimerSupport* timers = nullptr;
    const HostPosixFdSupport* descriptors = nullptr;
    Id timerId = invalidId;
    std::vector<int> registeredFds;
};
} // namespace tavo::clap
#endif
