/*
 * Builds a test world for the top bar. A global gtest environment points HOME at a temporary
 * folder and puts shell scripts named zenity and xdg-open first on PATH. Those scripts append what
 * they were given to log files, and zenity also prints the path held in an answer file. PanelTest
 * clears those logs and the stored settings, then builds a processor and a TopPanel inside a real
 * desktop window. Its helpers drive menus and alert windows through accessibility handlers and the
 * message pump, and they read the logs back to see what the program launched.
 */
#include "TopPanelFixture.h"

#include "MessagePump.h"
#include "editor/Settings.h"

#include <cstdlib>

namespace tavo::test
{
namespace
{
// HOME and the stand-ins must be in place before the first settings access
// and the first file chooser (JUCE looks for zenity once per process).
class OutsideWorld : public ::testing::Environment
{
public:
    // Registered as a global environment, this runs once before the first test, so the folders and
    // the PATH change last for the whole process.
    void SetUp() override
    {
        root = juce::File::createTempFile ("tavo-panel-tests");
        // JUCE's createDirectory also creates missing parents, so this line makes the root and
        // home folders too.
        root.getChildFile ("home").getChildFile ("Documents").createDirectory();
        root.getChildFile ("bin").createDirectory();
        // The log folder holds each script's record file and the answer file that the helpers
        // below write and delete.
        root.getChildFile ("log").createDirectory();
        ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);

        // Single quotes keep a path containing spaces as one shell word inside the scripts.
        const auto log = root.getChildFile ("log").getFullPathName().quoted ('\'');
        // Each run appends its working folder, then each argument on its own line, then a
        // "--end--" line, which chooserRuns splits on. If the answer file is missing or empty, the
        // script prints nothing and exits with status 1; otherwise it prints the answer.
        writeTool ("zenity",
                   "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo '--end--'; } >> " + log + "/zenity\n"
                   "answer=$(cat " + log + "/answer 2>/dev/null)\n"
                   "[ -n \"$answer\" ] || exit 1\n"
                   "printf '%s\\n' \"$answer\"\n");
        // Logs only the first argument, one line per launch, which launchedAddresses reads back.
        writeTool ("xdg-open", "printf '%s\\n' \"$1\" >> " + log + "/xdg-open\n");

        // Falls back to a default search path when PATH is unset, then puts the bin folder first
        // so these scripts are found before any installed tools of the same name.
        const auto path = juce::String (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "/usr/bin:/bin");
        ::setenv ("PATH", (root.getChildFile ("bin").getFullPathName() + ":" + path).toRawUTF8(), 1);
    }

    // Deletes everything under root after the last test, including the home folder that the
    // settings were saved in.
    void TearDown() override { root.deleteRecursively(); }

    static juce::File logFile (const char* name) { return root.getChildFile ("log").getChildFile (name); }

    // A static member so the static helpers can reach it without a fixture instance; it stays a
    // default File until SetUp runs.
    static inline juce::File root;

private:
    static void writeTool (const char* name, const juce::String& body)
    {
        const auto tool = root.getChildFile ("bin").getChildFile (name);
        // The shebang and Unix line endings let sh run the script, and the execute bit lets it be
        // found through PATH.
        tool.replaceWithText ("#!/bin/sh\n" + body, false, false, "\n");
        tool.setExecutePermission (true);
    }
};

// Registering during static initialisation makes gtest call SetUp before any test; gtest takes
// ownership of the object.
const auto* const outsideWorld = ::testing::AddGlobalTestEnvironment (new OutsideWorld);

} // namespace

