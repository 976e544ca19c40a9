/*
 * Defines the C library's allocation, lock, wait, wake-up and write functions inside the program,
 * so each call first notes its kind and then hands on to the real function. Allocation goes to
 * glibc's __libc_ entry points; the others go to the next definition that dlsym finds. A note
 * counts only while the calling thread's thread_local depth is above zero, which ScopedCallCount
 * raises and lowers, so scopes nest. The counts are shared atomics summed over all counting
 * threads, read by countedCalls and zeroed by resetCountedCalls.
 */
#include "CallCounter.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

namespace
{
// The last enumerator gives the number of kinds and sizes the counter array. The trailing
// underscore keeps write_ apart from the write function defined below.
enum Kind { allocation, release, lock, wait, wakeUp, write_, kinds };

std::atomic<std::size_t> counted[kinds] {};
// Depth of the open ScopedCallCount scopes on this thread; calls made outside any scope are
// ignored.
thread_local int counting = 0;

void note (Kind kind) noexcept
{
    if (counting > 0)
        counted[kind].fetch_add (1, std::memory_order_relaxed);
}

// The C library's own function of that name, looked up once without a lock
// (a function-local static's guard could itself lock).
template <typename Function>
Function next (std::atomic<Function>& cache, const char* name) noexcept
{
    // Two threads may both find the cache empty; each then looks up and stores the same address,
    // so the race only repeats the lookup.
    auto f = cache.load (std::memory_order_acquire);

    if (f == nullptr)
    {
        // RTLD_NEXT skips this program's own definition and returns the next one in lookup order,
        // the C library's.
        f = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        cache.store (f, std::memory_order_release);
    }

    return f;
}

// Each expansion defines the C function with its own static cache. The call is noted before the
// lookup, so the first call of each function counts too.
#define TAVO_FORWARD(kind, returnType, name, parameters, arguments)          \
    returnType name parameters                                               \
    {                                                                        \
        note (kind);                                                         \
        static std::atomic<returnType (*) parameters> real { nullptr };      \
        return next (real, #name) arguments;                                 \
    }
} // namespace

extern "C"
{
// These glibc entry points are reached by name, with no dlsym lookup on the allocation path.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size) { note (allocation); return __libc_malloc (size); }
void* calloc (std::size_t count, std::size_t size) { note (allocation); return __libc_calloc (count, size); }
void* realloc (void* p, std::size_t size) { note (allocation); return __libc_realloc (p, size); }
void* memalign (std::size_t alignment, std::size_t size) { note (allocation); return __libc_memalign (alignment, size); }
// aligned_alloc and memalign share one entry point.
void* aligned_alloc (std::size_t alignment, std::size_t size) { note (allocation); return __libc_memalign (alignment, size); }

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    note (allocation);
    *out = __libc_memalign (alignment, size);
    // A null result counts as success only for a zero-size request; otherwise 12, ENOMEM, is
    // returned.
    return *out != nullptr || size == 0 ? 0 : 12; // ENOMEM
}

void free (void* p)
{
    // free(nullptr) is still handed on but is not counted as a release.
    if (p != nullptr)
        note (release);
    __libc_free (p);
}

TAVO_FORWARD (lock, int, pthread_mutex_lock, (pthread_mutex_t* m), (m))
TAVO_FORWARD (lock, int, pthread_mutex_trylock, (pthread_mutex_t* m), (m))
TAVO_FORWARD (lock, int, pthread_rwlock_rdlock, (pthread_rwlock_t* l), (l))
TAVO_FORWARD (lock, int, pthread_rwlock_wrlock, (pthread_rwlock_t* l), (l))
TAVO_FORWARD (wait, int, pthread_cond_wait, (pthread_cond_t* c, pthread_mutex_t* m), (c, m))
TAVO_FORWARD (wait, int, pthread_cond_timedwait, (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t), (c, m, t))
TAVO_FORWARD (wait, int, sem_wait, (sem_t* s), (s))
TAVO_FORWARD (wakeUp, int, pthread_cond_signal, (pthread_cond_t* c), (c))
TAVO_FORWARD (wakeUp, int, pthread_cond_broadcast, (pthread_cond_t* c), (c))
TAVO_FORWARD (wakeUp, int, sem_post, (sem_t* s), (s))
TAVO_FORWARD (write_, ssize_t, write, (int fd, const void* data, std::size_t size), (fd, data, size))
}

namespace tavo::test
{
bool operator== (const CallCounts& a, const CallCounts& b) noexcept
{
    return a.allocations == b.allocations && a.releases == b.releases && a.locks == b.locks
        && a.waits == b.waits && a.wakeUps == b.wakeUps && a.writes == b.writes;
}

ScopedCallCount::ScopedCallCount() noexcept { ++counting; }
ScopedCallCount::~ScopedCallCount() noexcept { --counting; }

CallCounts countedCalls() noexcept
{
    // Each kind is loaded on its own, so counts still rising on other threads can give a mixed
    // snapshot.
    const auto get = [] (Kind k) { return counted[k].load(); };
    return { get (allocation), get (release), get (lock), get (wait), get (wakeUp), get (write_) };
}

void resetCountedCalls() noexcept
{
    for (auto& c : counted)
        c.store (0);
}
} // namespace tavo::test
