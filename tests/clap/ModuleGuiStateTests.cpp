// The module's editor open over states whose channel B has settings of its
// own: opening it changes no value, and a state load with it open leaves every
// value as an instance without an editor holds it. The program's
// TemporaryHome is registered in ModuleGuiTests.cpp.
#include "ModuleFixture.h"
#include "ModuleGuiSupport.h"
#include "StateChunks.h"

namespace tavo::test::clap
{
namespace
{
juce::MemoryBlock blockOf (const std::vector<uint8_t>& bytes)
{
    return { bytes.data(), bytes.size() };
}

// What the plug-in hands the host at a flush with nothing to tell it.
std::vector<OutputList::Event> heardAtFlush (Instance& instance)
{
    EventList none;
    OutputList out;
    instance.params->flush (instance.plugin, none.input(), out.output());
    return out.events;
}

// The real editor of an instance, in a window of the host's while it lives.
struct OpenEditor
{
    OpenEditor (Instance& i, X11Parent& parent) : instance (i)
    {
        shown = instance.gui->create (instance.plugin, "x11", false) && embed (instance, parent, instance.host);
    }

    ~OpenEditor() { instance.gui->destroy (instance.plugin); }

    Instance& instance;
    bool shown = false;
};
} // namespace

// Opening the editor, keeping it open and closing it again leaves every value
// and the saved state as they were, and the host hears of no change.
TEST_F (ModuleTest, OpeningTheEditorOverAStateChangesNoValue)
{
    X11Parent parent (1600, 900);
    ASSERT_TRUE (parent.isOpen()) << "no X display";
    const auto fresh = blockOf (Instance (factory(), host).save());

    for (const auto& c : states::withChannelBOfItsOwn)
    {
        SCOPED_TRACE (c.what);
        Instance instance (factory(), host);
        ASSERT_TRUE (instance.load (bytesOf (chunkWith (fresh, *c.values))));
        host.pump (50);

        const auto values = instance.values();
        const auto saved = instance.save();
        const auto flushRequests = host.flushRequests.load(), dirtyMarks = host.dirtyMarks.load();
        const auto expectUnchanged = [&] (const char* moment)
        {
            SCOPED_TRACE (moment);
            EXPECT_EQ (instance.values(), values) << differences (instance.values(), values);
            EXPECT_EQ (instance.save(), saved);
            EXPECT_EQ (host.flushRequests.load(), flushRequests);
            EXPECT_EQ (host.dirtyMarks.load(), dirtyMarks);
            EXPECT_TRUE (heardAtFlush (instance).empty());
        };

        {
            OpenEditor editor (instance, parent);
            ASSERT_TRUE (editor.shown);
            host.pump (500);
            expectUnchanged ("open a while");
        }

        EXPECT_TRUE (pumpUntil (host, [&] { return parent.children().empty(); }));
        expectUnchanged ("closed");
    }
}

// States loaded one after another while the editor is open, from the fresh
// state with the channels linked.
TEST_F (ModuleTest, StateLoadsWithTheEditorOpenLeaveEveryValueAsWithoutIt)
{
    X11Parent parent (1600, 900);
    ASSERT_TRUE (parent.isOpen()) << "no X display";

    Instance instance (factory(), host);
    TestHost referenceHost;
    Instance reference (factory(), referenceHost);
    const auto fresh = blockOf (instance.save());

    OpenEditor editor (instance, parent);
    ASSERT_TRUE (editor.shown);
    host.pump (300);

    for (const auto& c : states::withChannelBOfItsOwn)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = bytesOf (chunkWith (fresh, *c.values));
        ASSERT_TRUE (reference.load (bytes));
        referenceHost.pump (20);
        const auto expected = reference.values();

        ASSERT_TRUE (instance.load (bytes));
        const auto reached = pumpUntil (host, [&] { return instance.values() == expected; });
        host.pump (300);
        EXPECT_TRUE (reached && instance.values() == expected) << differences (instance.values(), expected);
        EXPECT_EQ (instance.save(), reference.save());
        EXPECT_TRUE (heardAtFlush (instance).empty());
    }
}
} // namespace tavo::test::clap
