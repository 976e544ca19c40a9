/*
 * The timer runs from construction until pause or destruction; each tick, and each resume, hands
 * the handler every bit gathered since the last pass.
 */
#include "PendingUpdates.h"

static_assert (std::atomic<std::uint32_t>::is_always_lock_free);

PendingUpdates::PendingUpdates (Handler h) : handler (std::move (h))
{
    startTimer (intervalMs);
}

PendingUpdates::~PendingUpdates()
{
    stopTimer();
}

void PendingUpdates::deliverNow()
{
    // The exchange reads and clears in one step, so no concurrent post is lost.
    handler (pending.exchange (0, std::memory_order_acq_rel));
}

void PendingUpdates::pause()
{
    stopTimer();
}

void PendingUpdates::resume()
{
    deliverNow();
    startTimer (intervalMs);
}

void PendingUpdates::timerCallback()
{
    deliverNow();
}
