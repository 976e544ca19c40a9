// What the module's editor writes: nothing in answer to the host (automation
// with the editor open plays and ends as without it), and for each of the
// user's own actions gestures around its values and one undo step. The
// program's TemporaryHome is registered in ModuleGuiTests.cpp.
#include "EditorUserActions.h"
#include "ModuleFixture.h"
#include "ModuleGuiSupport.h"

namespace tavo::test::clap
{
namespace
{
using namespace userActions;

juce::MemoryBlock freshChunk (const PluginFactory& factory)
{
    TestHost host;
    const auto bytes = Instance (factory, host).save();
    return { bytes.data(), bytes.size() };
}

// What the plug-in hands the host at a flush, as gestures and values by id.
std::vector<Heard> heardAtFlush (Instance& instance)
{
    static const auto parameters = expectedParameters();
    const auto ids = instance.paramIds();
    EventList none;
    OutputList out;
    instance.params->flush (instance.plugin, none.input(), out.output());

    std::vector<Heard> heard;
    for (const auto& e : out.events)
    {
        const auto at = std::find (ids.begin(), ids.end(), e.id);
        const auto kind = e.type == eventParamGestureBegin ? 'b' : e.type == eventParamGestureEnd ? 'e' : 'v';
        heard.push_back ({ kind, at != ids.end() ? parameters[(size_t) (at - ids.begin())].id : juce::String ("?") });
    }
    return heard;
}

} // namespace

// With the editor open and the channels linked, the host automates Mid Gain
// A, M/S mode (with B's polarity flip on) and back, block by block with the
// editor given time to answer between the blocks. The editor answers nothing:
// the plug-in reports no value and no gesture, every other parameter keeps
// its value, and the output is the same, bit for bit, as that of an instance
// whose editor was never opened.
TEST_F (ModuleTest, HostAutomationWithTheEditorOpenIsShownAndNeverAnswered)
{
    EditorInHost editor (factory(), host);
    ASSERT_TRUE (editor.created) << "no X display";
    auto& instance = editor.instance;
    TestHost referenceHost;
    Instance reference (factory(), referenceHost);

    ASSERT_TRUE (instance.activate (48000.0, 512));
    ASSERT_TRUE (reference.activate (48000.0, 512));
    const auto ids = instance.paramIds();
    const auto id = [&] (const char* name) { return ids[(size_t) indexOfParameter (name)]; };

    struct Automation { uint32_t block, time; const char* id; double value; };
    const Automation script[] {
        { 2, 100, "outMidGA", 6.0 }, { 5, 0, "outMidGA", -4.5 }, { 8, 300, "outDeltaB", 2.0 },
        { 11, 17, "msMode", 1.0 }, { 14, 200, "outMidGA", 3.0 }, { 18, 450, "msMode", 0.0 },
        { 21, 64, "outMidGA", 9.0 }, { 24, 0, "outMidGA", 0.0 },
    };

    const auto start = instance.values();
    ASSERT_EQ (start, reference.values());

    for (uint32_t block = 0; block < 28; ++block)
    {
        SCOPED_TRACE ("block " + std::to_string (block));
        EventList events;
        for (const auto& a : script)
            if (a.block == block)
                events.addValue (a.time, id (a.id), a.value);

        auto signal = testSignal (512, 48000.0, block), same = signal;
        float* io[] = { signal[0].data(), signal[1].data() };
        float* referenceIo[] = { same[0].data(), same[1].data() };
        OutputList out;
        ASSERT_EQ (instance.process (io, io, 512, events.input(), out.output()), processContinue);
        ASSERT_EQ (reference.process (referenceIo, referenceIo, 512, events.input(), nullptr), processContinue);

        EXPECT_TRUE (out.events.empty()) << out.events.size() << " events from the plug-in";
        EXPECT_EQ (signal, same) << "output apart from the instance without an editor";

        // The editor's passes run meanwhile; whatever it wrote would reach
        // the host with the next block.
        host.pump (40);
        EXPECT_EQ (instance.values(), reference.values()) << differences (instance.values(), reference.values());
    }

    {
        const TestHost::AudioThreadScope audio (host);
        EXPECT_TRUE (heardAtFlush (instance).empty());
    }

    // Only what the host automated has moved.
    auto expected = start;
    for (const auto& a : script)
        expected[(size_t) indexOfParameter (a.id)] = a.value;
    EXPECT_EQ (instance.values(), expected) << differences (instance.values(), expected);
    EXPECT_EQ (host.dirtyMarks.load(), 0);
}

// Each action of the user's, with the real pointer on the editor in the
// host's window: the host hears gestures around the values the action writes
// and nothing else, and one click on the editor's undo button takes the
// action back exactly.
TEST_F (ModuleTest, EachUserActionIsHeardAsGesturesAndOneUndoTakesItBack)
{
    EditorInHost editor (factory(), host);
    ASSERT_TRUE (editor.created) << "no X display";
    ASSERT_TRUE (editor.hand.isAvailable()) << "no XTEST extension";
    auto& instance = editor.instance;
    const auto linked = bytesOf (chunkWith (freshChunk (factory()), linkedState()));
    const auto scale = (float) editor.size.first / 1220.0f;
    EditorHand hand (editor.parent, editor.hand, scale, [&] (int ms) { host.pump (ms); });

    for (const auto& action : actions())
    {
        SCOPED_TRACE (action.what);

        // The host restores the starting state, and sets B apart if asked.
        ASSERT_TRUE (instance.load (linked));
        if (action.wantsBApart)
            instance.setValue (instance.paramIds()[(size_t) indexOfParameter (bApart.first)], bApart.second);
        host.pump (400);
        heardAtFlush (instance);
        const auto before = instance.values();

        action.perform (hand);
        std::vector<Heard> heard;
        const auto hearAll = [&]
        {
            const auto more = heardAtFlush (instance);
            heard.insert (heard.end(), more.begin(), more.end());
            return heardAsGestures (heard, action);
        };
        pumpUntil (host, [&] { return (bool) hearAll(); });
        host.pump (100);
        EXPECT_TRUE (hearAll());
        EXPECT_NE (instance.values(), before) << "the action changed nothing";

        hand.click (undoButton);
        EXPECT_TRUE (pumpUntil (host, [&] { return instance.values() == before; }))
            << differences (instance.values(), before);
    }
}
} // namespace tavo::test::clap
