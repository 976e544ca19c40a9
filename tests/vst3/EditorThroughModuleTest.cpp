// The editor of the built Tavo.vst3 as JUCE's VST3 hosting shows it: in a
// real window (a plain X11 top-level window holding the host's component),
// with the settings file in a temporary HOME.
#include "MessagePump.h"
#include "StateChunkText.h"
#include "TemporaryHome.h"
#include "Vst3Host.h"
#include "X11Parent.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>

using namespace tavo::test;

namespace
{
// The module opens its editor at 1.3 until it stores another scale.
const auto* const home = ::testing::AddGlobalTestEnvironment (new TemporaryHome (TemporaryHome::scaleOf1Point3()));

juce::Point<int> expectedOpeningSize()
{
    const auto [w, h] = TemporaryHome::editorOpeningSize();
    return { w, h };
}

bool waitUntil (const std::function<bool()>& condition, int milliseconds = 3000)
{
    for (int waited = 0; waited < milliseconds; waited += 10)
    {
        if (condition())
            return true;
        pumpMessages (10);
    }
    return condition();
}

// The host's window: a JUCE component inside a plain X11 top-level window.
struct HostWindow
{
    HostWindow()
    {
        if (! parent.isOpen())
            return;

        content.setBounds (0, 0, 2600, 1400);
        content.addToDesktop (0, reinterpret_cast<void*> (parent.id()));
        content.setVisible (true);
        pumpMessages (100);
    }

    ~HostWindow() { content.removeFromDesktop(); }

    // Some X window below the host's has this size (the plug-in's own).
    bool showsWindowOfSize (juce::Point<int> size) const
    {
        for (auto w : parent.descendants())
            if (parent.sizeOf (w) == std::make_pair (size.x, size.y) && parent.isViewable (w))
                return true;
        return false;
    }

    X11Parent parent { 2600, 1400 };
    juce::Component content;
};

class Vst3Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (window.parent.isOpen()) << "no X display";
        juce::String error;
        plugin = loadBuiltVst3 (48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    void TearDown() override
    {
        closeEditor();
        plugin.reset();
    }

    juce::AudioProcessorEditor& openEditor()
    {
        editor.reset (plugin->createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        window.content.addAndMakeVisible (*editor);
        return *editor;
    }

    // The editor at scale 1, mapped in the host's window and settled.
    bool openEditorOnScreen()
    {
        openEditor().setSize (1220, 636);
        const auto shown = waitUntil ([&] { return window.showsWindowOfSize ({ 1220, 636 }); });
        pumpMessages (300);
        return shown;
    }

    // A left click with the X server's pointer at a point of the host's window.
    void click (int x, int y)
    {
        window.parent.movePointerTo (x, y);
        pumpMessages (50);
        hand.press();
        pumpMessages (50);
        hand.release();
    }

    void closeEditor()
    {
        if (editor != nullptr)
            window.content.removeChildComponent (editor.get());
        editor.reset();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    HostWindow window;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    XTestPointer hand;
};
} // namespace

TEST_F (Vst3Editor, OpensAtTheStoredSizeResizesWithinItsLimitsAndClosesTwentyTimes)
{
    const auto windowsBefore = window.parent.descendants().size();

    // What the host asks for, round by round; the editor keeps its ratio
    // within 915 x 477 .. 2440 x 1272.
    const juce::Point<int> asked[] { { 3000, 3000 }, { 400, 200 }, { 1830, 954 }, { 1500, 1400 }, { 2200, 700 } };

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE ("opening " + std::to_string (round + 1));
        const auto expected = expectedOpeningSize();
        auto& e = openEditor();

        EXPECT_TRUE (waitUntil ([&] { return window.showsWindowOfSize (expected); })) << expected.toString();
        EXPECT_EQ (juce::Point<int> (e.getWidth(), e.getHeight()), expected);

        const auto want = asked[round % 5];
        e.setSize (want.x, want.y);
        pumpMessages (50);
        const juce::Point<int> got { e.getWidth(), e.getHeight() };
        EXPECT_GE (got.x, 915);
        EXPECT_LE (got.x, 2440);
        EXPECT_GE (got.y, 477);
        EXPECT_LE (got.y, 1272);
        EXPECT_NEAR ((double) got.x * 636.0 / 1220.0, got.y, 1.0) << got.toString();
        EXPECT_TRUE (waitUntil ([&] { return window.showsWindowOfSize (got); })) << got.toString();

        // The next opening starts from the size the window had.
        EXPECT_NEAR (expectedOpeningSize().x, got.x, 1);

        closeEditor();
        EXPECT_TRUE (waitUntil ([&] { return window.parent.descendants().size() == windowsBefore; }));
    }
}

namespace
{
// What the host hears from the editor: value changes and gesture brackets,
// by hosted parameter, in order.
struct HostEars : public juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        char kind; // 'v' value, 'b' gesture begins, 'e' gesture ends
        int index;
        float value;
    };

