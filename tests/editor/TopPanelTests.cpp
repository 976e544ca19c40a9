// The top bar on a real processor: the slot list and its "* " marker,
// preset navigation, the power switch, undo and redo and the option toggles.
#include "TopPanelFixture.h"
#include "editor/Settings.h"

using namespace tavo::test;

namespace
{
// Returns the normalised parameter value, between 0 and 1.
float gainOf (TavoAudioProcessor& p) { return p.apvts.getParameter ("outMidGA")->getValue(); }
} // namespace

TEST_F (PanelTest, ListsEverySlotByNumberAndName)
{
    // Slot 2 is saved with an empty name, so the list shows it as "(unnamed)"; never-saved slots
    // show "(empty)".
    fillSlots ({ { 1, "Warm" }, { 2, "" }, { 5, "My Bass Lead" } }, 0);

    const std::pair<int, const char*> items[] {
        { 1, "000  Init" }, { 2, "001  Warm" }, { 3, "002  (unnamed)" }, { 4, "003  (empty)" },
        { 6, "005  My Bass Lead" }, { 128, "127  (empty)" },
    };

    // Item IDs run from 1 to 128, each one the slot number plus one, and the text is a three-digit
    // slot number, two spaces, then the name.
    ASSERT_EQ (panel->presetBox.getNumItems(), 128);
    for (auto& [id, text] : items)
        EXPECT_EQ (panel->presetBox.getItemText (panel->presetBox.indexOfItemId (id)), text) << id;
    EXPECT_EQ (panel->presetBox.getSelectedId(), 1);
    EXPECT_EQ (panel->presetBox.getText(), "000  Init");
    EXPECT_FALSE (panel->presetBox.isTextEditable());
}

