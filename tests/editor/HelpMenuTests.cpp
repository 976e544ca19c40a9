// The help menu through the real pop-up menu: links reach the browser (a
// recording stand-in for xdg-open), "Refresh controls" and the About box.
#include "TopPanelFixture.h"

using namespace tavo::test;

class HelpMenu : public PanelTest
{
protected:
    void choose (const juce::String& item) { PanelTest::choose (panel->menuButton, item); }
};

// The menu is opened by a real click, and its item list is read from whatever pop-up that click
// showed. The size is asserted first so the index loop below never reads past the expected list.
TEST_F (HelpMenu, ShowsItsItemsInOrderAllEnabled)
{
    panel->menuButton.triggerClick();
    const auto items = openMenuItems();

    const juce::StringArray expected { "Kolm Music", "Tavo", "Help", "Tavo on YouTube (TBA)", "Community",
                                       "Report a bug or suggest a feature", "Check for updates", "Refresh controls", "About" };
    ASSERT_EQ ((int) items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].text, expected[(int) i]);
        EXPECT_TRUE (items[i].enabled) << expected[(int) i];
    }
}

// Links are chosen in turn on one open editor, so the launch record keeps growing as the test
// goes.
TEST_F (HelpMenu, EachLinkOpensItsAddressInTheBrowser)
{
    const std::pair<const char*, const char*> links[] {
        { "Kolm Music", "https://kolm.net/" },
        { "Tavo", "https://kolm.net/tavo/" },
        { "Help", "https://kolm.net/tavo/wiki/" },
        { "Community", "https://kolm.net/tavo/forum/" },
        { "Report a bug or suggest a feature", "https://kolm.net/tavo/issues/" },
        { "Check for updates", "https://kolm.net/tavo/downloads/" },
    };

    // `expected` grows by one address per item, so each wait demands the whole ordered list of
    // launches so far. A repeated launch or one out of order fails the comparison just as a
    // missing launch does.
    juce::StringArray expected;
    for (auto& [item, address] : links)
    {
        choose (item);
        expected.add (address);
        EXPECT_TRUE (waitUntil ([&] { return launchedAddresses() == expected; })) << item;
    }

    // The video channel is a placeholder.
    choose ("Tavo on YouTube (TBA)");
    // There is no launch to wait for here, so a fixed wait stands in for one. The equality that
    // follows then shows that the placeholder item launched nothing and opened no alert.
    settle (300);
    EXPECT_EQ (launchedAddresses(), expected);
    EXPECT_TRUE (openAlerts().empty());
}

TEST_F (HelpMenu, RefreshControlsChangesNothingAndTellsTheEditor)
{
    // Slot 3 is used and current, and it carries unsaved edits with the marker shown. Refreshing
    // can then be checked to keep both the edits and the marker.
    fillSlots ({ { 3, "Three" } }, 3);
    editUntilMarked();
    int refreshed = 0;
    panel->onControlsRefreshed = [&refreshed] { ++refreshed; };

    // Snapshots of every parameter value, the undo depth and slot 3's text are taken before the
    // refresh. Each one is compared afterwards, so a refresh that reset, stored or recorded
    // anything would be caught.
    std::vector<float> before;
    for (auto* p : processor->getParameters())
        before.push_back (p->getValue());
    const auto undoEntries = processor->undoStack.size();
    const auto bank = processor->copySlotAsText (3);

    choose ("Refresh controls");
    settle (400);

    const auto parameters = processor->getParameters();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (parameters[(int) i]->getValue(), before[i]) << parameters[(int) i]->getName (40);
    EXPECT_EQ (processor->copySlotAsText (3), bank);
    EXPECT_EQ (processor->undoStack.size(), undoEntries);
    EXPECT_EQ (refreshed, 1);
    EXPECT_TRUE (markerShown());
}

TEST_F (HelpMenu, TheAboutBoxInformsWithOneOkButton)
{
    choose ("About");
    auto* about = waitForAlert();
    ASSERT_NE (about, nullptr);

    EXPECT_EQ (about->getName(), "About Tavo");
    EXPECT_EQ (about->getAlertType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (buttonTextsOf (*about), juce::StringArray ("OK"));

    // The message must split into exactly five lines: the version line, two non-empty lines, a
    // blank separator and the contact line.
    const auto lines = juce::StringArray::fromLines (messageOf (*about));
    ASSERT_EQ (lines.size(), 5);
    // The expected first line is built by compile-time concatenation of the literal with the
    // version macro.
    EXPECT_EQ (lines[0], "Tavo v" TAVO_VERSION_STRING);
    EXPECT_TRUE (lines[1].isNotEmpty() && lines[2].isNotEmpty());
    EXPECT_EQ (lines[3], "");
    EXPECT_EQ (lines[4], "Contact: TBA");

    press (*about, "OK");
    EXPECT_TRUE (openAlerts().empty());
}
