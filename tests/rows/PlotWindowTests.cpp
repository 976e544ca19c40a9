// The row in a real window on the X display: its right-click menu as JUCE
// shows it, and a drag with the X server's own pointer. These take the
// keyboard focus and move the pointer: they run alone.
#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "XTestPointer.h"
#include "editor/DragAwareTooltipWindow.h"
#include "engine/TavoAudioProcessor.h"
#include "rows/PlotGeometry.h"

#include <cmath>

using namespace tavo::test;

namespace
{
const juce::Rectangle<int> plot { 58, 0, 962, 520 };

class RowOnScreen : public WithTavoLookAndFeel
{
protected:
    RowOnScreen()
    {
        window.setName ("tavo-test-window");
        window.setBounds (60, 60, 1220, 520);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        openRow();
        // A menu stays open only while a window of the process has the focus.
        window.toFront (true);
        pumpMessages (200);
    }

    ~RowOnScreen() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
        row.reset();
        juce::ModifierKeys::currentModifiers = {};
        window.removeFromDesktop();
        pumpMessages (20);
    }

    void openRow()
    {
        row = makeRow (processor.apvts);
        row->setBounds (window.getLocalBounds());
        window.addAndMakeVisible (*row);
        pumpMessages (20);
    }

    float get (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // A host's write, and the row's pass over it.
    void set (const juce::String& id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
        pumpMessages (10);
        row->pendingChanges.deliverNow();
    }

    void rightClick (juce::Point<float> at)
    {
        row->mouseDown (mouseEventFor (*row, at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        for (int i = 0; i < 100 && menuItemHandlers().empty(); ++i)
            pumpMessages (10);
    }

    struct Item
    {
        juce::String text;
        bool ticked;
    };

    static std::vector<Item> openItems()
    {
        std::vector<Item> items;
        for (auto* handler : menuItemHandlers())
            items.push_back ({ handler->getTitle(), handler->getCurrentState().isChecked() });
        return items;
    }

    static bool pick (const juce::String& text)
    {
        for (auto* handler : menuItemHandlers())
            if (handler->getTitle() == text)
            {
                const bool pressed = handler->getActions().invoke (juce::AccessibilityActionType::press);
                pumpMessages (100);
                return pressed;
            }
        return false;
    }

    TavoAudioProcessor processor;
    juce::Component window;
    std::unique_ptr<OutFilterRow> row;
};
} // namespace

TEST_F (RowOnScreen, TheMenuNamesTheChannelsAndTicksTheShownSpectra)
{
    struct Case
    {
        bool ms, in, out;
        const char* copyAB;
        const char* copyBA;
        const char* ticked;
    };

    const Case cases[] {
        { false, true, true, "Copy Ch L ==> Ch R", "Copy Ch R ==> Ch L", "display both" },
        { false, true, false, "Copy Ch L ==> Ch R", "Copy Ch R ==> Ch L", "display input" },
        { true, false, true, "Copy Ch M ==> Ch S", "Copy Ch S ==> Ch M", "display output" },
        { true, false, false, "Copy Ch M ==> Ch S", "Copy Ch S ==> Ch M", "display off" },
    };

    row->setAnalysers (&processor.inputAnalyser, &processor.outputAnalyser);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.ticked);
        set ("msMode", c.ms ? 1.0f : 0.0f);
        row->setShowInSpec (c.in);
        row->setShowOutSpec (c.out);
        row->dragHandle = 3;

        rightClick ({ 400.0f, 300.0f });
        const auto items = openItems();
        EXPECT_EQ (row->dragHandle, 3) << "a right press leaves the drag alone";

        ASSERT_EQ (items.size(), 6u);
        const char* texts[] { c.copyAB, c.copyBA, "display input", "display output", "display both", "display off" };
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].text, texts[i]);
            EXPECT_EQ (items[i].ticked, juce::String (texts[i]) == c.ticked) << texts[i];
        }

        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
    }
}

TEST_F (RowOnScreen, ChosenItemsCopyAndChooseTheDisplay)
{
    std::vector<std::pair<bool, bool>> chosen;
    row->onDisplayModeChanged = [&] (bool in, bool out) { chosen.push_back ({ in, out }); };

    set ("msMode", 1.0f); // unlinked
    set ("outMidGB", -7.0f);
    const auto undoBefore = processor.undoStack.size();

    rightClick ({ 400.0f, 300.0f });
    ASSERT_TRUE (pick ("Copy Ch S ==> Ch M"));
    EXPECT_EQ (get ("outMidGA"), -7.0f);

    rightClick ({ 400.0f, 300.0f });
    ASSERT_TRUE (pick ("display output"));
    EXPECT_EQ (chosen, (std::vector<std::pair<bool, bool>> { { false, true } }));

    // A menu dismissed without a choice does nothing.
    rightClick ({ 400.0f, 300.0f });
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (100);
    EXPECT_EQ (chosen.size(), 1u);
    EXPECT_EQ (processor.undoStack.size() - undoBefore, 1u) << "the copy's one record";
}

TEST_F (RowOnScreen, AMenuAnsweredAfterTheRowIsGoneDoesNothing)
{
    set ("outMidGA", 4.0f);
    set ("msMode", 1.0f);
    set ("outMidGB", -2.0f);

    rightClick ({ 400.0f, 300.0f });
    ASSERT_EQ (openItems().size(), 6u);
    row.reset();
    pumpMessages (20);

    ASSERT_TRUE (pick ("Copy Ch M ==> Ch S"));
    EXPECT_EQ (get ("outMidGB"), -2.0f);
}