PanelTest::PanelTest()
{
    // Clearing the logs means chooserRuns and launchedAddresses see only this test's runs, and
    // with no answer file the chooser fails until a test sets one.
    for (auto* name : { "zenity", "xdg-open", "answer" })
        OutsideWorld::logFile (name).deleteFile();

    // Every test starts from the settings' defaults.
    getSettings()->setValue ("optPerfMode", false);
    getSettings()->setValue ("optShowBranding", true);
    getSettings()->setValue ("lastFileChooserDir", juce::String());
    // Saved immediately so the defaults are on disk before the panel reads them.
    getSettings()->saveIfNeeded();

    // The processor must exist before openNewPanel, because the panel is built on a reference to
    // it.
    processor = std::make_unique<TavoAudioProcessor>();

    window.setName ("tavo-test-window");
    window.setBounds (100, 100, 1220, 38);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    // As a window the user has clicked: the focus is ours. Without it JUCE
    // closes a menu at its first check, and a test would see the menu only if
    // it looked sooner than that, or not at all with the pointer on our window.
    window.toFront (true);
    // The 100 ms settle lets the new panel's first posted updates run before the test body starts.
    openNewPanel();
    settle (100);
}

// Menus and alerts are closed while the panel still exists, and their messages are pumped. Only
// then is the panel destroyed, before its window leaves the desktop.
PanelTest::~PanelTest()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // Ends each modal alert with result 0, so no modal loop outlives the test.
    for (auto* alert : openAlerts())
        alert->exitModalState (0);
    settle();

    panel.reset();
    window.removeFromDesktop();
    settle();
}

void PanelTest::openNewPanel()
{
    panel = std::make_unique<TopPanel> (*processor);
    panel->setBounds (0, 0, 1220, 38);
    window.addAndMakeVisible (*panel);
}

void PanelTest::restart()
{
    // The panel goes first so that no panel is left referring to the processor being replaced.
    panel.reset();
    processor = std::make_unique<TavoAudioProcessor>();
    getSettings()->setValue ("optPerfMode", false);
    openNewPanel();
}

void PanelTest::choose (juce::Button& menuButton, const juce::String& item)
{
    menuButton.triggerClick();
    // A failed ASSERT here only returns from choose, so the calling test keeps running without
    // picking anything.
    ASSERT_FALSE (openMenuItems().empty());
    pick (item);
}

void PanelTest::settle (int milliseconds)
{
    pumpMessages (milliseconds);
}

bool PanelTest::waitUntil (const std::function<bool()>& condition, int milliseconds)
{
    return pumpUntil (condition, milliseconds);
}

// Example: slot 5 gets a gain of 5 / 200 = 0.025, so each loaded slot leaves a distinct value
// behind.
void PanelTest::fillSlots (const std::vector<std::pair<int, const char*>>& slots, int current)
{
    auto* gain = processor->apvts.getParameter ("outMidGA");
    for (auto& [slot, name] : slots)
    {
        // Each slot a little different, so loads are visible in the parameters.
        gain->setValueNotifyingHost ((float) slot / 200.0f);
        processor->saveCurrentToSlot (slot);
        processor->renameSlot (slot, juce::String (juce::CharPointer_UTF8 (name)));
    }
    processor->loadSlot (current);
    settle (100);
}

void PanelTest::editUntilMarked()
{
    auto* gain = processor->apvts.getParameter ("outMidGA");
    // Jumps to the opposite side of 0.5 so the value always changes; for example, 0.3 becomes 0.9
    // and 0.6 becomes 0.1.
    gain->setValueNotifyingHost (gain->getValue() < 0.5f ? 0.9f : 0.1f);
    ASSERT_TRUE (waitUntil ([this] { return markerShown(); }));
}

std::vector<juce::AlertWindow*> PanelTest::openAlerts()
{
    std::vector<juce::AlertWindow*> alerts;
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal->getModalComponent (i)))
            alerts.push_back (alert);
    return alerts;
}

juce::AlertWindow* PanelTest::waitForAlert (int milliseconds)
{
    // The list is read again after waiting, so on a timeout this returns nullptr rather than a
    // stale pointer.
    waitUntil ([] { return ! openAlerts().empty(); }, milliseconds);
    const auto alerts = openAlerts();
    return alerts.empty() ? nullptr : alerts.front();
}

