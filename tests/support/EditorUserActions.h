#pragma once

// The user's actions on the module's editor, done with the X server's pointer
// in a host's window, and what the host must hear of each: for every
// parameter the action moves, its change gestures (begin, the values, end)
// and nothing outside them. Shared by the CLAP and VST3 module tests, which
// drive the same editor through their own hosts.
#include "StateChunks.h"
#include "X11Parent.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavo::test::userActions
{
// One event the host heard: 'b' a gesture begins, 'v' a value, 'e' it ends.
struct Heard
{
    char kind;
    juce::String id;
};

// The state each action starts from: both channels alike, away from their
// defaults (filter mode X, delta 1), L/R and the mix at 0.8, so that the
// editor shows them linked.
inline ParameterValues linkedState()
{
    auto values = states::bEqualToA;
    values.push_back ({ "msMode", 0.0f });
    values.push_back ({ "mix", 0.8f });
    return values;
}

// What the host then does for the actions that want B apart from A: a value
// of its own for B's bell gain, which ends the link.
inline const std::pair<const char*, float> bApart { "outMidGB", -5.0f };

// The user's hand over an editor whose design surface (1220 x 636) lies at
// the top left corner of the host's window `screen` at `scale`. `wait` runs
// the host's loop for a while.
class EditorHand
{
public:
    EditorHand (X11Parent& s, XTestPointer& p, float sc, std::function<void (int)> w)
        : screen (s), pointer (p), scale (sc), wait (std::move (w)) {}

    void moveTo (juce::Point<float> design)
    {
        screen.movePointerTo (juce::roundToInt (design.x * scale), juce::roundToInt (design.y * scale));
        wait (30);
    }

    void click (juce::Point<float> design, int button = 1)
    {
        moveTo (design + juce::Point<float> (-3.0f, 0.0f));
        moveTo (design);
        press (button);
        release (button);
    }

    // Both clicks at one spot, well within the double-click time.
    void doubleClick (juce::Point<float> design)
    {
        click (design);
        press (1);
        release (1);
    }

    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 8)
    {
        moveTo (from + juce::Point<float> (-3.0f, 0.0f));
        moveTo (from);
        press (1);

        for (int step = 1; step <= steps; ++step)
            moveTo (from + (to - from) * ((float) step / (float) steps));

        release (1);
    }

    // A right click there, then a click on the first item of the menu that
    // opens; false when no menu opened.
    bool chooseFirstMenuItem (juce::Point<float> design)
    {
        const auto before = screen.otherTopLevelWindows();
        click (design, 3);

        for (int waited = 0; waited < 3000; waited += 20)
        {
            for (auto w : screen.otherTopLevelWindows())
            {
                if (std::find (before.begin(), before.end(), w) != before.end())
                    continue;

                // The first item lies just below the menu's top edge.
                const auto menu = screen.screenBoundsOf (w), origin = screen.screenBoundsOf (screen.id());
                if (menu.size() != 4 || origin.size() != 4)
                    return false;

                wait (200);
                screen.movePointerTo (menu[0] - origin[0] + menu[2] / 2, menu[1] - origin[1] + 12);
                wait (100);
                press (1);
                release (1);
                return true;
            }

            wait (20);
        }

        return false;
    }

private:
    void press (int button)
    {
        pointer.press (button);
        wait (40);
    }

    void release (int button)
    {
        pointer.release (button);
        wait (40);
    }

    X11Parent& screen;
    XTestPointer& pointer;
    float scale;
    std::function<void (int)> wait;
};

// Points of the design surface: the row starts 58 units down. Its plot's
// band runs from 20 Hz to 20 kHz over 942 units from 68 in, and from +15 dB
// to -15 dB over its 520 units (a point within a unit of the plot's own map).
inline juce::Point<float> inPlot (float hz, float db)
{
    return { 68.0f + 942.0f * std::log10 (hz / 20.0f) / 3.0f, 58.0f + 260.0f - db / 15.0f * 260.0f };
}

inline juce::Point<float> inRow (float x, float y) { return { x, 58.0f + y }; }

inline const juce::Point<float> undoButton { 595.0f, 39.0f };

struct Action
{
    const char* what;
    bool wantsBApart;
    std::function<void (EditorHand&)> perform;
    // The parameters it moves, each with the number of gestures the host
    // hears (a press of the mix knob is one, moved or not); only the last
    // carries values. Nothing else is heard.
    std::vector<std::pair<const char*, int>> gestures;
};

