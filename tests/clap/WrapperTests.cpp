// The wrapper built into this program, so the test can act as the editor
// would: change parameters on the message thread and watch what the host
// receives, and give the editor the size limits of the real one.
#include "ClapTestHost.h"
#include "TemporaryHome.h"
#include "clap/ClapPlugin.h"
#include "engine/TavoAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <thread>

// Drives the CLAP wrapper linked into this test program through its exported entry, so a test can
// reach the JUCE processor behind each instance and act on it as the editor would. Each test
// builds an Instance from the factory against a TestHost, then changes parameters, bank slots or
// the editor's size. It then checks what the host sees: flush and callback requests, events from
// flush or process, rescans, dirty marks, resize requests and the sizes the gui extension reports.
extern "C" const tavo::clap::PluginEntry clap_entry;

namespace tavo::test::clap
{
namespace
{
// The editor stores its scale in the settings file below HOME.
const auto* const temporaryHome = ::testing::AddGlobalTestEnvironment (new TemporaryHome);

// Members are built in declaration order and destroyed in reverse, so JUCE's GUI initialiser
// exists before the host and outlives it.
struct WrapperTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    TestHost host;
    // Binding a reference to the cast pointer from getFactory assumes the entry returns a factory
    // for pluginFactoryId.
    const PluginFactory& factory = *static_cast<const PluginFactory*> (clap_entry.getFactory (pluginFactoryId));

    // Maps the CLAP plugin handle back to its wrapper and returns the processor inside, so tests
    // reach the same parameter objects the editor uses.
    static juce::AudioProcessor& processorOf (const Instance& instance)
    {
        return *tavo::clap::ClapPlugin::from (instance.plugin)->getProcessor();
    }

    // The index is a position in the processor's parameter list; the tests use the same index into
    // paramIds, so index 28 here matches ids[28] in the events.
    static juce::AudioProcessorParameter& parameter (const Instance& instance, int index)
    {
        return *processorOf (instance).getParameters()[index];
    }

    // What the host receives when it flushes outside processing.
    std::vector<OutputList::Event> flush (Instance& instance, std::size_t capacity = SIZE_MAX)
    {
        // The capacity caps how many events the output list accepts; with SIZE_MAX none are
        // refused, while a small one shows what the wrapper holds back for later flushes.
        OutputList out;
        out.capacity = capacity;
        EventList none;
        // An empty input list means the only events returned are the ones queued from the message
        // thread.
        instance.params->flush (instance.plugin, none.input(), out.output());
        return out.events;
    }
};

// A match needs both the event type and the parameter id, so a value event for the wrong parameter
// fails.
bool isEvent (const OutputList::Event& e, uint16_t type, Id id) { return e.type == type && e.id == id; }
} // namespace

TEST_F (WrapperTest, EditorChangesReachTheHostInsideTheirGesture)
{
    Instance instance (factory, host);
    const auto ids = instance.paramIds();
    auto& mix = parameter (instance, 28);

    // Each setValueNotifyingHost inside the gesture yields its own value event, so the flush below
    // sees two values between begin and end.
    mix.beginChangeGesture();
    mix.setValueNotifyingHost (0.25f);
    mix.setValueNotifyingHost (0.5f);
    mix.endChangeGesture();

    // One request covers everything queued until the host flushes.
    EXPECT_EQ (host.flushRequests.load(), 1);

    const auto events = flush (instance);
    ASSERT_EQ (events.size(), 4u);
    EXPECT_TRUE (isEvent (events[0], eventParamGestureBegin, ids[28]));
    EXPECT_TRUE (isEvent (events[1], eventParamValue, ids[28]));
    EXPECT_DOUBLE_EQ (events[1].value, 0.25);
    EXPECT_TRUE (isEvent (events[2], eventParamValue, ids[28]));
    EXPECT_DOUBLE_EQ (events[2].value, 0.5);
    EXPECT_TRUE (isEvent (events[3], eventParamGestureEnd, ids[28]));
    // The first flush drained the queue, so a second one returns nothing.
    EXPECT_TRUE (flush (instance).empty());

    // Values in the real range, also for stepped and skewed parameters.
    auto& delta = parameter (instance, 7);
    // Values reach the host in the parameter's own units, not normalised: delta's 1.0 arrives as
    // 2.0 and frequency's 0.5 as about 632.456; the two changes cost one new flush request.
    delta.setValueNotifyingHost (1.0f);
    auto& frequency = parameter (instance, 2);
    frequency.setValueNotifyingHost (0.5f);
    EXPECT_EQ (host.flushRequests.load(), 2);

    const auto more = flush (instance);
    ASSERT_EQ (more.size(), 2u);
    EXPECT_TRUE (isEvent (more[0], eventParamValue, ids[7]));
    EXPECT_EQ (more[0].value, 2.0);
    EXPECT_TRUE (isEvent (more[1], eventParamValue, ids[2]));
    EXPECT_NEAR (more[1].value, 632.456, 1e-3);
}

