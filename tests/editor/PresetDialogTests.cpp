// The preset dialogs, driven as the user drives them: the open AlertWindow
// is found on the desktop, its named fields typed into, its buttons pressed.
#include "TopPanelFixture.h"

using namespace tavo::test;

namespace
{
// Reads the normalised value of the output gain parameter. The tests use it as the one parameter
// whose value shows whether edits were stored or discarded.
float gainOf (TavoAudioProcessor& p) { return p.apvts.getParameter ("outMidGA")->getValue(); }

// Serialises the whole processor state. A dialog can then be proven to have changed nothing by
// comparing two blocks byte for byte.
juce::MemoryBlock stateOf (TavoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Builds a list that marks all 127 slots as used, each under the same name, for cases where no
// slot is free.
std::vector<std::pair<int, const char*>> everySlot()
{
    std::vector<std::pair<int, const char*>> slots;
    for (int n = 1; n <= 127; ++n)
        slots.push_back ({ n, "Full" });
    return slots;
}
} // namespace

using PresetDialogs = PanelTest;

// Each case restarts with only slot 1 used and current. A valid slot text must save to that slot,
// make it current and store the trimmed name, with a blank name falling back to "Slot N". An
// invalid text must leave slot 1 as the only used slot and still current.
TEST_F (PresetDialogs, SaveAsReadsTheSlotFieldAsALeadingNumberFrom1To127)
{
    struct Case { const char* slotText; const char* nameText; int savedTo; const char* savedName; };
    const Case cases[] {
        { "12abc", "Bright", 12, "Bright" },
        { "  12", "", 12, "Slot 12" },
        { "+7", "  Pad  ", 7, "Pad" },
        { "127", "Top", 127, "Top" },
        { "", "X", 0, nullptr },
        { "abc", "X", 0, nullptr },
        { "0", "X", 0, nullptr },
        { "-3", "X", 0, nullptr },
        { "128", "X", 0, nullptr },
        { "200", "X", 0, nullptr },
        { "99999999999", "X", 0, nullptr },
        { "4294967308", "X", 0, nullptr }, // 2^32 + 12: no wrapping round to 12
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.slotText);
        // restart gives each case a fresh processor and panel, so no slot saved by an earlier case
        // is counted in this one.
        restart();
        fillSlots ({ { 1, "One" } }, 1);

        panel->showSaveAsDialog();
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        type (*dialog, "slot", c.slotText);
        type (*dialog, "name", juce::CharPointer_UTF8 (c.nameText));
        press (*dialog, "Save");

        // Saving never confirms and a bad slot never warns. Both outcomes close the dialog with no
        // further alert.
        EXPECT_TRUE (openAlerts().empty()) << "no confirmation, no message";
        if (c.savedTo != 0)
        {
            EXPECT_TRUE (processor->isSlotUsed (c.savedTo));
            EXPECT_EQ (processor->getSlotName (c.savedTo), c.savedName);
            EXPECT_EQ (processor->getCurrentSlot(), c.savedTo);
        }
        else
        {
            // All 127 slots are counted, not just the target, so a rejected text that wrote
            // anywhere at all would push the count above 1.
            int used = 0;
            for (int n = 1; n <= 127; ++n)
                used += processor->isSlotUsed (n) ? 1 : 0;
            EXPECT_EQ (used, 1);
            EXPECT_EQ (processor->getCurrentSlot(), 1);
        }
    }
}