// Each action on the editor that writes parameters, from linkedState()
// (with bApart where it says so).
inline std::vector<Action> actions()
{
    const auto bell = inPlot (2500.0f, 6.0f);
    const std::vector<std::pair<const char*, int>> bellOfBoth { { "outMidFA", 1 }, { "outMidGA", 1 }, { "outMidQA", 1 },
                                                                { "outMidFB", 1 }, { "outMidGB", 1 }, { "outMidQB", 1 } };
    // A reset moves what linkedState() (and bApart) hold away from the defaults.
    static const std::vector<std::string> resetIds = []
    {
        std::vector<std::string> names;
        for (const auto* channel : { "A", "B" })
            for (const auto* stem : { "outHp", "outMidF", "outMidG", "outMidQ", "outBassTiltG", "outEqModeX" })
                names.push_back (std::string (stem) + channel);
        return names;
    }();

    std::vector<std::pair<const char*, int>> resetOfBoth, resetOfB;

    for (const auto& id : resetIds)
    {
        resetOfBoth.push_back ({ id.c_str(), 1 });
        if (id.back() == 'B')
            resetOfB.push_back ({ id.c_str(), 1 });
    }

    return {
        { "a drag of the bell, which B follows", false,
          [=] (EditorHand& hand) { hand.drag (bell, bell + juce::Point<float> (90.0f, -40.0f)); },
          { { "outMidFA", 1 }, { "outMidGA", 1 }, { "outMidFB", 1 }, { "outMidGB", 1 } } },
        { "a double-click on empty plot, which resets the bell", false,
          [] (EditorHand& hand) { hand.doubleClick (inPlot (15000.0f, -10.0f)); }, bellOfBoth },
        { "a click on A's delta button", false,
          [] (EditorHand& hand) { hand.click (inRow (1095.0f, 38.0f)); }, { { "outDeltaA", 1 }, { "outDeltaB", 1 } } },
        { "a click on A's filter mode button", false,
          [] (EditorHand& hand) { hand.click (inRow (1095.0f, 88.0f)); }, { { "outEqModeXA", 1 }, { "outEqModeXB", 1 } } },
        { "a double-click on Link, which resets both channels", false,
          [] (EditorHand& hand) { hand.doubleClick (inRow (1095.0f, 193.0f)); }, resetOfBoth },
        { "a double-click on the mix knob, which resets it", false,
          [] (EditorHand& hand) { hand.doubleClick (inRow (1095.0f, 260.0f)); }, { { "mix", 3 } } },
        { "a click on Link, which copies A onto B", true,
          [] (EditorHand& hand) { hand.click (inRow (1095.0f, 193.0f)); }, { { "outMidGB", 1 } } },
        { "the menu's copy of A onto B", true,
          [] (EditorHand& hand) { EXPECT_TRUE (hand.chooseFirstMenuItem (inPlot (15000.0f, -10.0f))) << "no menu"; },
          { { "outMidGB", 1 } } },
        { "a double-click on B's tab, which resets B", true,
          [] (EditorHand& hand) { hand.doubleClick (inRow (29.0f, 390.0f)); }, resetOfB },
    };
}

// The events heard are the action's gestures: for each parameter it moves
// the gestures it names, each a begin, values (in the last only) and an
// end, in that order; no value outside them and no other parameter.
inline ::testing::AssertionResult heardAsGestures (const std::vector<Heard>& heard, const Action& action)
{
    std::map<juce::String, std::vector<char>> byId;

    for (const auto& h : heard)
        byId[h.id].push_back (h.kind);

    for (const auto& [id, kinds] : byId)
    {
        const auto expected = std::find_if (action.gestures.begin(), action.gestures.end(),
                                            [&] (auto& g) { return id == g.first; });

        if (expected == action.gestures.end())
            return ::testing::AssertionFailure() << id << " heard, which the action does not move";

        std::string wanted;
        for (int g = 1; g < expected->second; ++g)
            wanted += "be";

        const std::string got (kinds.begin(), kinds.end());
        const auto values = got.size() - wanted.size() - 2;

        if (got.size() < wanted.size() + 3 || got.compare (0, wanted.size(), wanted) != 0
            || got.substr (wanted.size()) != "b" + std::string (values, 'v') + "e")
            return ::testing::AssertionFailure() << id << " heard \"" << got << "\"";
    }

    for (const auto& [id, count] : action.gestures)
        if (byId.find (id) == byId.end())
            return ::testing::AssertionFailure() << id << " not heard";

    return ::testing::AssertionSuccess();
}
} // namespace tavo::test::userActions
