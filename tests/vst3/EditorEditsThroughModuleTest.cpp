// What the built Tavo.vst3's editor writes: nothing in answer to the host
// (automation with the editor open plays and ends as without it), and for
// each of the user's own actions gestures around its values and one undo
// step; and what a hidden editor runs: no timer. The program's TemporaryHome
// is registered in EditorThroughModuleTest.cpp.
#include "EditorUserActions.h"
#include "Vst3EditorFixture.h"
#include "juce7/TimerCensus.h"

#include <dlfcn.h>

#include <algorithm>

using namespace tavo::test;
using namespace tavo::test::userActions;

namespace
{
class EditorEdits : public Vst3Editor
{
protected:
    void SetUp() override
    {
        Vst3Editor::SetUp();
        if (HasFatalFailure())
            return;

        fresh = chunkOf (*plugin);

        for (const auto& [id, value] : moduleValues (*plugin))
            if (auto* p = findHostedParameter (*plugin, id))
                idOfIndex[p->getParameterIndex()] = id;

        ASSERT_EQ (idOfIndex.size(), 29u);
    }

    juce::AudioProcessorParameter& hosted (const char* id) { return *findHostedParameter (*plugin, id); }

    std::vector<Heard> heard (const HostEars& ears) const
    {
        std::vector<Heard> result;
        for (const auto& e : ears.events)
            result.push_back ({ e.kind, idOfIndex.at (e.index) });
        return result;
    }

    juce::MemoryBlock fresh;
    std::map<int, juce::String> idOfIndex;
};

// Any address inside the loaded module, for the census of its timers.
const void* insideTheModule()
{
    const auto binary = builtVst3Module().getChildFile ("Contents/x86_64-linux/Tavo.so");
    auto* handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);
    const void* address = handle != nullptr ? dlsym (handle, "GetPluginFactory") : nullptr;
    if (handle != nullptr)
        dlclose (handle);
    return address;
}
} // namespace

// With the editor on screen and the channels linked, the host automates Mid
// Gain A, M/S mode (with B's polarity flip on) and back, block by block with
// the editor given time to answer between the blocks. The editor answers
// nothing: the host hears no value and no gesture, every other parameter
// keeps its value, and the output is the same, bit for bit, as that of an
// instance whose editor was never opened.
TEST_F (EditorEdits, HostAutomationWithTheEditorOpenIsShownAndNeverAnswered)
{
    ASSERT_TRUE (openEditorOnScreen());
    juce::String error;
    auto reference = loadBuiltVst3 (48000.0, 512, error);
    ASSERT_NE (reference, nullptr) << error;
    EarsOnEveryParameter host (*plugin);

    // Normalised: the gains over -12 .. 12 dB, the delta over 0 .. 2.
    struct Automation { int block; const char* id; float normalised; };
    const Automation script[] {
        { 2, "outMidGA", 0.75f }, { 5, "outMidGA", 0.3125f }, { 8, "outDeltaB", 1.0f }, { 11, "msMode", 1.0f },
        { 14, "outMidGA", 0.625f }, { 18, "msMode", 0.0f }, { 21, "outMidGA", 0.875f }, { 24, "outMidGA", 0.5f },
    };

    const auto start = moduleValues (*plugin);
    ASSERT_EQ (start, moduleValues (*reference));
    juce::MidiBuffer midi;

    for (int block = 0; block < 28; ++block)
    {
        SCOPED_TRACE ("block " + std::to_string (block));
        for (const auto& a : script)
        {
            if (a.block == block)
            {
                hosted (a.id).setValue (a.normalised);
                findHostedParameter (*reference, a.id)->setValue (a.normalised);
            }
        }

        juce::AudioBuffer<float> buffer (2, 512), same (2, 512);
        juce::Random random ((juce::int64) block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.6f - 0.3f + 0.4f * (float) std::sin (0.05 * (i + 512 * block) * (ch + 1)));
        same.makeCopyOf (buffer);

        plugin->processBlock (buffer, midi);
        reference->processBlock (same, midi);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), same.getReadPointer (ch), 512 * sizeof (float)), 0)
                << "output apart from the instance without an editor, channel " << ch;

        // The editor's passes run meanwhile.
        pumpMessages (40);
        EXPECT_TRUE (host.ears.events.empty()) << host.ears.events.size() << " events from the plug-in";
        EXPECT_EQ (moduleValues (*plugin), moduleValues (*reference)) << differences (moduleValues (*plugin), moduleValues (*reference));
    }

    // Only what the host automated has moved.
    auto expected = start;
    for (const auto& a : script)
        expected[a.id] = parameterValuesOf (chunkOf (*reference))[a.id];
    EXPECT_EQ (moduleValues (*plugin), expected) << differences (moduleValues (*plugin), expected);
    EXPECT_EQ (host.dirty.marked, 0);
}