TEST_F (PanelTest, NavigatesByButtonsAndListAskingFirstWhenModified)
{
    enum class Do { previous, next, pick };
    struct Case
    {
        const char* what;
        int start;
        bool modified, performance;
        Do action;
        int picked;
        int slotAfter;
        bool prompt, parametersKept;
        int loads; // calls of onPresetLoaded
    };
    // Example: "> unmodified" starts at slot 3, ends at 4, changes the gain and loads once. Its
    // modified twin with performance off prompts, stays on 3 and keeps the gain.
    const Case cases[] {
        { "< at slot 0", 0, false, false, Do::previous, 0, 0, false, true, 0 },
        { "> at slot 127", 127, false, false, Do::next, 0, 127, false, true, 0 },
        { "> unmodified", 3, false, false, Do::next, 0, 4, false, false, 1 },
        { "> modified, performance off", 3, true, false, Do::next, 0, 3, true, true, 0 },
        { "> modified, performance on", 3, true, true, Do::next, 0, 4, false, false, 1 },
        { "> onto a free slot only selects it", 7, false, false, Do::next, 0, 8, false, true, 1 },
        { "list, unmodified", 3, false, false, Do::pick, 7, 7, false, false, 1 },
        { "list, modified, performance off", 3, true, false, Do::pick, 7, 3, true, true, 0 },
        { "list, modified, performance on", 3, true, true, Do::pick, 7, 7, false, false, 1 },
        { "list, the current slot again while modified", 3, true, false, Do::pick, 3, 3, false, false, 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts over from a fresh processor and panel, so no earlier slot, edit or
        // setting carries over.
        restart();
        fillSlots ({ { 3, "Three" }, { 4, "Four" }, { 7, "Seven" }, { 127, "Last" } }, c.start);

        int loads = 0;
        panel->onPresetLoaded = [&loads] { ++loads; };
        // Turning performance mode on first makes modified navigation load without prompting.
        if (c.performance)
            panel->perfButton.triggerClick();
        if (c.modified)
            editUntilMarked();
        settle();

        const auto gainBefore = gainOf (*processor);
        const auto markedText = panel->presetBox.getText();

        if (c.action == Do::previous)
            panel->prevButton.triggerClick();
        else if (c.action == Do::next)
            panel->nextButton.triggerClick();
        else
            panel->presetBox.setSelectedId (c.picked + 1);
        settle (150);

        auto* prompt = openAlerts().empty() ? nullptr : openAlerts().front();
        EXPECT_EQ (prompt != nullptr, c.prompt);
        EXPECT_EQ (processor->getCurrentSlot(), c.slotAfter);
        // Exact float comparison holds because, when nothing is loaded, the stored value stays
        // untouched.
        EXPECT_EQ (gainOf (*processor) == gainBefore, c.parametersKept);
        EXPECT_EQ (loads, c.loads);

        if (prompt != nullptr)
        {
            EXPECT_EQ (prompt->getName(), "Preset modified");
            EXPECT_EQ (panel->presetBox.getText(), markedText) << "the box keeps the current slot, marked";
            // While the prompt is open, ID 0 means no item is selected, and the box shows the
            // marked text instead.
            EXPECT_EQ (panel->presetBox.getSelectedId(), 0);
            // Closes the prompt with result 0, so the next case's restart runs with no modal
            // window left open.
            prompt->exitModalState (0);
            settle();
        }
    }
}

// A project whose chunk names no slot (a number past any slot) opens at
// Init, and the arrows step on from there: ">" selects slot 1 and keeps the
// sound, "<" stays.
TEST_F (PanelTest, StepsOnFromAProjectWhoseSlotNumberNamesNoSlot)
{
    // The largest int, the smallest int, and one past the last slot index, 127.
    for (const auto* number : { "2147483647", "-2147483648", "128" })
    {
        SCOPED_TRACE (number);
        restart();
        fillSlots ({ { 5, "Five" } }, 5);

        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        xml->getChildByName ("PresetBank")->setAttribute ("currentSlot", number);
        // The edited XML is written back into the same block before it is restored.
        juce::AudioProcessor::copyXmlToBinary (*xml, saved);

        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        settle (100);
        EXPECT_EQ (panel->presetBox.getText(), "000  Init");

        const auto gainBefore = gainOf (*processor);
        panel->prevButton.triggerClick();
        settle (100);
        EXPECT_EQ (processor->getCurrentSlot(), 0);

        panel->nextButton.triggerClick();
        settle (100);
        EXPECT_EQ (processor->getCurrentSlot(), 1);
        EXPECT_EQ (panel->presetBox.getText(), "001  (empty)");
        EXPECT_EQ (gainOf (*processor), gainBefore) << "slot 1 is free: only selected";
        EXPECT_EQ (processor->getSlotName (5), "Five");
    }
}

TEST_F (PanelTest, TheMarkerComesWithThePollAndGoesWithChangeMessages)
{
    fillSlots ({ { 3, "Three" }, { 4, "Four" } }, 3);
    // The panel polls every 250 ms, and the marker appears with that poll.
    EXPECT_EQ (panel->getTimerInterval(), 250);
    EXPECT_FALSE (markerShown());

    editUntilMarked();
    EXPECT_EQ (panel->presetBox.getText(), "* 003  Three");
    // While marked, the box shows the slot's text with a "* " prefix, and no item is selected.
    EXPECT_EQ (panel->presetBox.getSelectedId(), 0);

    // Without the poll, only the processor's change messages can take it away.
    auto* gain = processor->apvts.getParameter ("outMidGA");
    const std::pair<const char*, std::function<void()>> clearers[] {
        { "save", [&] { processor->saveCurrentToSlot (3); } },
        { "load", [&] { processor->loadSlot (4); } },
        { "undo back to the baseline", [&] { processor->undo(); } },
    };

    for (auto& [what, clear] : clearers)
    {
        SCOPED_TRACE (what);
        // Restarted each round because the previous round stopped it.
        panel->startTimer (250);
        gain->beginChangeGesture(); // the undo record holds the state before the edit
        gain->setValueNotifyingHost (gain->getValue() < 0.5f ? 0.8f : 0.2f);
        gain->endChangeGesture();
        ASSERT_TRUE (waitUntil ([this] { return markerShown(); }));
        settle(); // the gesture's own change message

        // With the timer stopped, only the processor's change messages can clear the marker.
        panel->stopTimer();
        clear();
        settle (100);
        EXPECT_FALSE (markerShown());
        // The selection returns to the current slot's item, whose ID is the slot plus one.
        EXPECT_EQ (panel->presetBox.getSelectedId(), processor->getCurrentSlot() + 1);
    }
}

TEST_F (PanelTest, PowerClicksAreOneGestureAndUndoRedoLightWhileTheyHaveEntries)
{
    auto* bypass = processor->apvts.getRawParameterValue ("bypass");
    const auto expectButtons = [this] (bool undo, bool redo)
    {
        EXPECT_EQ (panel->undoButton.isEnabled(), undo);
        EXPECT_EQ (panel->undoButton.getToggleState(), undo);
        EXPECT_EQ (panel->redoButton.isEnabled(), redo);
        EXPECT_EQ (panel->redoButton.getToggleState(), redo);
    };

    EXPECT_TRUE (panel->powerButton.getToggleState());
    expectButtons (false, false);

    panel->powerButton.triggerClick();
    settle();
    // A bypass value of 1 means the power is off, so the button goes unlit.
    EXPECT_EQ (bypass->load(), 1.0f);
    EXPECT_FALSE (panel->powerButton.getToggleState());
    // One click leaves exactly one undo entry, which lights the undo button.
    EXPECT_EQ (processor->undoStack.size(), 1u);
    expectButtons (true, false);

    panel->undoButton.triggerClick();
    settle();
    EXPECT_EQ (bypass->load(), 0.0f);
    EXPECT_TRUE (panel->powerButton.getToggleState()) << "lit again through the posted update";
    expectButtons (false, true);

    panel->redoButton.triggerClick();
    settle();
    EXPECT_EQ (bypass->load(), 1.0f);
    EXPECT_FALSE (panel->powerButton.getToggleState());
    expectButtons (true, false);

    // A panel opened on a bypassed processor starts unlit.
    openNewPanel();
    EXPECT_FALSE (panel->powerButton.getToggleState());
}

TEST_F (PanelTest, TogglesStoreTheirStateAndTellTheEditor)
{
    std::vector<bool> tooltips, branding;
    panel->onTooltipsToggled = [&] (bool on) { tooltips.push_back (on); };
    panel->onBrandingToggled = [&] (bool on) { branding.push_back (on); };

    EXPECT_TRUE (panel->tooltipsButton.getToggleState());
    EXPECT_FALSE (panel->perfButton.getToggleState());
    EXPECT_TRUE (panel->logoButton.getToggleState());

    panel->tooltipsButton.triggerClick();
    panel->perfButton.triggerClick();
    panel->logoButton.triggerClick();
    settle();

    // Each callback fires once per click, with the new state.
    EXPECT_EQ (tooltips, std::vector<bool> { false });
    EXPECT_EQ (branding, std::vector<bool> { false });
    EXPECT_TRUE (getSettings()->getBoolValue ("optPerfMode", false));
    EXPECT_FALSE (getSettings()->getBoolValue ("optShowBranding", true));

    // The stored toggles come back; the tooltips always start on.
    openNewPanel();
    // Tooltips start lit regardless of the last click; performance mode and branding come from the
    // saved settings.
    EXPECT_TRUE (panel->tooltipsButton.getToggleState());
    EXPECT_TRUE (panel->perfButton.getToggleState());
    EXPECT_FALSE (panel->logoButton.getToggleState());
}

TEST_F (PanelTest, LaysItsControlsOutAcrossTheBar)
{
    // Bounds at the fixture's 1220 by 38 bar size.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] {
        { &panel->prevButton, { 58, 5, 28, 28 } },        { &panel->nextButton, { 87, 5, 28, 28 } },
        { &panel->presetBox, { 118, 8, 338, 22 } },        { &panel->presetMenuButton, { 459, 5, 28, 28 } },
        { &panel->perfButton, { 490, 5, 28, 28 } },       { &panel->undoButton, { 581, 5, 28, 28 } },
        { &panel->redoButton, { 612, 5, 28, 28 } },       { &panel->logoButton, { 652, 5, 28, 28 } },
        { &panel->tooltipsButton, { 1072, 5, 28, 28 } },  { &panel->powerButton, { 1103, 5, 28, 28 } },
        { &panel->menuButton, { 1134, 5, 28, 28 } },
    };

    for (auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getComponentID() << " " << bounds.toString();

    // A narrow bar keeps the list 120 wide.
    panel->setSize (500, 20);
    // Shrinking the bar keeps the list at its 120-pixel minimum width, and the list is centred
    // vertically in the 20-pixel height.
    EXPECT_EQ (panel->presetBox.getBounds(), juce::Rectangle<int> (118, 2, 120, 16));
}
