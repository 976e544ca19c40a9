// A host that holds its own lock around loading a state and takes the same
// lock in restartComponent, as Ardour 7.3 does with its process lock. The
// plug-in must not call restartComponent from inside setComponentState (the
// host would wait on itself for good), yet the host must still be told of the
// new values afterwards. No editor is open, so JUCE's message thread is the
// plug-in's own and the notice comes from there.

#include "RawVst3Host.h"

#include "engine/ParameterFacts.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tavo::rawvst3;

// A non-recursive lock whose waits end at the deadline: where a host's lock
// would hang for good, this one reports it.
class HostLock
{
public:
    bool acquire()
    {
        return waiter.waitFor ([&]
        {
            if (held)
                return false;

            held = true;
            return true;
        });
    }

    void release()
    {
        waiter.update ([&] { held = false; });
    }

private:
    Waiter waiter;
    bool held = false;
};

// What a handler saw: every restartComponent's flags, and the calls that could
// not get the host's lock.
struct Restarts
{
    Waiter waiter;
    std::vector<int32> flags;
    int valuesChanged = 0;
    int lockedOut = 0;

    void record (int32 flagsSeen, bool gotLock)
    {
        waiter.update ([&]
        {
            flags.push_back (flagsSeen);
            valuesChanged += (flagsSeen & Vst::kParamValuesChanged) != 0 ? 1 : 0;
            lockedOut += gotLock ? 0 : 1;
        });
    }

    bool waitForValuesChanged (int count)
    {
        return waiter.waitFor ([&] { return valuesChanged >= count; });
    }

    int lockedOutSoFar()
    {
        int seen = 0;
        waiter.update ([&] { seen = lockedOut; });
        return seen;
    }

    size_t count()
    {
        size_t seen = 0;
        waiter.update ([&] { seen = flags.size(); });
        return seen;
    }
};

// A state whose values differ from a fresh instance's.
MemoryStream savedState (double mix, double midGain)
{
    Instance source;
    ParameterChanges changes;
    changes.add (parameterId (parameterIds::mix), 0, mix);
    changes.add (parameterId (parameterIds::channelA.midGain), 0, midGain);
    source.flushChanges (changes);

    MemoryStream state;
    EXPECT_EQ (source.component->getState (&state), Steinberg::kResultOk);
    state.rewind();
    return state;
}

// Loads `state` as Ardour 7.3 does: component, then controller, with the
// host's lock held around both.
void loadUnderLock (Instance& instance, MemoryStream& state, HostLock& lock)
{
    ASSERT_TRUE (lock.acquire());
    state.rewind();
    EXPECT_EQ (instance.component->setState (&state), Steinberg::kResultOk);
    state.rewind();
    instance.controller->setComponentState (&state);
    lock.release();
}

TEST (HostLockedStateLoad, CompletesAndTellsTheHostOfTheNewValuesAfterwards)
{
    auto state = savedState (0.25, 0.8);

    HostLock lock;
    Restarts restarts;
    ComponentHandler handler;
    handler.onRestart = [&] (int32 flags)
    {
        const auto gotLock = lock.acquire();
        restarts.record (flags, gotLock);

        if (gotLock)
            lock.release();

        return gotLock ? Steinberg::kResultOk : Steinberg::kResultFalse;
    };

    Instance instance (&handler);
    ASSERT_EQ (instance.setup (48000.0, 512), Steinberg::kResultOk);
    instance.start();

    loadUnderLock (instance, state, lock);

    ASSERT_TRUE (restarts.waitForValuesChanged (1)) << "the host was never told of the loaded values";
    ASSERT_EQ (restarts.lockedOutSoFar(), 0) << "restartComponent was called while the caller held the host's lock";
    EXPECT_NEAR (instance.controller->getParamNormalized (parameterId (parameterIds::mix)), 0.25, 1e-6);
    EXPECT_NEAR (instance.controller->getParamNormalized (parameterId (parameterIds::channelA.midGain)), 0.8, 1e-6);

    // A second load is told of too.
    auto other = savedState (0.75, 0.1);
    loadUnderLock (instance, other, lock);
    ASSERT_TRUE (restarts.waitForValuesChanged (2));
    EXPECT_EQ (restarts.lockedOutSoFar(), 0);
    EXPECT_NEAR (instance.controller->getParamNormalized (parameterId (parameterIds::mix)), 0.75, 1e-6);
}

// The notice of a controller that goes before the message thread gets to it
// is dropped: it neither reaches that controller's host handler nor touches
// the controller, and later notices of other controllers still arrive. The
// message thread is held inside another instance's notice meanwhile, so the
// order is certain.
TEST (HostLockedStateLoad, ANoticeOutlivedByItsControllerIsDropped)
{
    auto state = savedState (0.4, 0.6);

    // Holds the message thread inside its first notice until the gate opens.
    Waiter gate;
    bool gateOpen = false;
    bool held = false;
    bool gateTimedOut = false;
    Restarts heldRestarts;
    ComponentHandler holding;
    holding.onRestart = [&] (int32 flags)
    {
        bool wasHeld = true;

        if ((flags & Vst::kParamValuesChanged) != 0)
            gate.update ([&] { wasHeld = held; held = true; });

        if (! wasHeld && ! gate.waitFor ([&] { return gateOpen; }))
            gate.update ([&] { gateTimedOut = true; });

        heldRestarts.record (flags, true);
        return Steinberg::kResultOk;
    };

    Restarts loneRestarts;
    ComponentHandler lone;
    lone.onRestart = [&] (int32 flags)
    {
        loneRestarts.record (flags, true);
        return Steinberg::kResultOk;
    };

    Instance holder (&holding);
    LoneController goes (lone);

    state.rewind();
    holder.controller->setComponentState (&state);
    ASSERT_TRUE (gate.waitFor ([&] { return held; })) << "the first notice never came";

    state.rewind();
    goes.controller->setComponentState (&state);
    EXPECT_EQ (goes.destroy(), 0u) << "the controller is still referenced";

    auto timedOut = false;
    gate.update ([&] { gateOpen = true; timedOut = gateTimedOut; });
    EXPECT_FALSE (timedOut) << "the first notice came from inside setComponentState";

    // Queued after the dropped one: once it arrives, the other has had its turn.
    state.rewind();
    holder.controller->setComponentState (&state);
    ASSERT_TRUE (heldRestarts.waitForValuesChanged (2));
    EXPECT_EQ (loneRestarts.count(), 0u);
}
} // namespace