// The proposal is the lowest free slot: 1 when nothing is used, 3 when 1, 2 and 4 are used. It
// stays 1 when every slot is taken. The proposed name follows the proposed slot number.
TEST_F (PresetDialogs, SaveAsProposesTheLowestFreeSlotAndFocusesTheName)
{
    struct Case { std::vector<std::pair<int, const char*>> used; const char* slot; const char* name; };
    const Case cases[] {
        { {}, "1", "Slot 1" },
        { { { 1, "A" }, { 2, "B" }, { 4, "D" } }, "3", "Slot 3" },
        { everySlot(), "1", "Slot 1" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        restart();
        // The current slot is set to 0 (Init), so the proposal depends only on which slots are
        // used.
        fillSlots (c.used, 0);
        // The state is snapshotted before the dialog opens, so Escape can be shown to leave every
        // slot and parameter untouched.
        const auto before = stateOf (*processor);

        panel->showSaveAsDialog();
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Save preset as...");
        EXPECT_EQ (messageOf (*dialog), "Pick a slot (1-127) and a name.");
        EXPECT_EQ (dialog->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ (dialog->getTextEditorContents ("slot"), c.slot);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), c.name);
        EXPECT_EQ (buttonTextsOf (*dialog), juce::StringArray ("Save", "Cancel"));

        // Focus arrives after the dialog is shown, so it is polled rather than checked at once.
        EXPECT_TRUE (waitUntil ([dialog] { return dialog->getTextEditor ("name")->hasKeyboardFocus (true); }));

        // Escape closes it and nothing happens.
        pressEscape (*dialog);
        EXPECT_TRUE (openAlerts().empty());
        EXPECT_EQ (stateOf (*processor), before);
    }
}

// Saving into used slot 5 with an all-blank name opens no confirmation, keeps the old name and
// stores the current gain of 0.77.
TEST_F (PresetDialogs, SaveAsIntoAUsedSlotOverwritesWithoutAskingAndKeepsItsName)
{
    fillSlots ({ { 5, "Keep Me" } }, 5);
    processor->apvts.getParameter ("outMidGA")->setValueNotifyingHost (0.77f);

    panel->showSaveAsDialog();
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);
    type (*dialog, "slot", "5");
    type (*dialog, "name", "   ");
    press (*dialog, "Save");

    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (processor->getSlotName (5), "Keep Me");
    // Loading slot 0 first replaces the live parameters. The gain read after reloading slot 5
    // therefore comes from what was stored, not from what was still set.
    processor->loadSlot (0);
    processor->loadSlot (5);
    EXPECT_FLOAT_EQ (gainOf (*processor), 0.77f);
}

