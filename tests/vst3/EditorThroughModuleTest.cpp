// The editor of the built Tavo.vst3 as JUCE's VST3 hosting shows it: in a
// real window (a plain X11 top-level window holding the host's component),
// with the settings file in a temporary HOME.
#include "MessagePump.h"
#include "StateChunkText.h"
#include "TemporaryHome.h"
#include "Vst3EditorFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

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

    // Frequency up by 150 / 942 of three decades, gain up by 80 / 260 of 15 dB;
    // channel B follows while the channels are linked. Each value the drag
    // moves is one gesture, from the press to the release.
    const auto gainDb = [&] { return p["outMidGA"]->getCurrentValueAsText().getFloatValue(); };
    const auto dragEnded = [&] {
        for (auto* id : { "outMidFA", "outMidGA", "outMidFB", "outMidGB" })
            if (const auto heard = ears.of (*p[id]); heard.empty() || heard.back().kind != 'e')
                return false;
        return true;
    };
    EXPECT_TRUE (waitUntil ([&] { return std::abs (gainDb() - 80.0f / 260.0f * 15.0f) < 0.3f && dragEnded(); })) << gainDb();
    pumpMessages (200);
    const auto freqA = p["outMidFA"]->getValue(), gainA = p["outMidGA"]->getValue();
    EXPECT_GT (freqA, startFreq + 0.05f);
    EXPECT_NEAR (gainDb(), 80.0f / 260.0f * 15.0f, 0.3f);
    EXPECT_FLOAT_EQ (p["outMidFB"]->getValue(), freqA);
    EXPECT_FLOAT_EQ (p["outMidGB"]->getValue(), gainA);
    for (auto* id : { "outMidFA", "outMidGA", "outMidFB", "outMidGB" })
    {
        const auto heard = ears.of (*p[id]);
        ASSERT_GE (heard.size(), 4u) << id << " moved in steps";
        EXPECT_EQ (heard.front().kind, 'b') << id;
        EXPECT_EQ (heard.back().kind, 'e') << id;
        EXPECT_TRUE (std::all_of (heard.begin() + 1, heard.end() - 1, [] (auto& ev) { return ev.kind == 'v'; })) << id;
    }

    // The power button, lit: one click switches the plug-in off in one gesture.
    ASSERT_EQ (p["bypass"]->getValue(), 0.0f);
    click (1103 + 14, 20 + 5 + 14);
    EXPECT_TRUE (waitUntil ([&] { return ears.of (*p["bypass"]).size() >= 3; })) << "no whole gesture";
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

namespace
{
// A host's audio thread: noise in 512-sample blocks through every plug-in,
// at about the pace of real time.
class AudioRunning
{
public:
    explicit AudioRunning (std::vector<juce::AudioPluginInstance*> toRun) : plugins (std::move (toRun))
    {
        for (auto* p : plugins)
            p->prepareToPlay (48000.0, 512);

        thread = std::thread ([this] { run(); });
    }

    ~AudioRunning()
    {
        stop = true;
        thread.join();

        for (auto* p : plugins)
            p->releaseResources();
    }

private:
    void run()
    {
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (! stop)
        {
            for (auto* p : plugins)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, random.nextFloat() - 0.5f);

                p->processBlock (buffer, midi);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    std::vector<juce::AudioPluginInstance*> plugins;
    std::atomic<bool> stop { false };
    std::thread thread;
};
} // namespace

// JUCE's hosting hands every open view the same run loop, as several hosts
// do: closing one of two editors must leave the other one running.
TEST_F (Vst3Editor, ClosingOneOfTwoEditorsLeavesTheOtherRunning)
{
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";

    for (const bool closeTheFirst : { true, false })
    {
        SCOPED_TRACE (closeTheFirst ? "the first editor closed" : "the second editor closed");

        juce::String error;
        auto second = loadBuiltVst3 (48000.0, 512, error);
        ASSERT_NE (second, nullptr) << error;

        // The first editor at the top of the host's window, the second below it.
        ASSERT_TRUE (openEditorOnScreen());
        std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second->createEditorIfNeeded());
        ASSERT_NE (secondEditor, nullptr);
        window.content.addAndMakeVisible (*secondEditor);
        secondEditor->setBounds (0, 640, 1220, 636);
        const auto editorsShown = [&]
        {
            const auto all = window.parent.descendants();
            return std::count_if (all.begin(), all.end(), [&] (auto w)
            {
                return window.parent.sizeOf (w) == std::make_pair (1220, 636) && window.parent.isViewable (w);
            });
        };
        ASSERT_TRUE (waitUntil ([&] { return editorsShown() >= 2; }));
        pumpMessages (300);

        AudioRunning audio ({ plugin.get(), second.get() });
        pumpMessages (300);

        auto& survivor = closeTheFirst ? *second : *plugin;
        const auto top = closeTheFirst ? 640 : 0;

        if (closeTheFirst)
        {
            closeEditor();
        }
        else
        {
            window.content.removeChildComponent (secondEditor.get());
            secondEditor.reset();
        }

        pumpMessages (300);

        // Its spectra keep moving: the plot is drawn anew.
        const auto plot = [&] { return window.parent.capture (100, top + 58 + 60, 800, 300); };
        auto last = plot();
        ASSERT_FALSE (last.empty());
        EXPECT_TRUE (waitUntil ([&]
        {
            auto now = plot();
            const auto changed = now != last;
            last = std::move (now);
            return changed;
        })) << "no repaint";

        // And it takes clicks: ">" selects the next slot, which the host hears of.
        DirtyFlagEars ears;
        survivor.addListener (&ears);
        pumpMessages (300);
        ASSERT_EQ (ears.marked, 0) << "nothing changed yet";
        click (87 + 14, top + 20 + 5 + 14);
        EXPECT_TRUE (waitUntil ([&] { return ears.marked > 0; })) << "the click had no effect";
        survivor.removeListener (&ears);

        if (closeTheFirst)
        {
            window.content.removeChildComponent (secondEditor.get());
            secondEditor.reset();
        }
        else
        {
            closeEditor();
        }

        pumpMessages (200);
    }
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
