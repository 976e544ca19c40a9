// The hand-over between the threads that change parameters and the thread
// that processes: run under ThreadSanitizer in CI.
#include "ClapTestHost.h"
#include "clap/ClapPlugin.h"
#include "clap/ParamEventQueue.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

// The entry of the wrapper linked into this test binary; the wrapper test takes its factory from
// here instead of loading a module file.
extern "C" const tavo::clap::PluginEntry clap_entry;

namespace tavo::test::clap
{
TEST (ParamEventQueueTest, ManyProducersOneConsumerLoseNothingAndKeepEachProducersOrder)
{
    // The capacity of 256 is far below the 80,000 changes sent, so producers keep meeting a full
    // queue and must wait for the consumer.
    tavo::clap::ParamEventQueue queue (256);
    constexpr int producers = 4, perProducer = 20000;
    std::vector<std::thread> threads;

    for (int p = 0; p < producers; ++p)
    {
        threads.emplace_back ([&queue, p]
        {
            // A refused push is retried after a yield, so nothing is dropped. Each producer sends
            // its own number as the index and 0, 1, 2, … as the value, which lets the consumer
            // check the order per producer.
            for (int i = 0; i < perProducer; ++i)
                while (! queue.push ({ ParamChange::Kind::value, p, (double) i }))
                    std::this_thread::yield();
        });
    }

    // next[p] is the value expected next from producer p. Producers may interleave freely, but the
    // assertion below requires each one's values in sequence: 0, then 1, and so on.
    std::vector<int> next (producers, 0);
    int received = 0;
    ParamChange change;

    // The loop stops after exactly producers * perProducer pops, so any loss would hang the test
    // and any duplicate would fail the order check.
    while (received < producers * perProducer)
    {
        if (! queue.pop (change))
        {
            std::this_thread::yield();
            continue;
        }

        ASSERT_EQ (change.value, (double) next[(size_t) change.index]) << "producer " << change.index;
        ++next[(size_t) change.index];
        ++received;
    }

    for (auto& t : threads)
        t.join();

    // After all 80,000 changes have arrived and all producers have joined, anything still poppable
    // would be a duplicate.
    EXPECT_FALSE (queue.pop (change));
}

TEST (ParamEventQueueTest, RefusesWhenFullAndRecoversAfterPops)
{
    tavo::clap::ParamEventQueue queue (8);

    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (queue.push ({ ParamChange::Kind::value, 0, (double) i }));

    // With eight changes held in a queue of 8, the ninth push must be refused.
    EXPECT_FALSE (queue.push ({}));

    ParamChange change;
    ASSERT_TRUE (queue.pop (change));
    EXPECT_EQ (change.value, 0.0);
    // The first pop gives the first value pushed (0), and that pop alone makes room for another
    // push.
    EXPECT_TRUE (queue.push ({ ParamChange::Kind::gestureEnd, 1, 8.0 }));
}

TEST (WrapperThreadsTest, EditorGesturesDuringProcessingArriveWholeAndHostAutomationIsNotEchoed)
{
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    TestHost host;
    const auto& factory = *static_cast<const PluginFactory*> (clap_entry.getFactory (pluginFactoryId));

    Instance instance (factory, host);
    ASSERT_TRUE (instance.initialised);
    const auto ids = instance.paramIds();
    auto& processor = *tavo::clap::ClapPlugin::from (instance.plugin)->getProcessor();
    ASSERT_TRUE (instance.activate (48000.0, 64));

    std::atomic<bool> done { false };
    std::vector<OutputList::Event> received;

    // The thread registers itself as the host's audio thread, so thread checks made from inside
    // process treat it as such.
    std::thread audio ([&]
    {
        host.setAudioThread (std::this_thread::get_id());
        std::vector<float> l (64), r (64);
        float* io[] = { l.data(), r.data() };
        OutputList out;
        int block = 0;

        // Runs until the message thread is finished and at least 2000 blocks have gone through.
        while (! done.load() || block < 2000)
        {
            EventList events;

            // Host automation on the first ten parameters, at samples 0, 6, …, 54. Index 7 gets 0,
            // 1 or 2 and the others 0.5 to 0.56. None of these may return as output events.
            for (int index = 0; index < 10; ++index)
                events.addValue ((uint32_t) (index * 6), ids[(size_t) index],
                                 index == 7 ? (double) (block % 3) : 0.5 + 0.01 * (block % 7));

            for (auto& s : l) s = 0.25f;
            for (auto& s : r) s = -0.25f;

            const ProcessCall call (io, io, 64, events.input(), out.output());

            if (instance.plugin->process (instance.plugin, &call.data) != processContinue)
                ADD_FAILURE() << "block " << block;

            ++block;
        }

        // Read only after the join below, so the main thread never touches it while this thread
        // writes.
        received = out.events;
    });

    // The message thread: editor gestures on mix and M/S while blocks run.
    for (int i = 0; i < 200; ++i)
    {
        // Each round gives both parameters one whole gesture: begin, a value alternating 0 and 1,
        // end.
        for (const int index : { 28, 27 })
        {
            auto* p = processor.getParameters()[index];
            p->beginChangeGesture();
            p->setValueNotifyingHost ((float) (i % 2));
            p->endChangeGesture();
        }

        host.pump (1);
    }

    done = true;
    audio.join();
    // Clears the audio role, so the deactivate and flush below run as main-thread calls.
    host.setAudioThread ({});

    // Whatever was still queued when the audio stopped.
    instance.deactivate();
    OutputList rest;
    EventList none;
    // A flush with no input events drains whatever the plug-in still had queued when processing
    // stopped.
    instance.params->flush (instance.plugin, none.input(), rest.output());
    received.insert (received.end(), rest.events.begin(), rest.events.end());

    // open[id] is 1 while a gesture on id is open; gestures[id] counts the gestures that were
    // closed.
    std::map<Id, int> gestures, open;

    for (const auto& e : received)
    {
        // Only the two edited parameters may appear in output; any other id is host automation
        // sent back.
        ASSERT_TRUE (e.id == ids[27] || e.id == ids[28]) << "echoed host automation of id " << e.id;

        if (e.type == eventParamGestureBegin)
        {
            ASSERT_EQ (open[e.id], 0);
            open[e.id] = 1;
        }
        else if (e.type == eventParamGestureEnd)
        {
            ASSERT_EQ (open[e.id], 1);
            open[e.id] = 0;
            ++gestures[e.id];
        }
        else
        {
            ASSERT_EQ (e.type, eventParamValue);
            ASSERT_EQ (open[e.id], 1) << "value outside its gesture";
        }
    }

    // 200 rounds give 200 gestures per parameter; a lost begin or end would also have failed the
    // pairing checks above.
    EXPECT_EQ (gestures[ids[27]], 200);
    EXPECT_EQ (gestures[ids[28]], 200);
}
} // namespace tavo::test::clap
