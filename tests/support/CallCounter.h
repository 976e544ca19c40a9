#pragma once

#include <cstddef>

namespace tavo::test
{
// Counts, on the threads that ask for it, the calls a real-time thread must
// not make: heap allocation and release, locks, waits and wake-ups, and
// writes to descriptors (how a message is posted to a message loop). A
// program that links this library defines those C functions itself, hands
// them on to the C library and exports them (see CMakeLists.txt), so that the
// modules it loads call them too.
struct CallCounts
{
    std::size_t allocations = 0, releases = 0, locks = 0, waits = 0, wakeUps = 0, writes = 0;

    bool none() const noexcept { return allocations + releases + locks + waits + wakeUps + writes == 0; }
};

bool operator== (const CallCounts&, const CallCounts&) noexcept;

// Counts the calling thread's calls while in scope; nests.
class ScopedCallCount
{
public:
    ScopedCallCount() noexcept;
    ~ScopedCallCount() noexcept;
};

// Everything counted since the last reset, on whichever threads counted.
CallCounts countedCalls() noexcept;
void resetCountedCalls() noexcept;
} // namespace tavo::test
