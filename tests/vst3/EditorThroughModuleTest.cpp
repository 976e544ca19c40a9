// The editor of the built Tavo.vst3 as JUCE's VST3 hosting shows it: in a
// real window (a plain X11 top-level window holding the host's component),
// with the settings file in a temporary HOME.
#include "MessagePump.h"
#include "TemporaryHome.h"
#include "Vst3Host.h"
#include "X11Parent.h"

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

TEST_F (Vst3Editor, ClosingWithAMenuOpenTakesTheMenuAlong)
{
    auto& e = openEditor();
    e.setSize (1220, 636);
    ASSERT_TRUE (waitUntil ([&] { return window.showsWindowOfSize ({ 1220, 636 }); }));
    pumpMessages (300);

    const auto before = window.parent.otherTopLevelWindows().size();
    auto& hand = window.parent;
    hand.movePointerTo (1134 + 14, 20 + 5 + 14); // the help menu button
    pumpMessages (50);
    ASSERT_TRUE (hand.pressButton (1)) << "no XTEST extension";
    pumpMessages (50);
    hand.releaseButton (1);
    ASSERT_TRUE (waitUntil ([&] { return window.parent.otherTopLevelWindows().size() == before + 1; })) << "no menu";

    closeEditor();
    EXPECT_TRUE (waitUntil ([&] { return window.parent.otherTopLevelWindows().size() == before; }));
    pumpMessages (300);
}