juce::TextButton* PanelTest::buttonOf (juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

juce::StringArray PanelTest::buttonTextsOf (juce::AlertWindow& alert)
{
    juce::StringArray texts;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

juce::String PanelTest::messageOf (juce::AlertWindow& alert)
{
    // JUCE keeps the message for screen readers as "title. message".
    return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
}

void PanelTest::type (juce::AlertWindow& alert, const juce::String& field, const juce::String& text)
{
    // A fresh field still has its initial text's change notice pending,
    // which would put that text back: the user types once it has settled.
    settle();
    auto* editor = alert.getTextEditor (field);
    ASSERT_NE (editor, nullptr) << field;
    // Selecting everything first makes the insert replace the field's whole text rather than add
    // to it.
    editor->selectAll();
    editor->insertTextAtCaret (text);
}

void PanelTest::press (juce::AlertWindow& alert, const juce::String& buttonText)
{
    auto* button = buttonOf (alert, buttonText);
    ASSERT_NE (button, nullptr) << buttonText;
    // Fails on a disabled button instead of clicking it, since a click on a disabled button does
    // nothing.
    ASSERT_TRUE (button->isEnabled()) << buttonText;
    button->triggerClick();
    settle();
}

void PanelTest::pressEscape (juce::AlertWindow& alert)
{
    ASSERT_NE (alert.getPeer(), nullptr);
    alert.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    settle();
}

std::vector<PanelTest::MenuItem> PanelTest::openMenuItems (int milliseconds)
{
    waitUntil ([] { return ! menuItemHandlers().empty(); }, milliseconds);

    std::vector<MenuItem> items;
    // An item counts as enabled exactly when its handler offers the press action.
    for (auto* handler : menuItemHandlers())
        items.push_back ({ handler->getTitle(), handler->getActions().contains (juce::AccessibilityActionType::press) });
    return items;
}

void PanelTest::pick (const juce::String& itemText)
{
    // Presses the first item whose title matches, and fails the test if there is none.
    for (auto* handler : menuItemHandlers())
        if (handler->getTitle() == itemText)
        {
            ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press)) << itemText;
            settle();
            return;
        }

    FAIL() << "no menu item " << itemText;
}

void PanelTest::chooserWillAnswer (const juce::File& file)
{
    OutsideWorld::logFile ("answer").replaceWithText (file.getFullPathName(), false, false, "\n");
}

void PanelTest::chooserWillAnswer (const std::string& pathBytes)
{
    // Writes the bytes unchanged, with no trailing newline, unlike the File overload.
    OutsideWorld::logFile ("answer").replaceWithData (pathBytes.data(), pathBytes.size());
}

void PanelTest::chooserWillCancel()
{
    // With the answer gone, the zenity script exits with status 1 and prints nothing.
    OutsideWorld::logFile ("answer").deleteFile();
}

std::vector<PanelTest::ChooserRun> PanelTest::chooserRuns()
{
    std::vector<ChooserRun> runs;
    ChooserRun run;
    bool atStart = true;

    // Example: the lines "/w", "a", "b", "--end--" give one run with folder "/w" and args "a" and
    // "b". Lines after the last marker belong to an unfinished run and are dropped.
    for (auto& line : juce::StringArray::fromLines (OutsideWorld::logFile ("zenity").loadFileAsString()))
    {
        if (line == "--end--")
        {
            runs.push_back (run);
            run = {};
            atStart = true;
        }
        else if (atStart)
        {
            run.folder = line;
            atStart = false;
        }
        else
        {
            run.args.add (line);
        }
    }
    return runs;
}

juce::StringArray PanelTest::launchedAddresses()
{
    auto lines = juce::StringArray::fromLines (OutsideWorld::logFile ("xdg-open").loadFileAsString());
    // Drops blank lines, such as the one after a trailing newline.
    lines.removeEmptyStrings();
    return lines;
}

juce::File PanelTest::home()
{
    return OutsideWorld::root.getChildFile ("home");
}

juce::File PanelTest::scratch()
{
    // Picks a name not yet used under "files", so repeated calls in one test each get their own
    // folder.
    auto folder = OutsideWorld::root.getChildFile ("files").getNonexistentChildFile ("test", {}, false);
    folder.createDirectory();
    return folder;
}
} // namespace tavo::test