TEST_F (WrapperTest, WhileProcessingEditorChangesLeaveWithTheNextBlock)
{
    Instance instance (factory, host);
    const auto ids = instance.paramIds();
    // Activating lets the queued events leave through process rather than through a flush.
    ASSERT_TRUE (instance.activate (48000.0, 128));

    std::vector<float> l (128, 0.5f), r (128, -0.5f);
    float* io[] = { l.data(), r.data() };

    // This gesture is queued before the block, so the block's output list carries its three
    // events.
    auto& msMode = parameter (instance, 27);
    msMode.beginChangeGesture();
    msMode.setValueNotifyingHost (1.0f);
    msMode.endChangeGesture();

    // Host automation of another parameter in the same block is applied, not echoed.
    EventList events;
    // Host automation at sample 10 sets mix to 0.75; the check below shows it applied, and the
    // output holds only parameter 27's events, so it is not echoed back.
    events.addValue (10, ids[28], 0.75);
    OutputList out;
    ASSERT_EQ (instance.process (io, io, 128, events.input(), out.output()), processContinue);

    ASSERT_EQ (out.events.size(), 3u);
    EXPECT_TRUE (isEvent (out.events[0], eventParamGestureBegin, ids[27]));
    EXPECT_TRUE (isEvent (out.events[1], eventParamValue, ids[27]));
    EXPECT_EQ (out.events[1].value, 1.0);
    EXPECT_TRUE (isEvent (out.events[2], eventParamGestureEnd, ids[27]));
    EXPECT_FLOAT_EQ (parameter (instance, 28).getValue(), 0.75f);

    OutputList nothing;
    // A null input list is accepted; the second block has nothing to send because the first
    // emptied the queue.
    ASSERT_EQ (instance.process (io, io, 128, nullptr, nothing.output()), processContinue);
    EXPECT_TRUE (nothing.events.empty());
}

TEST_F (WrapperTest, RestoredStateIsRescannedNotSentAsEvents)
{
    Instance source (factory, host);
    parameter (source, 28).setValueNotifyingHost (0.1f);
    parameter (source, 3).setValueNotifyingHost (0.9f);
    const auto saved = source.save();
    // Draining the source's queue keeps its pending events out of the comparison; the target has
    // its own host.
    flush (source);

    // A separate host starts its counters at zero, so the one rescan and zero flush requests
    // belong to the target's load alone.
    TestHost otherHost;
    Instance target (factory, otherHost);
    ASSERT_TRUE (target.load (saved));
    EXPECT_EQ (otherHost.rescans.load(), 1);
    EXPECT_EQ (otherHost.flushRequests.load(), 0);
    EXPECT_TRUE (flush (target).empty());
    EXPECT_EQ (target.values(), source.values());
}

