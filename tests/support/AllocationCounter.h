#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace tavo::test
{
// Counts heap allocations made by one watched thread through the replaced
// global operator new/new[] of any program that links this library.
struct AllocationCounter
{
    static void watchThisThread() noexcept;
    static void stopWatching() noexcept;
    static std::size_t count() noexcept;
    static void reset() noexcept;
};

// Counts allocations made on the calling thread while in scope.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept { AllocationCounter::reset(); AllocationCounter::watchThisThread(); }
    ~ScopedAllocationCount() noexcept { AllocationCounter::stopWatching(); }
    std::size_t count() const noexcept { return AllocationCounter::count(); }
};
} // namespace tavo::test