// The user's own gesture: the pointer pressed on the bell of a row on screen,
// dragged and released, through the X server and JUCE's event dispatch.
TEST_F (RowOnScreen, DraggingTheBellWithTheRealPointer)
{
    XTestPointer pointer;
    ASSERT_TRUE (pointer.isAvailable()) << "the XTest extension is needed";

    DragAwareTooltipWindow tooltips (&window);
    const auto undoBefore = processor.undoStack.size();

    const auto startFreq = get ("outMidFA"), startGain = get ("outMidGA");
    const juce::Point<int> bell ((int) frequencyToX (startFreq, plot), (int) gainDbToY (startGain, plot));
    const juce::Point<int> travel (123, -91);
    const auto onScreen = [this] (juce::Point<int> p) { return window.localPointToGlobal (p); };

    pointer.moveTo (onScreen (bell).x, onScreen (bell).y);
    pumpMessages (200);
    pointer.press();
    pumpMessages (100);
    EXPECT_TRUE (row->isDragging());

    for (int step = 1; step <= 10; ++step)
    {
        const auto p = onScreen (bell + travel * step / 10);
        pointer.moveTo (p.x, p.y);
        pumpMessages (30);
    }

    // Held still, the drag tooltip shows the handle's live values.
    pumpMessages (1500);
    const auto expectedFreq = xToFrequency ((int) std::lround (frequencyToX (startFreq, plot) + (float) travel.x), plot);
    const auto expectedGain = yToGainDb ((int) std::lround (gainDbToY (startGain, plot) + (float) travel.y), plot);
    const auto liveText = "Freq: " + formatFrequency (get ("outMidFA")) + "    Gain: " + formatGainDb (get ("outMidGA"))
                        + "    Q: " + formatQValue (get ("outMidQA"));
    EXPECT_TRUE (tooltips.isVisible());
    EXPECT_EQ (row->getDragTooltip(), liveText);
    EXPECT_EQ (recordPaint (tooltips).glyphText(), liveText.removeCharacters (" "));

    pointer.release();
    pumpMessages (100);
    EXPECT_FALSE (row->isDragging());

    const auto* freq = processor.apvts.getParameter ("outMidFA");
    EXPECT_NEAR (freq->convertTo0to1 (get ("outMidFA")), freq->convertTo0to1 (expectedFreq), 1.0e-5f);
    EXPECT_NEAR (get ("outMidGA"), expectedGain, 1.0e-4f);
    EXPECT_NE (get ("outMidGA"), startGain);
    ASSERT_EQ (processor.undoStack.size() - undoBefore, 1u) << "a plot drag makes one undo record";
    processor.undo();
    EXPECT_EQ (get ("outMidFA"), startFreq);
    EXPECT_EQ (get ("outMidGA"), startGain);
}

// The pointer moved along one axis only: the values of the other axis stay
// exactly where the press found them (the tilt at its +12 dB soft limit, a
// bell off the pixel grid), and back on the press pixel everything is as it was.
TEST_F (RowOnScreen, ARealPointerMovedAlongOneAxisLeavesTheOtherAxisValuesExactly)
{
    XTestPointer pointer;
    ASSERT_TRUE (pointer.isAvailable()) << "the XTest extension is needed";

    struct Case
    {
        const char* what;
        bool xMode;
        const char* freq;
        const char* gain;
        float startFreq, startGain;
        juce::Point<int> travel;
    };

    const Case cases[] {
        { "bass tilt at +12 dB, sideways", true, "outBassTiltFA", "outBassTiltGA", 150.5f, 12.0f, { 90, 0 } },
        { "bell off the pixel grid, vertically", false, "outMidFA", "outMidGA", 593.8f, 7.77f, { 0, 75 } },
    };

    const auto onScreen = [this] (juce::Point<int> p) { return window.localPointToGlobal (p); };
    const auto moveTo = [&] (juce::Point<int> p)
    {
        const auto s = onScreen (p);
        pointer.moveTo (s.x, s.y);
        pumpMessages (30);
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set ("outEqModeXA", c.xMode ? 1.0f : 0.0f);
        set (c.freq, c.startFreq);
        set (c.gain, c.startGain);
        const float freq = get (c.freq), gain = get (c.gain);
        const juce::Point<int> handle ((int) frequencyToX (freq, plot), (int) gainDbToY (gain, plot));

        moveTo (handle);
        pumpMessages (100);
        pointer.press();
        pumpMessages (100);
        ASSERT_TRUE (row->isDragging());

        for (int step = 1; step <= 8; ++step)
            moveTo (handle + c.travel * step / 8);
        pumpMessages (100);

        if (c.travel.x != 0)
        {
            EXPECT_NE (get (c.freq), freq);
            EXPECT_EQ (get (c.gain), gain);
        }
        else
        {
            EXPECT_EQ (get (c.freq), freq);
            EXPECT_NE (get (c.gain), gain);
        }

        moveTo (handle);
        pumpMessages (100);
        EXPECT_EQ (get (c.freq), freq) << "back on the press pixel";
        EXPECT_EQ (get (c.gain), gain) << "back on the press pixel";

        pointer.release();
        pumpMessages (100);
        EXPECT_FALSE (row->isDragging());
    }
}