    void parameterValueChanged (int index, float value) override { events.push_back ({ 'v', index, value }); }
    void parameterGestureChanged (int index, bool starting) override { events.push_back ({ starting ? 'b' : 'e', index, 0.0f }); }

    std::vector<Event> of (const juce::AudioProcessorParameter& p) const
    {
        std::vector<Event> result;
        for (auto& e : events)
            if (e.index == p.getParameterIndex())
                result.push_back (e);
        return result;
    }

    std::vector<Event> events;
};
} // namespace

// The user's hand on the X server's pointer, in the module's editor on screen.
TEST_F (Vst3Editor, ARealPointerDragsChannelAsBellAndSwitchesThePowerOff)
{
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";
    ASSERT_TRUE (openEditorOnScreen());

    const char* ids[] { "outMidFA", "outMidGA", "outMidFB", "outMidGB", "bypass" };
    std::map<juce::String, juce::AudioProcessorParameter*> p;
    HostEars ears;
    for (auto* id : ids)
    {
        p[id] = findHostedParameter (*plugin, id);
        ASSERT_NE (p[id], nullptr) << id;
        p[id]->addListener (&ears);
    }
    const auto startFreq = p["outMidFA"]->getValue();
    ASSERT_FLOAT_EQ (p["outMidGA"]->getValue(), 0.5f); // 0 dB

    // The bell of the opened editor: 632 Hz (mid-axis) at 0 dB, in the plot
    // of the row below the top bar. Dragged 150 px right and 80 px up.
    const int bellX = 58 + 10 + 942 / 2, bellY = 58 + 260;
    auto& screen = window.parent;
    screen.movePointerTo (bellX - 5, bellY);
    pumpMessages (50);
    screen.movePointerTo (bellX, bellY);
    pumpMessages (50);
    hand.press();
    pumpMessages (50);
    for (int step = 1; step <= 10; ++step)
    {
        screen.movePointerTo (bellX + 15 * step, bellY - 8 * step);
        pumpMessages (30);
    }
    hand.release();
    pumpMessages (200);

    // Frequency up by 150 / 942 of three decades, gain up by 80 / 260 of 15 dB;
    // channel B follows while the channels are linked. A plot drag makes no
    // gesture.
    const auto freqA = p["outMidFA"]->getValue(), gainA = p["outMidGA"]->getValue();
    EXPECT_GT (freqA, startFreq + 0.05f);
    EXPECT_NEAR (p["outMidGA"]->getCurrentValueAsText().getFloatValue(), 80.0f / 260.0f * 15.0f, 0.3f);
    EXPECT_FLOAT_EQ (p["outMidFB"]->getValue(), freqA);
    EXPECT_FLOAT_EQ (p["outMidGB"]->getValue(), gainA);
    for (auto* id : { "outMidFA", "outMidGA", "outMidFB", "outMidGB" })
    {
        const auto heard = ears.of (*p[id]);
        EXPECT_GE (heard.size(), 2u) << id << " moved in steps";
        EXPECT_TRUE (std::all_of (heard.begin(), heard.end(), [] (auto& ev) { return ev.kind == 'v'; })) << id;
    }

    // The power button, lit: one click switches the plug-in off in one gesture.
    ASSERT_EQ (p["bypass"]->getValue(), 0.0f);
    click (1103 + 14, 20 + 5 + 14);
    pumpMessages (200);

    EXPECT_EQ (p["bypass"]->getValue(), 1.0f);
    const auto heard = ears.of (*p["bypass"]);
    ASSERT_EQ (heard.size(), 3u);
    EXPECT_EQ (heard[0].kind, 'b');
    EXPECT_EQ (heard[1].kind, 'v');
    EXPECT_EQ (heard[1].value, 1.0f);
    EXPECT_EQ (heard[2].kind, 'e');

    for (auto* id : ids)
        p[id]->removeListener (&ears);
}

