/*
 * Replaces the global operator new, new[] and delete forms below so that each C++ heap allocation
 * passes through one counting step, which adds to a shared atomic count only when the calling
 * thread is the one stored as watched. The AllocationCounter statics set, clear, read and zero
 * those two atomics: a test zeroes the count, watches its own thread, runs the code and reads the
 * count. Releases are not counted. Both allocate paths get memory from the C library, so every
 * delete form hands it back with free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> allocations { 0 };
// A default-constructed id matches no running thread, so nothing is counted until watchThisThread
// stores one.
std::atomic<std::thread::id> watched {};

void noteAllocation() noexcept
{
    if (watched.load (std::memory_order_relaxed) == std::this_thread::get_id())
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size)
{
    noteAllocation();
    // A zero-size request still asks for one byte, so operator new returns a distinct non-null
    // pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants the size to be a multiple of the alignment: 40 bytes at 32 rounds to (40
    // + 31) / 32 * 32 = 64, and 0 is taken up to one alignment.
    const auto rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace tavo::test
{
void AllocationCounter::watchThisThread() noexcept { watched.store (std::this_thread::get_id()); }
void AllocationCounter::stopWatching() noexcept { watched.store (std::thread::id {}); }
std::size_t AllocationCounter::count() noexcept { return allocations.load(); }
void AllocationCounter::reset() noexcept { allocations.store (0); }
} // namespace tavo::test

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms turn the bad_alloc of a failed malloc into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