// Each action of the user's, with the real pointer on the editor in the
// host's window: the host hears gestures around the values the action writes
// and nothing else, and one click on the editor's undo button takes the
// action back exactly.
TEST_F (EditorEdits, EachUserActionIsHeardAsGesturesAndOneUndoTakesItBack)
{
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";
    ASSERT_TRUE (openEditorOnScreen());
    EditorHand user (window.parent, hand, 1.0f, [] (int ms) { pumpMessages (ms); });
    const auto linked = chunkWith (fresh, linkedState());

    for (const auto& action : actions())
    {
        SCOPED_TRACE (action.what);

        // The host restores the starting state, and sets B apart if asked.
        restore (*plugin, linked);
        if (action.wantsBApart)
            hosted (bApart.first).setValue ((bApart.second + 12.0f) / 24.0f);
        pumpMessages (400);
        const auto before = moduleValues (*plugin);

        EarsOnEveryParameter host (*plugin);
        action.perform (user);
        waitUntil ([&] { return (bool) heardAsGestures (heard (host.ears), action); });
        pumpMessages (100);
        EXPECT_TRUE (heardAsGestures (heard (host.ears), action));
        EXPECT_NE (moduleValues (*plugin), before) << "the action changed nothing";

        user.click (undoButton);
        EXPECT_TRUE (waitUntil ([&] { return moduleValues (*plugin) == before; }))
            << differences (moduleValues (*plugin), before);
    }
}

// A host that hides the editor by unmapping the window it gave it, or its
// own top-level window, and maps it again later: while hidden, the module
// runs just the timers it runs with no editor open.
TEST_F (EditorEdits, AHiddenEditorRunsNoTimer)
{
    const auto* module = insideTheModule();
    ASSERT_NE (module, nullptr);
    const auto timers = [module] { return runningTimersBesidesWindows (module); };
    const auto without = timers();

    ASSERT_TRUE (openEditorOnScreen());
    const auto shown = timers();
    for (const auto* name : { "OutFilterRow", "PendingUpdates", "TopPanel", "DragAwareTooltipWindow", "juce::Desktop" })
        EXPECT_NE (std::find (shown.begin(), shown.end(), name), shown.end()) << name << " runs on screen";

    // The editor's own window (the innermost one of its size), and the one
    // the host gave it.
    std::vector<unsigned long> ofEditorSize;
    for (auto w : window.parent.descendants())
        if (window.parent.sizeOf (w) == std::make_pair (1220, 636) && window.parent.isViewable (w))
            ofEditorSize.push_back (w);
    const auto innermost = std::find_if (ofEditorSize.begin(), ofEditorSize.end(), [&] (auto w)
    {
        return std::none_of (ofEditorSize.begin(), ofEditorSize.end(), [&] (auto other) { return window.parent.parentOf (other) == w; });
    });
    ASSERT_NE (innermost, ofEditorSize.end());
    const auto given = window.parent.parentOf (*innermost);
    ASSERT_NE (given, window.parent.id());

    for (const auto hidden : { given, window.parent.id() })
    {
        SCOPED_TRACE (hidden == given ? "the window given to the editor" : "the host's top-level window");
        window.parent.unmap (hidden);
        EXPECT_TRUE (waitUntil ([&] { return timers() == without; })) << timers().size() << " timers";
        window.parent.map (hidden);
        EXPECT_TRUE (waitUntil ([&] { return timers() == shown; }));
    }

    closeEditor();
    EXPECT_TRUE (waitUntil ([&] { return timers() == without; }));
}