// Starting at slot 3 with edits, the Next button raises the prompt. Discard moves to slot 4
// without storing. Overwrite stores the edits into 3 and then moves. Save as new stays on 3 and
// opens Save As. Escape stays on 3 and does nothing.
TEST_F (PresetDialogs, ThePromptSavesOverwritesOrDiscardsBeforeSwitching)
{
    struct Case { const char* what; int start; const char* answer; int slotAfter; bool targetLoaded; bool startStoresEdits; };
    const Case cases[] {
        { "discard", 3, "Discard", 4, true, false },
        { "overwrite current", 3, "Overwrite current", 4, true, true },
        { "save as new preset", 3, "Save as new preset", 3, false, false },
        { "closed", 3, nullptr, 3, false, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restart();
        fillSlots ({ { 3, "Three" }, { 4, "Four" } }, c.start);
        int loads = 0;
        panel->onPresetLoaded = [&loads] { ++loads; };
        // editUntilMarked changes the gain and waits for the modified marker. `edited` is
        // therefore an unsaved value that differs from what slots 3 and 4 hold.
        editUntilMarked();
        const auto edited = gainOf (*processor);

        // With unsaved edits, the Next button raises the prompt instead of switching slots.
        panel->nextButton.triggerClick();
        auto* prompt = waitForAlert();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "Preset modified");
        EXPECT_EQ (messageOf (*prompt), "This preset has been modified.");
        EXPECT_EQ (prompt->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ (buttonTextsOf (*prompt), juce::StringArray ("Save as new preset", "Overwrite current", "Discard"));
        EXPECT_TRUE (buttonOf (*prompt, "Overwrite current")->isEnabled());

        if (c.answer != nullptr)
            press (*prompt, c.answer);
        else
            pressEscape (*prompt);
        settle();

        EXPECT_EQ (processor->getCurrentSlot(), c.slotAfter);
        EXPECT_EQ (loads, c.targetLoaded ? 1 : 0);
        // If the target slot loaded, its stored gain replaced the edit. Otherwise the edited value
        // is still live.
        EXPECT_EQ (gainOf (*processor) == edited, ! c.targetLoaded);

        // Reloading the starting slot shows whether the edits were written into it. Reloading
        // `slotAfter` afterwards restores the slot the case ended on.
        processor->loadSlot (c.start);
        EXPECT_EQ (gainOf (*processor) == edited, c.startStoresEdits) << "what slot " << c.start << " holds now";
        processor->loadSlot (c.slotAfter);

        // Only the Save as new answer leaves a second dialog open. Slots 3 and 4 are used, so it
        // proposes slot 1, and saving there makes 1 current.
        if (juce::String (c.answer) == "Save as new preset")
        {
            auto* saveAs = waitForAlert();
            ASSERT_NE (saveAs, nullptr);
            EXPECT_EQ (saveAs->getName(), "Save preset as...");
            EXPECT_EQ (saveAs->getTextEditorContents ("slot"), "1");
            press (*saveAs, "Save");
            EXPECT_EQ (processor->getCurrentSlot(), 1);
            EXPECT_TRUE (processor->isSlotUsed (1));
        }
        EXPECT_TRUE (openAlerts().empty());
    }
}

// At Init there is no current slot to overwrite, so that button is disabled while Discard stays
// available. Discarding then leaves slot 1 current.
TEST_F (PresetDialogs, AtInitThePromptCannotOverwrite)
{
    fillSlots ({ { 1, "One" } }, 0);
    editUntilMarked();

    panel->nextButton.triggerClick();
    auto* prompt = waitForAlert();
    ASSERT_NE (prompt, nullptr);
    EXPECT_FALSE (buttonOf (*prompt, "Overwrite current")->isEnabled());
    EXPECT_TRUE (buttonOf (*prompt, "Discard")->isEnabled());

    press (*prompt, "Discard");
    EXPECT_EQ (processor->getCurrentSlot(), 1);
}

// The proposed destination is 1 at Init. For the used slot 3, with slots 1 to 3 used, it is 4.
// When current is slot 9, it is 9 whether or not 9 is used. At Init it stays 1 even when every
// slot is used.
TEST_F (PresetDialogs, TheDestinationDialogProposesASlotAndConfirmsOverwriting)
{
    struct Case { const char* what; std::vector<std::pair<int, const char*>> used; int current; const char* proposed; };
    const Case cases[] {
        { "at Init, slot 1 free", {}, 0, "1" },
        { "at a used slot", { { 1, "A" }, { 2, "B" }, { 3, "C" } }, 3, "4" },
        { "at a free slot", { { 1, "A" } }, 9, "9" },
        { "every slot used", everySlot(), 9, "9" },
        { "every slot used, at Init", everySlot(), 0, "1" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restart();
        fillSlots (c.used, 0);
        // The current slot is set after filling and then settled, so the panel has seen the new
        // slot before the dialog reads it.
        processor->setCurrentSlot (c.current);
        settle();

        std::vector<int> chosen;
        panel->askDestinationSlot ("Paste preset into slot...", [&chosen] (int slot) { chosen.push_back (slot); });
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Paste preset into slot...");
        EXPECT_EQ (messageOf (*dialog), "Destination slot (1-127):");
        EXPECT_EQ (dialog->getTextEditorContents ("slot"), c.proposed);
        EXPECT_TRUE (waitUntil ([dialog] { return dialog->getTextEditor ("slot")->hasKeyboardFocus (true); }));
        press (*dialog, "OK");

        // Whether the proposed slot is used decides the second step. A used slot shows a
        // confirmation, while a free slot runs the callback at once with that number.
        const auto used = processor->isSlotUsed (juce::String (c.proposed).getIntValue());
        if (used)
        {
            auto* confirm = waitForAlert();
            ASSERT_NE (confirm, nullptr);
            EXPECT_EQ (confirm->getName(), "Overwrite preset slot?");
            EXPECT_EQ (messageOf (*confirm), juce::String ("Overwrite slot ") + c.proposed + " (\"" + processor->getSlotName (juce::String (c.proposed).getIntValue()) + "\")?");
            EXPECT_EQ (buttonTextsOf (*confirm), juce::StringArray ("Overwrite", "Cancel"));
            EXPECT_EQ (confirm->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
            press (*confirm, "Cancel");
            // Cancelling the confirmation ends the whole flow, and the callback never runs.
            EXPECT_TRUE (chosen.empty()) << "cancel ends it";
        }
        else
        {
            EXPECT_EQ (chosen, std::vector<int> { juce::String (c.proposed).getIntValue() });
        }
        EXPECT_TRUE (openAlerts().empty());
    }
}

// On the first pass the text "abc" must close the dialog with no callback and no confirmation.
// Only the second pass, with 5, reaches the confirmation, so `chosen` ends up holding the single
// value 5.
TEST_F (PresetDialogs, OverwritingAUsedDestinationCallsBackOnceConfirmed)
{
    fillSlots ({ { 5, "Pad" } }, 0);
    std::vector<int> chosen;

    for (auto* slotText : { "abc", "5" })
    {
        panel->askDestinationSlot ("Import preset into slot...", [&chosen] (int slot) { chosen.push_back (slot); });
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        type (*dialog, "slot", slotText);
        press (*dialog, "OK");
    }

    auto* confirm = waitForAlert();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (messageOf (*confirm), "Overwrite slot 5 (\"Pad\")?");
    press (*confirm, "Overwrite");
    EXPECT_EQ (chosen, std::vector<int> { 5 });
}

// The dialog starts each time from the stored name. Surrounding spaces are trimmed ("  New Name  "
// becomes "New Name"). An all-blank entry leaves the previous name in place.
TEST_F (PresetDialogs, RenameTrimsTheNameAndIgnoresAnEmptyOne)
{
    fillSlots ({ { 3, "Old" } }, 3);

    for (auto [typed, expected] : { std::pair { "  New Name  ", "New Name" }, std::pair { "   ", "New Name" } })
    {
        panel->showRenameEditDialog (3);
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Rename/Edit preset");
        EXPECT_EQ (messageOf (*dialog), "Rename/Edit slot 3");
        EXPECT_EQ (dialog->getTextEditorContents ("name"), processor->getSlotName (3));
        EXPECT_EQ (buttonTextsOf (*dialog), juce::StringArray ("OK", "Cancel"));
        type (*dialog, "name", typed);
        press (*dialog, "OK");
        EXPECT_EQ (processor->getSlotName (3), expected);
    }
}

// Each dialog is opened and then its panel is closed while the dialog stays up. Answering
// afterwards must not change the processor or run any callback, and the alert must still go away.
TEST_F (PresetDialogs, AnswersAfterTheEditorClosedLeaveTheProcessorAlone)
{
    struct Case { const char* what; std::function<void (TopPanel&)> open; const char* answer; };
    int calls = 0;
    const Case cases[] {
        { "prompt", [] (TopPanel& p) { p.askSaveOrDiscard (4); }, "Overwrite current" },
        { "save as", [] (TopPanel& p) { p.showSaveAsDialog(); }, "Save" },
        { "rename", [] (TopPanel& p) { p.showRenameEditDialog (3); }, "OK" },
        { "destination", [&calls] (TopPanel& p) { p.askDestinationSlot ("Paste preset into slot...", [&calls] (int) { ++calls; }); }, "OK" },
        { "overwrite", [&calls] (TopPanel& p) { p.confirmOverwriteSlot (3, [&calls] { ++calls; }); }, "Overwrite" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets its own panel, because the previous case closed the one it used.
        openNewPanel();
        fillSlots ({ { 3, "Three" }, { 4, "Four" } }, 3);
        editUntilMarked();
        const auto before = stateOf (*processor);

        c.open (*panel);
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        closePanel();
        settle (200); // the delayed focus finds its field or nothing

        // Only the dialogs that have a name field are typed into. This way Save As and Rename
        // would have something to store if the answer were wrongly applied.
        if (dialog->getTextEditor ("name") != nullptr)
            type (*dialog, "name", "Changed");
        press (*dialog, c.answer);

        EXPECT_EQ (stateOf (*processor), before);
        EXPECT_EQ (calls, 0);
        EXPECT_TRUE (openAlerts().empty());
    }
}