// A bank change is not a parameter change: the host learns of it through
// clap.state's mark_dirty, on its main thread, once per operation.
TEST_F (WrapperTest, BankChangesMarkTheStateDirty)
{
    Instance instance (factory, host);
    // A reference dynamic_cast throws std::bad_cast if the processor is not a TavoAudioProcessor.
    auto& tavo = dynamic_cast<TavoAudioProcessor&> (processorOf (instance));
    const juce::String slot = R"(<Slot name="Pasted"><TavoState><PARAM id="mix" value="0.5"/></TavoState></Slot>)";
    const auto bankFile = juce::File::createTempFile ("tavo-bank.xml");

    // Marks is the number of mark_dirty calls the host should receive during that step alone.
    struct Step { const char* what; std::function<void()> run; int marks; };
    const Step steps[] = {
        { "save", [&] { tavo.saveCurrentToSlot (3); }, 1 },
        { "rename", [&] { tavo.renameSlot (3, "Renamed"); }, 1 },
        { "paste", [&] { EXPECT_TRUE (tavo.pasteSlotFromText (4, slot)); }, 1 },
        { "load", [&] { tavo.loadSlot (4); }, 1 },
        { "select an empty slot", [&] { tavo.setCurrentSlot (40); }, 1 },
        { "undo back to another slot", [&] { tavo.undo(); }, 1 },
        { "import a bank", [&] { ASSERT_TRUE (tavo.exportBankToFile (bankFile)); EXPECT_TRUE (tavo.importBankFromFile (bankFile)); }, 1 },
        { "import a preset", [&] { EXPECT_TRUE (tavo.importSlotFromFile (5, bankFile.withFileExtension ("tavo.xml"))); }, 1 },
        // None of these change the bank or the slot.
        { "a refused paste", [&] { EXPECT_FALSE (tavo.pasteSlotFromText (6, "not xml")); }, 0 },
        { "renaming an empty slot", [&] { tavo.renameSlot (90, "nothing there"); }, 0 },
        { "a parameter", [&] { parameter (instance, 28).setValueNotifyingHost (0.2f); }, 0 },
        { "an export", [&] { EXPECT_TRUE (tavo.exportSlotToFile (3, bankFile)); }, 0 },
    };

    // Writing slot 0 to the .tavo.xml path first gives the "import a preset" step a file to read.
    ASSERT_TRUE (tavo.exportSlotToFile (0, bankFile.withFileExtension ("tavo.xml")));

    for (const auto& step : steps)
    {
        const auto before = host.dirtyMarks.load();
        step.run();
        // The difference is taken per step, so marks from earlier steps do not count.
        EXPECT_EQ (host.dirtyMarks.load() - before, step.marks) << step.what;
    }

    // The host restoring a state is not a change the user made.
    const auto before = host.dirtyMarks.load();
    // A save and load round trip through the state extension counts as the host's own restore and
    // must leave the marks unchanged.
    ASSERT_TRUE (instance.load (instance.save()));
    EXPECT_EQ (host.dirtyMarks.load(), before);

    // Off the main thread the mark waits for the host's main-thread callback.
    const auto requests = host.callbackRequests.load();
    // Off the main thread the change only asks for a main-thread callback; the mark arrives when
    // onMainThread runs, and dirtyMarksOffMainThread stays zero.
    std::thread ([&] { tavo.setCurrentSlot (12); }).join();
    EXPECT_EQ (host.dirtyMarks.load(), before);
    EXPECT_EQ (host.callbackRequests.load(), requests + 1);
    instance.plugin->onMainThread (instance.plugin);
    EXPECT_EQ (host.dirtyMarks.load(), before + 1);
    EXPECT_EQ (host.dirtyMarksOffMainThread.load(), 0);

    // Both the bank file and the preset file beside it were created by the steps and are removed
    // here.
    bankFile.deleteFile();
    bankFile.withFileExtension ("tavo.xml").deleteFile();
}

TEST_F (WrapperTest, EventsTheHostRefusesComeLaterInOrder)
{
    Instance instance (factory, host);
    const auto ids = instance.paramIds();

    for (const int index : { 3, 16, 28 })
    {
        auto& p = parameter (instance, index);
        p.beginChangeGesture();
        p.setValueNotifyingHost (0.3f);
        p.endChangeGesture();
    }

    std::vector<OutputList::Event> received;

    // Three gestures make nine events; with room for two per flush that takes five rounds (2, 2,
    // 2, 2, 1), and ten rounds bound the loop if events go missing.
    for (int round = 0; round < 10 && received.size() < 9; ++round)
    {
        const auto part = flush (instance, 2);
        EXPECT_LE (part.size(), 2u);
        received.insert (received.end(), part.begin(), part.end());
    }

    ASSERT_EQ (received.size(), 9u);

    for (size_t i = 0; i < 3; ++i)
    {
        // Maps the gesture's place in the order to its parameter index, so each group of three
        // must belong to one parameter in the order they were made.
        const auto id = ids[(size_t) std::array<int, 3> { 3, 16, 28 }[i]];
        EXPECT_TRUE (isEvent (received[i * 3], eventParamGestureBegin, id));
        EXPECT_TRUE (isEvent (received[i * 3 + 1], eventParamValue, id));
        EXPECT_TRUE (isEvent (received[i * 3 + 2], eventParamGestureEnd, id));
    }
}

TEST_F (WrapperTest, AFloodOfChangesStillEndsAtTheLatestValue)
{
    Instance instance (factory, host);
    const auto ids = instance.paramIds();
    auto& mix = parameter (instance, 28);

    // Whatever the queue keeps of ten thousand changes, the last event must carry the final value
    // and a second flush must find nothing left.
    for (int i = 0; i < 10000; ++i)
        mix.setValueNotifyingHost ((float) (i % 1000) / 1000.0f);

    mix.setValueNotifyingHost (0.625f);

    const auto events = flush (instance);
    ASSERT_FALSE (events.empty());
    EXPECT_TRUE (isEvent (events.back(), eventParamValue, ids[28]));
    EXPECT_DOUBLE_EQ (events.back().value, 0.625);
    EXPECT_TRUE (flush (instance).empty());
}