TEST_F (Vst3Editor, ClosingWithAMenuOpenTakesTheMenuAlong)
{
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";
    ASSERT_TRUE (openEditorOnScreen());

    const auto before = window.parent.otherTopLevelWindows().size();
    click (1134 + 14, 20 + 5 + 14); // the help menu button
    ASSERT_TRUE (waitUntil ([&] { return window.parent.otherTopLevelWindows().size() == before + 1; })) << "no menu";

    closeEditor();
    EXPECT_TRUE (waitUntil ([&] { return window.parent.otherTopLevelWindows().size() == before; }));
    pumpMessages (300);
}

namespace
{
// What a host learns of changes that are not parameter changes: it saves a
// project it believes modified.
struct DirtyFlagEars : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++marked;
    }

    int marked = 0;
};

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return componentState (block);
}
} // namespace

TEST_F (Vst3Editor, SteppingToAnotherPresetTellsTheHostTheProjectChanged)
{
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";
    ASSERT_TRUE (openEditorOnScreen());

    DirtyFlagEars ears;
    plugin->addListener (&ears);
    const auto chunkBefore = stateOf (*plugin);
    pumpMessages (300);
    ASSERT_EQ (ears.marked, 0) << "nothing changed yet";

    // The top bar's ">" selects slot 1: only the current slot changes.
    click (87 + 14, 20 + 5 + 14);

    EXPECT_TRUE (waitUntil ([&] { return ears.marked > 0; }));
    EXPECT_NE (stateOf (*plugin), chunkBefore) << "the saved slot number moved";
    plugin->removeListener (&ears);
}

// A project whose chunk names no slot (a number past any slot) opens at Init;
// the top bar's ">" then selects slot 1, free here, and keeps the sound.
TEST_F (Vst3Editor, SteppingOnFromAProjectWhoseSlotNumberNamesNoSlot)
{
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";

    auto chunk = makeChunk (R"(<TavoState><PARAM id="mix" value="0.25"/><PresetBank currentSlot="2147483647">)"
                            R"(<Slot index="5" name="Five"><TavoState><PARAM id="mix" value="0.75"/></TavoState></Slot>)"
                            R"(</PresetBank></TavoState>)");
    chunk.append (expectedTrailer().getData(), expectedTrailer().getSize());
    const auto hostState = hostStateFor (chunk);
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());

    auto* mix = findHostedParameter (*plugin, "mix");
    ASSERT_NE (mix, nullptr);
    ASSERT_FLOAT_EQ (mix->getValue(), 0.25f);

    ASSERT_TRUE (openEditorOnScreen());
    click (87 + 14, 20 + 5 + 14); // ">"

    const auto savedText = [&]
    {
        const auto state = stateOf (*plugin);
        return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 8);
    };

    EXPECT_TRUE (waitUntil ([&] { return savedText().contains (R"(<PresetBank currentSlot="1"><Slot index="5" name="Five">)"); }))
        << savedText();
    EXPECT_FLOAT_EQ (mix->getValue(), 0.25f) << "slot 1 is free: only selected";
}
