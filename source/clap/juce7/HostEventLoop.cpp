/*
 * Runs JUCE's message loop from the host's main thread when JUCE has no run loop of its own
 * (everywhere except Windows). A 16 ms host timer dispatches up to 64 queued messages per tick.
 * When the host offers POSIX fd support, the descriptors JUCE's Linux event loop watches are
 * mirrored into host registrations, so their callbacks run when the host reports activity. JUCE
 * calls fdCallbacksChanged whenever its descriptors change, and the mirror is updated then.
 */
#include "HostEventLoop.h"

#include "engine/juce7/DispatchNextMessage.h"

#if ! JUCE_WINDOWS

#include <algorithm>

namespace tavo::clap
{
HostEventLoop::HostEventLoop (const Host& h, std::function<bool()> mainThreadCheck)
    : host (h), isMainThread (std::move (mainThreadCheck))
{
    timers = hostExtension<HostTimerSupport> (host, extTimerSupport);

    if (timers != nullptr && timers->registerTimer != nullptr && timers->unregisterTimer != nullptr)
    {
        Id id = invalidId;

        // If the host refuses, timerId stays invalid. onTimer then ignores every call, and the
        // destructor skips unregistering.
        if (timers->registerTimer (&host, 16, &id))
            timerId = id;
    }

    descriptors = hostExtension<HostPosixFdSupport> (host, extPosixFdSupport);

    // Both calls are required; otherwise fd support is not used at all.
    if (descriptors != nullptr && (descriptors->registerFd == nullptr || descriptors->unregisterFd == nullptr))
        descriptors = nullptr;

    if (descriptors != nullptr)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        syncDescriptors();
    }
}

HostEventLoop::~HostEventLoop()
{
    if (descriptors != nullptr)
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);

        for (auto fd : registeredFds)
            descriptors->unregisterFd (&host, fd);
    }

    if (timerId != invalidId)
        timers->unregisterTimer (&host, timerId);
}

void HostEventLoop::dispatchPending()
{
    // At most 64 messages per tick, stopping at the first call that returns false, so a flood
    // cannot hold up the host's main thread.
    for (int i = 0; i < 64; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

void HostEventLoop::onTimer (Id id)
{
    if (id == timerId && timerId != invalidId)
        dispatchPending();
}

void HostEventLoop::onFd (int fd, uint32_t)
{
    // Only descriptors this loop registered are passed on to JUCE.
    if (std::find (registeredFds.begin(), registeredFds.end(), fd) != registeredFds.end())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void HostEventLoop::fdCallbacksChanged()
{
    syncDescriptors();
}

void HostEventLoop::syncDescriptors()
{
    // The host only takes registrations on its main thread; anything JUCE
    // registers elsewhere is still served by the timer.
    if (! isMainThread())
        return;

    auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::sort (current.begin(), current.end());

    // Unregisters descriptors JUCE no longer watches.
    for (auto it = registeredFds.begin(); it != registeredFds.end();)
    {
        if (std::binary_search (current.begin(), current.end(), *it))
        {
            ++it;
            continue;
        }

        descriptors->unregisterFd (&host, *it);
        it = registeredFds.erase (it);
    }

    for (auto fd : current)
        if (std::find (registeredFds.begin(), registeredFds.end(), fd) == registeredFds.end())
            if (descriptors->registerFd (&host, fd, fdRead))
                registeredFds.push_back (fd);
}
} // namespace tavo::clap
#endif
