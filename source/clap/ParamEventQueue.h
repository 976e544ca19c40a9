#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavo::clap
{
// A change the plug-in itself made to a parameter (the editor, mostly), on its
// way to the host's output event list.
struct ParamChange
{
    enum class Kind : uint8_t { value, gestureBegin, gestureEnd };

    Kind kind = Kind::value;
    int32_t index = 0;
    double value = 0.0;
};

// Bounded lock-free queue from any thread to whichever thread runs process or
// flush. Each cell carries a sequence number, so producers and the consumer
// never touch the same cell at once and nothing is allocated after construction.
class ParamEventQueue
{
public:
    explicit ParamEventQueue (std::size_t capacityPowerOfTwo = 4096)
        : mask (capacityPowerOfTwo - 1), cells (new Cell[capacityPowerOfTwo])
    {
        for (std::size_t i = 0; i < capacityPowerOfTwo; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    // False when the queue is full.
    bool push (const ParamChange& change) noexcept
    {
        auto pos = tail.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[pos & mask];
            const auto seq = cell.sequence.load (std::memory_order_acquire);
            const auto diff = (std::intptr_t) seq - (std::intptr_t) pos;

            if (diff == 0)
            {
                if (tail.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                {
                    cell.change = change;
                    cell.sequence.store (pos + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (diff < 0)
            {
                return false;
            }
            else
            {
                pos = tail.load (std::memory_order_relaxed);
            }
        }
    }

    // Single consumer at a time (process and flush never overlap).
    bool pop (ParamChange& change) noexcept
    {
        const auto pos = head.load (std::memory_order_relaxed);
        auto& cell = cells[pos & mask];

        if (cell.sequence.load (std::memory_order_acquire) != pos + 1)
            return false;

        change = cell.change;
        cell.sequence.store (pos + mask + 1, std::memory_order_release);
        head.store (pos + 1, std::memory_order_relaxed);
        return true;
    }

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        ParamChange change;
    };

    const std::size_t mask;
    std::unique_ptr<Cell[]> cells;
    alignas (64) std::atomic<std::size_t> tail { 0 };
    alignas (64) std::atomic<std::size_t> head { 0 };
};
} // namespace tavo::clap