TEST_F (WrapperTest, EditorSizeFollowsItsLimitsAndAspectRatio)
{
    Instance instance (factory, host);
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;
    ASSERT_TRUE (gui->create (p, "x11", false));

    // The product's editor, with its own limits and ratio; a size it gives
    // itself (its resize corner, say) is asked of the host.
    auto* editor = processorOf (instance).getActiveEditor();
    ASSERT_NE (editor, nullptr);
    // A size the editor gives itself is passed on to the host as a resize request and also becomes
    // what getSize reports.
    editor->setSize (1586, 827);

    ASSERT_FALSE (host.resizeRequests.empty());
    EXPECT_EQ (host.resizeRequests.back(), std::make_pair (1586u, 827u));

    uint32_t w = 0, h = 0;
    ASSERT_TRUE (gui->getSize (p, &w, &h));
    EXPECT_EQ (std::make_pair (w, h), std::make_pair (1586u, 827u));

    GuiResizeHints hints {};
    ASSERT_TRUE (gui->getResizeHints (p, &hints));
    EXPECT_TRUE (hints.canResizeHorizontally && hints.canResizeVertically && hints.preserveAspectRatio);
    // 305:159 is 1220:636 divided by 4, the editor's base size.
    EXPECT_EQ (hints.aspectRatioWidth, 305u);
    EXPECT_EQ (hints.aspectRatioHeight, 159u);

    struct Case { uint32_t w, h, wantW, wantH; };
    // The limits are 915x477 and 2440x1272, that is 0.75 and 2 times 1220x636; 1500 wide gives
    // 1500*159/305 = 782 high, and 800 high gives 800*305/159 = 1534.6, rounded to 1535.
    const Case cases[] = {
        { 3000, 3000, 2440, 1272 }, // above both limits
        { 100, 100, 915, 477 },     // below both
        { 1220, 636, 1220, 636 },   // already right
        { 1500, 1500, 1500, 782 },  // too tall: height follows width
        { 2000, 800, 1535, 800 },   // too wide: width follows height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.w) + "x" + std::to_string (c.h));
        uint32_t aw = c.w, ah = c.h;
        ASSERT_TRUE (gui->adjustSize (p, &aw, &ah));
        EXPECT_EQ (aw, c.wantW);
        EXPECT_EQ (ah, c.wantH);

        // What adjust gives, set accepts, and the editor takes that size.
        ASSERT_TRUE (gui->setSize (p, aw, ah));
        ASSERT_TRUE (gui->getSize (p, &w, &h));
        EXPECT_EQ (std::make_pair (w, h), std::make_pair (aw, ah));
        EXPECT_NEAR (editor->getWidth(), (int) aw, 1);
        EXPECT_NEAR (editor->getHeight(), (int) ah, 1);
    }

    // setSize refuses any size that adjustSize would change, and also zero.
    EXPECT_FALSE (gui->setSize (p, 3000, 3000));
    EXPECT_FALSE (gui->setSize (p, 2000, 800));
    EXPECT_FALSE (gui->setSize (p, 0, 0));

    // The host scale multiplies the editor's own size.
    ASSERT_TRUE (gui->setSize (p, 1220, 636));
    // At scale 1.5 the host sees 1830x954 while the editor keeps 1220 wide; the largest adjusted
    // size is 2440x1272 times 1.5, 3660x1908.
    ASSERT_TRUE (gui->setScale (p, 1.5));
    ASSERT_TRUE (gui->getSize (p, &w, &h));
    EXPECT_EQ (std::make_pair (w, h), std::make_pair (1830u, 954u));
    EXPECT_EQ (editor->getWidth(), 1220);
    uint32_t aw = 5000, ah = 5000;
    ASSERT_TRUE (gui->adjustSize (p, &aw, &ah));
    EXPECT_EQ (std::make_pair (aw, ah), std::make_pair (3660u, 1908u));

    // A fixed-size editor keeps its size.
    ASSERT_TRUE (gui->setScale (p, 1.0));
    // With resizing off and equal minimum and maximum limits, adjustSize returns the fixed size
    // and the hints report no resizing and no ratio.
    editor->setResizable (false, false);
    editor->setResizeLimits (1000, 500, 1000, 500);
    editor->setSize (1000, 500);
    EXPECT_FALSE (gui->canResize (p));
    aw = 1400;
    ah = 900;
    ASSERT_TRUE (gui->adjustSize (p, &aw, &ah));
    EXPECT_EQ (std::make_pair (aw, ah), std::make_pair (1000u, 500u));
    EXPECT_FALSE (gui->setSize (p, 1400, 900));
    EXPECT_TRUE (gui->setSize (p, 1000, 500));
    ASSERT_TRUE (gui->getResizeHints (p, &hints));
    EXPECT_FALSE (hints.canResizeHorizontally || hints.canResizeVertically || hints.preserveAspectRatio);

    gui->destroy (p);
    // Destroying the gui removes the processor's editor, so none is active afterwards.
    EXPECT_EQ (processorOf (instance).getActiveEditor(), nullptr);
}
} // namespace tavo::test::clap
