// The built Tavo.clap's audio thread with the editor open: host automation of
// every parameter in every block, processed on a thread of its own while the
// editor runs on the main thread; now and then the host resets. Every
// allocation, lock, wait, wake-up and descriptor write made inside the
// process and reset calls is counted (CallCounter).
#include "CallCounter.h"
#include "ModuleFixture.h"
#include "TemporaryHome.h"
#include "X11Parent.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace tavo::test::clap
{
namespace
{
const auto* const home = ::testing::AddGlobalTestEnvironment (new TemporaryHome (TemporaryHome::scaleOf1Point3()));

constexpr uint32_t blockFrames = 256;
constexpr int blocks = 200;

// Every parameter but "bypass" to a new value in every block, at a sample of
// its own: 30 % and 70 % of its range in turn (for the stepped ones their two
// highest steps), none of them its default. "bypass" stays off, so that every
// block is filtered.
std::vector<EventList> everyParameterEveryBlock (const std::vector<Id>& ids)
{
    const auto expected = expectedParameters();
    std::vector<EventList> lists (2);

    for (size_t turn = 0; turn < lists.size(); ++turn)
    {
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const auto& e = expected[i];

            if (e.id == "bypass")
                continue;

            const auto value = e.stepped ? e.maxValue - (double) turn
                                         : e.minValue + (turn == 0 ? 0.3 : 0.7) * (e.maxValue - e.minValue);
            lists[turn].addValue ((uint32_t) (i * 7), ids[i], value);
        }
    }

    return lists;
}

struct Run
{
    CallCounts inProcess;
    std::size_t changes = 0;
};

// `blocks` process calls on a thread of their own, the host's main thread
// serving the editor's timers and descriptors meanwhile.
Run automate (Instance& instance, TestHost& host)
{
    auto lists = everyParameterEveryBlock (instance.paramIds());
    auto signal = testSignal (blockFrames, 48000.0, 3);
    std::vector<std::vector<float>> out (2, std::vector<float> (blockFrames));
    float* in[] = { signal[0].data(), signal[1].data() };
    float* outs[] = { out[0].data(), out[1].data() };
    OutputList sink;
    sink.events.reserve (1 << 16);

    float* swapped[] = { out[1].data(), out[0].data() };

    // Separate buffers and swapped in-place ones in turn.
    std::vector<std::unique_ptr<ProcessCall>> calls;
    for (auto& list : lists)
        calls.push_back (std::make_unique<ProcessCall> (calls.empty() ? in : swapped, outs, blockFrames, list.input(), sink.output()));

    std::atomic<bool> done { false };
    bool allFinite = true;
    resetCountedCalls();

    std::thread audio ([&]
    {
        host.setAudioThread (std::this_thread::get_id());

        for (int block = 0; block < blocks; ++block)
        {
            {
                const ScopedCallCount counting;
                instance.plugin->process (instance.plugin, &calls[(size_t) block % calls.size()]->data);

                // Now and then the host resets (a transport jump).
                if (block % 25 == 24)
                    instance.plugin->reset (instance.plugin);
            }

            allFinite = allFinite && std::isfinite (out[0][blockFrames - 1]) && std::isfinite (out[1][blockFrames - 1]);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        done = true;
    });

    while (! done)
        host.pump (5);

    audio.join();
    host.setAudioThread ({});
    host.pump (50);
    EXPECT_TRUE (allFinite);

    return { countedCalls(), (std::size_t) blocks * (instance.paramIds().size() - 1) };
}
} // namespace

// The editor adds nothing to the audio thread: with it open, processing
// automation of every parameter makes exactly the calls it makes with the
// editor closed, and none of them allocates, waits, wakes a thread or writes
// to a descriptor. The locks are JUCE's own: a parameter's value change takes
// the parameter's listener lock and the processor's.
TEST_F (ModuleTest, TheEditorAddsNothingToTheAudioThread)
{
    X11Parent parent (1600, 1200);
    ASSERT_TRUE (parent.isOpen()) << "no X display";

    Instance instance (factory(), host);
    host.plugin = instance.plugin;
    ASSERT_TRUE (instance.activate (48000.0, blockFrames));
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;

    const auto openEditor = [&]
    {
        Window window {};
        window.api = "x11";
        window.x11 = parent.id();
        const bool shown = gui->create (p, "x11", false) && gui->setParent (p, &window) && gui->show (p);
        host.pump (300);
        return shown;
    };

    const auto closeEditor = [&]
    {
        gui->destroy (p);
        host.pump (50);
    };

    const auto closed = automate (instance, host);

    // Channel B apart from A: the editor opens unlinked.
    const auto ids = instance.paramIds();
    instance.setValue (ids[(size_t) indexOfParameter ("outMidGB")], -7.0);
    ASSERT_TRUE (openEditor());
    const auto open = automate (instance, host);
    closeEditor();

    // The automation left B equal to A: linked, the editor also writes B on
    // the main thread as A moves, so the host's next values for B change
    // less; nothing more reaches the audio thread.
    ASSERT_TRUE (openEditor());
    const auto linked = automate (instance, host);
    closeEditor();
    instance.deactivate();

    for (auto* run : { &closed, &open, &linked })
    {
        SCOPED_TRACE (run == &closed ? "editor closed" : run == &open ? "editor open" : "editor open, linked");
        EXPECT_EQ (run->inProcess.allocations, 0u);
        EXPECT_EQ (run->inProcess.releases, 0u);
        EXPECT_EQ (run->inProcess.waits, 0u);
        EXPECT_EQ (run->inProcess.wakeUps, 0u);
        EXPECT_EQ (run->inProcess.writes, 0u);
    }

    EXPECT_EQ (closed.inProcess.locks, 2 * closed.changes) << "JUCE's two listener locks per value change";
    EXPECT_TRUE (open.inProcess == closed.inProcess);
    EXPECT_LE (linked.inProcess.locks, closed.inProcess.locks);
}
} // namespace tavo::test::clap
