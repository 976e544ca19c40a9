// The built Tavo.vst3's editor open over states whose channel B has settings
// of its own. Opening it writes nothing, and a replacement of the whole state
// with it open (a host's restore on any thread, a preset step with the real
// pointer, undo) leaves every value as an instance without an editor holds it.
// The program's TemporaryHome is registered in EditorThroughModuleTest.cpp.
#include "StateChunks.h"
#include "TemporaryHome.h"
#include "Vst3EditorFixture.h"

#include <atomic>
#include <limits>
#include <map>
#include <string>
#include <thread>

using namespace tavo::test;

namespace
{
class EditorOverStates : public Vst3Editor
{
protected:
    void SetUp() override
    {
        Vst3Editor::SetUp();
        if (HasFatalFailure())
            return;

        juce::String error;
        reference = loadBuiltVst3 (48000.0, 512, error);
        ASSERT_NE (reference, nullptr) << error;
        ASSERT_EQ (plugin->getParameters().size(), 29);
        fresh = chunkOf (*plugin);
    }

    void TearDown() override
    {
        reference.reset();
        Vst3Editor::TearDown();
    }

    // An instance without an editor after restoring `chunk`.
    juce::AudioPluginInstance& withoutEditor (const juce::MemoryBlock& chunk)
    {
        restore (*reference, chunk);
        pumpMessages (20);
        return *reference;
    }

    std::unique_ptr<juce::AudioPluginInstance> reference;
    juce::MemoryBlock fresh;
};
} // namespace

// Opening the editor, keeping it on screen and closing it again neither
// changes a value nor tells the host of any change, and the project's state
// keeps its bytes.
TEST_F (EditorOverStates, OpeningTheEditorWritesNothing)
{
    for (const auto& c : states::withChannelBOfItsOwn)
    {
        SCOPED_TRACE (c.what);
        const auto restored = chunkWith (fresh, *c.values);
        restore (*plugin, restored);
        pumpMessages (100);
        const auto hosted = hostedValues (*plugin);
        const auto values = moduleValues (*plugin);
        const auto chunk = chunkOf (*plugin);
        ASSERT_EQ (values, moduleValues (withoutEditor (restored)));

        EarsOnEveryParameter host (*plugin);
        const auto expectUnchanged = [&] (const char* moment)
        {
            SCOPED_TRACE (moment);
            EXPECT_TRUE (chunkOf (*plugin) == chunk) << differences (moduleValues (*plugin), values);
            EXPECT_EQ (hostedValues (*plugin), hosted);
            EXPECT_TRUE (host.ears.events.empty()) << host.ears.events.size() << " parameter notifications";
            EXPECT_EQ (host.dirty.marked, 0);
        };

        ASSERT_TRUE (openEditorOnScreen());
        expectUnchanged ("opened");
        pumpMessages (500);
        expectUnchanged ("on screen a while");
        closeEditor();
        pumpMessages (100);
        expectUnchanged ("closed");
    }
}

// The host restores one project after another with the editor open, on the
// message thread or on one of its own.
TEST_F (EditorOverStates, AHostsRestoreWithTheEditorOpenLeavesEveryValueAsWithoutIt)
{
    for (const bool elsewhere : { false, true })
    {
        SCOPED_TRACE (elsewhere ? "restored on another thread" : "restored on the message thread");
        closeEditor();
        restore (*plugin, fresh);
        pumpMessages (50);
        ASSERT_TRUE (openEditorOnScreen());

        for (const auto& c : states::withChannelBOfItsOwn)
        {
            SCOPED_TRACE (c.what);
            const auto chunk = chunkWith (fresh, *c.values);
            auto& expected = withoutEditor (chunk);

            if (elsewhere)
            {
                // The host's restore waits for the message thread, which keeps running.
                std::atomic<bool> done { false };
                std::thread hostThread ([&] { restore (*plugin, chunk); done = true; });
                EXPECT_TRUE (waitUntil ([&] { return done.load(); }));
                hostThread.join();
            }
            else
            {
                restore (*plugin, chunk);
            }

            EXPECT_TRUE (holdsAfterSettling ([&] { return moduleValues (*plugin) == moduleValues (expected); }))
                << differences (moduleValues (*plugin), moduleValues (expected));
            EXPECT_TRUE (chunkOf (*plugin) == chunkOf (expected));
            EXPECT_EQ (hostedValues (*plugin), hostedValues (expected));
        }
    }
}

// The top bar's ">" with the real pointer through slots whose B differs from
// A (and one where it does not), then the undo button. Each step leaves the
// values that a restore of the slot's content gives ("bypass" kept), so what
// the project keeps, and a Save of the unmodified preset writes, is the
// preset as stored.
TEST_F (EditorOverStates, PresetStepsAndUndoWithTheEditorOpenLeaveEveryValueAsWithoutIt)
{
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";

    const std::vector<ParameterValues> slots { states::midSideBApart, states::leftRightBApart, states::bEqualToA };
    const ParameterValues bypassOn { { "bypass", 1.0f } };

    // Init, linked, with the power off; the bank in the project.
    restore (*plugin, chunkWith (fresh, bypassOn, bankWith (fresh, slots, 0).get()));
    pumpMessages (100);
    ASSERT_TRUE (openEditorOnScreen());

    const juce::Point<int> next { 87 + 14, 20 + 5 + 14 }, undo { 581 + 14, 20 + 5 + 14 }, performance { 490 + 14, 20 + 5 + 14 };

    // Performance mode: each step loads at once, whatever the preset's
    // modified mark says, and the values alone tell.
    const auto switchPerformanceMode = [&] (bool on)
    {
        click (performance.x, performance.y);
        return waitUntil ([&] { return TemporaryHome::readSetting ("optPerfMode", "0") == (on ? "1" : "0"); });
    };
    ASSERT_TRUE (switchPerformanceMode (true));
    const juce::ScopeGuard performanceModeOff { [&] { switchPerformanceMode (false); } };

    struct Step
    {
        const char* what;
        juce::Point<int> button;
        int slot; // whose content the step leaves
    };

    const Step steps[] {
        { "> to M/S, B apart", next, 1 },
        { "> to L/R, B apart", next, 2 },
        { "> to L/R, B equal to A", next, 3 },
        { "undo of the step to B equal to A", undo, 2 },
        { "undo of the step to L/R, B apart", undo, 1 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        auto content = slots[(size_t) step.slot - 1];
        content.push_back (bypassOn.front());
        auto& expected = withoutEditor (chunkWith (fresh, content, bankWith (fresh, slots, step.slot).get()));
        const auto expectedValues = moduleValues (expected);

        click (step.button.x, step.button.y);
        EXPECT_TRUE (holdsAfterSettling ([&] { return currentSlotOf (chunkOf (*plugin)) == step.slot
                                                      && moduleValues (*plugin) == expectedValues; }))
            << "slot " << currentSlotOf (chunkOf (*plugin)) << ": " << differences (moduleValues (*plugin), expectedValues);

        // The host hears a load through the values handed to the parameters,
        // which can lie a float from the ones they keep and a restore reports.
        const auto hosted = hostedValues (*plugin), hostedWithout = hostedValues (expected);
        for (size_t i = 0; i < hosted.size(); ++i)
            EXPECT_NEAR (hosted[i], hostedWithout[i], 4 * std::numeric_limits<float>::epsilon())
                << plugin->getParameters()[(int) i]->getName (32);
    }
}
