#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>

// Hands work from any thread, the audio thread among them, to the message
// thread without a lock, an allocation or a system call on the sending side:
// a sender only sets bits, and a timer on the message thread takes every bit
// set since its last tick in one pass. A burst of any size therefore costs one
// pass, and its owner never has more than the timer's one message waiting.
class PendingUpdates : private juce::Timer
{
public:
    // Called on the message thread at every tick, with the bits set since the
    // last one (often none).
    using Handler = std::function<void (std::uint32_t bits)>;

    static constexpr int intervalMs = 15;

    explicit PendingUpdates (Handler);
    ~PendingUpdates() override;

    // Any thread.
    void post (std::uint32_t bits) noexcept { pending.fetch_or (bits, std::memory_order_acq_rel); }

    // Message thread: one pass now instead of at the next tick.
    void deliverNow();

    // Message thread: no passes while paused, the bits gather meanwhile;
    // resuming makes one pass at once and ticks again.
    void pause();
    void resume();
    bool isTicking() const noexcept { return isTimerRunning(); }

    // Any thread: bits are waiting for the next pass.
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire) != 0; }

private:
    void timerCallback() override;

    std::atomic<std::uint32_t> pending { 0 };
    Handler handler;

    JUCE_DECLARE_NON_COPYABLE (PendingUpdates)
};
