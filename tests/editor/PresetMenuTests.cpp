// The preset menu end to end: the real pop-up menu, the file chooser (a
// recording stand-in for zenity answers with real files in a temporary
// folder), the X clipboard, the confirmations and the warning boxes.
#include "TopPanelFixture.h"
#include "editor/Settings.h"
#include "engine/XmlInput.h"

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavo::test;

namespace
{
// Reads the normalised value of the output gain parameter, which these tests use to tell stored
// presets apart.
float gainOf (TavoAudioProcessor& p) { return p.apvts.getParameter ("outMidGA")->getValue(); }

// An unparsable file returns a marker text distinct from the empty result given when the entry is
// absent. A failing expectation then shows which of the two happened.
juce::String storedLastFolder()
{
    // Read from the file on disk, as the next opening of the editor would.
    auto xml = juce::parseXML (PanelTest::home().getChildFile (".Tavo").getChildFile ("Tavo.settings"));
    if (xml == nullptr)
        return "<no settings file>";

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "lastFileChooserDir")
            return value->getStringAttribute ("val");
    return {};
}

// This is the same path storedLastFolder reads, kept separate for the reader that enforces limits.
juce::File settingsFile() { return PanelTest::home().getChildFile (".Tavo").getChildFile ("Tavo.settings"); }

// Repeats a UTF-8 fragment `times` times. Names built this way have a byte length fixed by the
// fragment's length times the count.
juce::String repeated (const char* utf8, int times)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times);
}

// The text is built from UTF-8 because it contains a non-ASCII byte sequence that a plain literal
// would not carry as intended.
juce::String nameTooLongMessage()
{
    return juce::String::fromUTF8 ("Export failed. The file name is too long \xe2\x80\x94 choose a shorter name.");
}

// The preset menu's item texts, in menu order, serve both as the expected items and as labels on
// failing checks.
const char* const presetMenuTexts[] { "Save", "Save As...", "Rename/Edit...", "Copy", "Paste",
                                      "Import preset...", "Export preset...", "Import bank...", "Export bank..." };
} // namespace

class PresetMenu : public PanelTest
{
protected:
    // Routes item choices to the preset menu button.
    void choose (const juce::String& item) { PanelTest::choose (panel->presetMenuButton, item); }

    // Swaps in a fresh processor and panel, as a second plug-in instance.
    std::unique_ptr<TavoAudioProcessor> secondInstance()
    {
        // The panel is destroyed before its processor is moved out, so it never refers to a
        // processor it no longer shares a lifetime with. The first processor is returned still
        // alive so tests can compare the two.
        panel.reset();
        auto first = std::move (processor);
        processor = std::make_unique<TavoAudioProcessor>();
        openNewPanel();
        settle();
        return first;
    }

    void expectOneWarning (const juce::String& title, const juce::String& message)
    {
        // After the first alert appears, a short settle gives any second alert time to show. The
        // count that follows can then prove there was exactly one.
        ASSERT_NE (waitForAlert(), nullptr) << title;
        settle (100);
        const auto alerts = openAlerts();
        ASSERT_EQ (alerts.size(), 1u) << title;
        EXPECT_EQ (alerts[0]->getName(), title);
        EXPECT_EQ (messageOf (*alerts[0]), message);
        EXPECT_EQ (alerts[0]->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (buttonTextsOf (*alerts[0]), juce::StringArray ("OK"));
        press (*alerts[0], "OK");
        EXPECT_TRUE (openAlerts().empty());
    }
};

// At Init, Save, Rename/Edit, Paste and Import preset are off. On a free slot, Rename/Edit, Copy
// and Export preset are off. On a used slot every item is on.
TEST_F (PresetMenu, EnablesItsItemsByTheCurrentSlot)
{
    struct Case { const char* what; int current; std::vector<bool> enabled; };
    // In menu order: Save, Save As, Rename/Edit, Copy, Paste, Import preset, Export preset, Import bank, Export bank.
    const Case cases[] {
        { "Init", 0, { false, true, false, true, false, false, true, true, true } },
        { "a free slot", 8, { true, true, false, false, true, true, false, true, true } },
        { "a used slot", 3, { true, true, true, true, true, true, true, true, true } },
    };
    // Only slot 3 is used, so slot 8 is free and slot 3 is the used case.
    fillSlots ({ { 3, "Three" } }, 0);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->setCurrentSlot (c.current);
        settle();

        panel->presetMenuButton.triggerClick();
        const auto items = openMenuItems();
        ASSERT_EQ (items.size(), std::size (presetMenuTexts));
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].text, presetMenuTexts[i]);
            EXPECT_EQ (items[i].enabled, c.enabled[i]) << presetMenuTexts[i];
        }
        // Dismissing the menu before the next case means the next click opens a fresh menu built
        // for the new slot.
        juce::PopupMenu::dismissAllActiveMenus();
        settle();
    }
}

// Saving to used slot 3 asks first, and Cancel stores nothing, as the reload shows. Saving to free
// slot 9 stores at once with no alert and names it "Slot 9".
TEST_F (PresetMenu, SaveAsksBeforeOverwritingAUsedSlotOnly)
{
    fillSlots ({ { 3, "Three" } }, 3);
    processor->apvts.getParameter ("outMidGA")->setValueNotifyingHost (0.66f);

    choose ("Save");
    auto* confirm = waitForAlert();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (messageOf (*confirm), "Overwrite slot 3 (\"Three\")?");
    press (*confirm, "Cancel");
    processor->loadSlot (3);
    EXPECT_NE (gainOf (*processor), 0.66f) << "cancel stores nothing";

    processor->setCurrentSlot (9);
    processor->apvts.getParameter ("outMidGA")->setValueNotifyingHost (0.55f);
    settle();
    choose ("Save");
    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (processor->getSlotName (9), "Slot 9");
}

TEST_F (PresetMenu, ABankExportedThroughTheChooserImportsIntoASecondInstance)
{
    fillSlots ({ { 1, "One" }, { 3, "My Bass Lead" }, { 127, "Last" } }, 3);
    const auto folder = scratch();
    const auto bankFile = folder.getChildFile ("mine.xml");

    chooserWillAnswer (bankFile);
    choose ("Export bank...");
    ASSERT_TRUE (waitUntil ([&] { return bankFile.existsAsFile(); }));

    // chooserRuns records each chooser launch's start folder and arguments. With no folder
    // remembered yet, the export starts in Documents.
    const auto exportRun = chooserRuns().back();
    EXPECT_EQ (exportRun.folder, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName());
    for (auto* arg : { "--save", "--confirm-overwrite", "--title=Export preset bank to XML", "--filename=default_bank.xml",
                       "--file-filter=*.xml" })
        EXPECT_TRUE (exportRun.args.contains (arg)) << arg;
    // The chosen file's folder is remembered both in the panel and in the settings file on disk.
    EXPECT_EQ (panel->lastDirectory, folder);
    EXPECT_EQ (storedLastFolder(), folder.getFullPathName());

    const auto first = secondInstance();
    choose ("Import bank...");
    auto* confirm = waitForAlert();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->getName(), "Replace entire preset bank?");
    // The fresh instance has no used slots, so the count in the message is 0.
    EXPECT_EQ (messageOf (*confirm), "This will erase all 0 used slot(s) and replace them with the file's contents. Continue?");
    EXPECT_EQ (confirm->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (buttonTextsOf (*confirm), juce::StringArray ("Replace", "Cancel"));
    press (*confirm, "Replace");

    const auto importRun = chooserRuns().back();
    EXPECT_EQ (importRun.folder, folder.getFullPathName()) << "starts in the remembered folder";
    EXPECT_FALSE (importRun.args.contains ("--save"));
    EXPECT_TRUE (importRun.args.contains ("--title=Import preset bank (replaces all slots)"));

    // All 127 slots are compared. Used status is asserted so that a mismatch stops the test before
    // comparing a slot that one side does not have.
    for (int n = 1; n <= 127; ++n)
    {
        ASSERT_EQ (processor->isSlotUsed (n), first->isSlotUsed (n)) << n;
        EXPECT_EQ (processor->getSlotName (n), first->getSlotName (n)) << n;
        if (first->isSlotUsed (n))
        {
            EXPECT_TRUE (processor->getSlot (n).isEquivalentTo (first->getSlot (n))) << n;
        }
    }
    // Importing a whole bank leaves Init (slot 0) current.
    EXPECT_EQ (processor->getCurrentSlot(), 0);
    EXPECT_TRUE (openAlerts().empty());
}

TEST_F (PresetMenu, APresetExportedThroughTheChooserImportsIntoASlotOfASecondInstance)
{
    fillSlots ({ { 3, "My Bass Lead" } }, 3);
    const auto storedGain = gainOf (*processor);
    const auto folder = scratch();
    const auto presetFile = folder.getChildFile ("lead.tavo.xml");

    chooserWillAnswer (presetFile);
    choose ("Export preset...");
    ASSERT_TRUE (waitUntil ([&] { return presetFile.existsAsFile(); }));
    EXPECT_TRUE (chooserRuns().back().args.contains ("--filename=My_Bass_Lead.tavo.xml"));
    EXPECT_TRUE (chooserRuns().back().args.contains ("--title=Export preset to XML"));

    // The returned first instance is not kept. Only the folder and the file are carried over.
    secondInstance();
    processor->setCurrentSlot (2);
    settle();
    choose ("Import preset...");
    auto* destination = waitForAlert();
    ASSERT_NE (destination, nullptr);
    EXPECT_EQ (destination->getName(), "Import preset into slot...");
    // The chooser has already run before the destination dialog shows, starting in the folder
    // remembered from the export.
    EXPECT_EQ (chooserRuns().back().folder, folder.getFullPathName());
    EXPECT_EQ (destination->getTextEditorContents ("slot"), "2");
    press (*destination, "OK");

    EXPECT_EQ (processor->getCurrentSlot(), 2);
    EXPECT_EQ (processor->getSlotName (2), "My Bass Lead");
    EXPECT_FLOAT_EQ (gainOf (*processor), storedGain) << "the imported preset is loaded";
}

// Each space becomes an underscore, and an empty name leaves only the extension. The slashes in
// "../../etc/x" also become underscores, and dots and other characters are kept.
TEST_F (PresetMenu, ProposesPresetFileNamesInTheRememberedFolder)
{
    struct Case { const char* name; const char* file; };
    const Case cases[] {
        { "My Bass Lead", "My_Bass_Lead.tavo.xml" },
        { "", ".tavo.xml" },
        { "Lead (v2) #1", "Lead_(v2)_#1.tavo.xml" },
        { "../../etc/x", ".._.._etc_x.tavo.xml" }, // a name stays a name, never a path
    };
    const auto folder = scratch();
    getSettings()->setValue ("lastFileChooserDir", folder.getFullPathName());
    openNewPanel();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fillSlots ({ { 4, c.name } }, 4);
        // The chooser is cancelled, so nothing is written and only the proposed arguments are
        // checked.
        chooserWillCancel();
        const auto runs = chooserRuns().size();
        choose ("Export preset...");
        // Runs accumulate, so the test waits for one run more than before rather than inspecting
        // whichever run is last.
        ASSERT_TRUE (waitUntil ([&] { return chooserRuns().size() > runs; }));
        settle (150);

        EXPECT_EQ (chooserRuns().back().folder, folder.getFullPathName());
        EXPECT_TRUE (chooserRuns().back().args.contains (juce::String ("--filename=") + c.file));
    }

    // Slot 0 exports as Init.
    processor->loadSlot (0);
    settle (100);
    choose ("Export preset...");
    ASSERT_TRUE (waitUntil ([&] { return chooserRuns().back().args.contains ("--filename=Init.tavo.xml"); }));
}

// Six failing imports and exports each must show exactly one warning, leave the whole state
// unchanged and still remember the chosen folder.
TEST_F (PresetMenu, EachFailedFileOperationShowsItsOneWarning)
{
    fillSlots ({ { 3, "Three" } }, 3);
    const auto folder = scratch();
    const auto notXml = folder.getChildFile ("junk.xml");
    notXml.replaceWithText ("this is not xml");
    const auto presetNotBank = folder.getChildFile ("preset.xml");
    ASSERT_TRUE (processor->exportSlotToFile (3, presetNotBank));
    // This path places a file under junk.xml, which is a regular file, so no file can be created
    // there.
    const auto unwritable = folder.getChildFile ("junk.xml").getChildFile ("inside-a-file.xml");
    const auto pipe = folder.getChildFile ("pipe.xml");
    // A named pipe is made. Under POSIX, opening one for writing waits for a reader, and export
    // must instead report it as not a file.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto aFolder = folder.getChildFile ("folder.xml");
    ASSERT_TRUE (aFolder.createDirectory());
    const auto dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    const auto notAFile = "Export failed. The name belongs to a folder, a device or a pipe, not a file " + dash
                        + " choose another name.";

    struct Case { const char* item; juce::File answer; const char* confirmWith; const char* title; juce::String message; };
    const Case cases[] {
        { "Import preset...", notXml, "OK", "Import preset",
          "Could not import preset. The file may be missing, malformed, or from an incompatible version." },
        { "Export preset...", unwritable, nullptr, "Export preset",
          "Export failed. The file could not be written " + dash + " check disk space and permissions." },
        { "Import bank...", presetNotBank, "Replace", "Import bank", "File is not a valid Tavo preset bank." },
        { "Export bank...", unwritable, nullptr, "Export bank",
          "Export failed. The file could not be written " + dash + " check disk space and permissions." },
        { "Export preset...", pipe, nullptr, "Export preset", notAFile },
        { "Export bank...", aFolder, nullptr, "Export bank", notAFile },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        juce::MemoryBlock before;
        processor->getStateInformation (before);

        chooserWillAnswer (c.answer);
        choose (c.item);
        // Import preset first asks for a destination and Import bank asks for confirmation.
        // Exports go straight to the chooser.
        if (c.confirmWith != nullptr)
        {
            auto* confirm = waitForAlert();
            ASSERT_NE (confirm, nullptr);
            press (*confirm, c.confirmWith);
        }
        expectOneWarning (c.title, c.message);

        juce::MemoryBlock after;
        processor->getStateInformation (after);
        EXPECT_EQ (after, before);
        // lastDirectory is compared with the answer's parent even though each operation failed.
        EXPECT_EQ (panel->lastDirectory, c.answer.getParentDirectory()) << "the folder is remembered all the same";
    }

    struct stat info {};
    // lstat checks the path itself. It must still be a FIFO, not replaced by a regular file.
    EXPECT_TRUE (::lstat (pipe.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode)) << "the pipe is left as it was";
    EXPECT_TRUE (aFolder.isDirectory());
}

// Cancelled choosers leave the remembered folder both in the panel and on disk, and a new panel
// loads it. Once the folder is deleted, a new panel falls back to Documents.
TEST_F (PresetMenu, ACancelledChooserLeavesTheRememberedFolderAndANewPanelFindsIt)
{
    const auto folder = scratch();
    chooserWillAnswer (folder.getChildFile ("bank.xml"));
    choose ("Export bank...");
    ASSERT_TRUE (waitUntil ([&] { return folder.getChildFile ("bank.xml").existsAsFile(); }));

    for (auto* item : { "Export bank...", "Import bank...", "Import preset..." })
    {
        SCOPED_TRACE (item);
        // Slot 5 is free, so Import preset is enabled for the loop's last item.
        processor->setCurrentSlot (5);
        chooserWillCancel();
        const auto runs = chooserRuns().size();
        // Each chooser is cancelled, so no alert may follow and no folder may change.
        choose (item);
        ASSERT_TRUE (waitUntil ([&] { return chooserRuns().size() > runs; }));
        settle (300);
        EXPECT_TRUE (openAlerts().empty());
        EXPECT_EQ (panel->lastDirectory, folder);
        EXPECT_EQ (storedLastFolder(), folder.getFullPathName());
    }

    openNewPanel();
    EXPECT_EQ (panel->lastDirectory, folder);

    // A remembered folder that has gone is ignored.
    folder.deleteRecursively();
    openNewPanel();
    EXPECT_EQ (panel->lastDirectory, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

// Copy puts the slot as XML text on the system clipboard. Paste then asks for a destination,
// proposing the current slot 9, and loads the pasted preset there, replacing the 0.9 edit.
TEST_F (PresetMenu, CopyAndPasteGoThroughTheClipboard)
{
    fillSlots ({ { 3, "Bass" } }, 3);
    const auto storedGain = gainOf (*processor);

    choose ("Copy");
    const auto copied = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (copied.contains ("<Slot"));
    EXPECT_TRUE (copied.contains ("name=\"Bass\""));

    processor->setCurrentSlot (9);
    processor->apvts.getParameter ("outMidGA")->setValueNotifyingHost (0.9f);
    settle();
    choose ("Paste");
    auto* destination = waitForAlert();
    ASSERT_NE (destination, nullptr);
    EXPECT_EQ (destination->getName(), "Paste preset into slot...");
    EXPECT_EQ (destination->getTextEditorContents ("slot"), "9");
    press (*destination, "OK");

    EXPECT_EQ (processor->getCurrentSlot(), 9);
    EXPECT_EQ (processor->getSlotName (9), "Bass");
    EXPECT_FLOAT_EQ (gainOf (*processor), storedGain);
}

// Text that does not contain "<Slot" warns at once. "<Slot" with no preset warns only after a slot
// is chosen. An empty clipboard does nothing.
TEST_F (PresetMenu, PasteRefusesTextThatIsNoPreset)
{
    fillSlots ({ { 3, "Three" } }, 3);

    // Not even "<Slot": one warning, no slot asked for.
    juce::SystemClipboard::copyTextToClipboard ("hello");
    choose ("Paste");
    expectOneWarning ("Paste", "Clipboard does not contain a Tavo preset.");

    // "<Slot" but no preset: the slot is asked for, then the second warning.
    juce::SystemClipboard::copyTextToClipboard ("<Slot index=\"1\"");
    choose ("Paste");
    auto* destination = waitForAlert();
    ASSERT_NE (destination, nullptr);
    EXPECT_EQ (destination->getName(), "Paste preset into slot...");
    press (*destination, "OK");
    expectOneWarning ("Paste", "Could not import the preset. The clipboard content may be from an incompatible version.");

    // An empty clipboard: nothing at all.
    juce::SystemClipboard::copyTextToClipboard ({});
    choose ("Paste");
    settle (200);
    EXPECT_TRUE (openAlerts().empty());
}

// Folders as the file system holds them, in raw bytes: only a path the
// settings file carries as it is, naming that folder, is stored.
TEST_F (PresetMenu, OnlyAFolderTheSettingsFileCanCarryIsStored)
{
    // `stored` true means the settings file must record the exact folder. False means it must keep
    // the base folder set beforehand.
    struct Case { const char* what; std::string name; bool stored; };
    const Case cases[] {
        { "plain", "Presets", true },
        { "XML's own characters", "a & b <c> \"d\" 'e'", true },
        { "beyond ASCII", "caf\xc3\xa9 \xe9\x9f\xb3\xe8\x89\xb2 \xf0\x9f\x8e\x9b", true },
        { "a tab", "a\tb", true },
        { "a line feed", "a\nb", true },
        { "a carriage return", "a\rb", true },
        { "delete", "a\x7f", true },
        { "U+FFFD", "a\xef\xbf\xbd", true },
        { "a control character", "a\x01", false },
        { "backspace", "a\x08", false },
        { "escape", "a\x1b", false },
        { "U+FFFE", "a\xef\xbf\xbe", false },
        { "Latin-1 e grave", "caf\xe8", false },
        { "Latin-1 e acute", "caf\xe9", false },
        { "a lone continuation byte", "a\x80", false },
        { "0xff", "a\xff", false },
        { "an encoded surrogate", "a\xed\xa0\x80", false },
        { "an overlong slash", "a\xc0\xaf", false },
    };
    const auto base = scratch();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The path is joined as a std::string of raw bytes, because some of these names are not
        // valid UTF-8 and would not survive conversion to a juce::String.
        const auto folder = std::string (base.getFullPathName().toRawUTF8()) + "/" + c.name;
        ASSERT_EQ (::mkdir (folder.c_str(), 0700), 0);
        // JUCE cannot name every one of these to delete it.
        struct Remove { std::string path; ~Remove() { ::rmdir (path.c_str()); } } remove { folder };
        // The base folder is stored and saved first. A refused folder must then leave exactly the
        // base path behind.
        getSettings()->setValue ("lastFileChooserDir", base.getFullPathName());
        getSettings()->saveIfNeeded();

        chooserWillAnswer (folder + "/bank.xml");
        choose ("Import bank...");
        auto* confirm = waitForAlert();
        ASSERT_NE (confirm, nullptr);
        press (*confirm, "Cancel");

        // As the next start reads the file.
        const auto xml = parseUntrustedXmlFile (settingsFile(), settingsFileLimits);
        ASSERT_NE (xml, nullptr) << "stored as the reader refuses it";
        const auto* stored = xml->getChildByAttribute ("name", "lastFileChooserDir");
        ASSERT_NE (stored, nullptr);
        // For an accepted folder the stored text must read back as the same path, converted from
        // its UTF-8 bytes.
        const auto expected = c.stored ? juce::File (juce::String::fromUTF8 (folder.c_str())) : base;
        EXPECT_EQ (stored->getStringAttribute ("val"), expected.getFullPathName());

        // For each accepted folder, a new panel is also checked to start there.
        if (c.stored)
        {
            openNewPanel();
            EXPECT_EQ (panel->lastDirectory.getFullPathName(), expected.getFullPathName());
        }
    }
}

TEST_F (PresetMenu, WithoutTheDocumentsFolderTheDialogsStartAtHome)
{
    const auto documents = home().getChildFile ("Documents");
    const auto aside = home().getChildFile ("Documents.aside");
    ASSERT_TRUE (documents.moveFileTo (aside));
    // The destructor moves Documents back even if an assertion ends the test early.
    struct PutBack { juce::File from, to; ~PutBack() { from.moveFileTo (to); } } putBack { aside, documents };

    processor->setCurrentSlot (5);
    const auto startsAtHome = [this] (const char* item)
    {
        SCOPED_TRACE (item);
        chooserWillCancel();
        const auto runs = chooserRuns().size();
        choose (item);
        ASSERT_TRUE (waitUntil ([&] { return chooserRuns().size() > runs; }));
        settle (150);
        // Without Documents, each chooser starts at the home folder.
        EXPECT_EQ (chooserRuns().back().folder, home().getFullPathName());
        // The check shows that Documents was not passed on as a file name when it was missing.
        EXPECT_FALSE (chooserRuns().back().args.contains ("--filename=Documents"));
    };

    openNewPanel();
    EXPECT_EQ (panel->lastDirectory.getFullPathName(), home().getFullPathName());
    for (auto* item : { "Import preset...", "Import bank...", "Export bank..." })
        startsAtHome (item);

    // A remembered folder that goes while the editor is open.
    const auto folder = scratch();
    chooserWillAnswer (folder.getChildFile ("bank.xml"));
    choose ("Export bank...");
    ASSERT_TRUE (waitUntil ([&] { return folder.getChildFile ("bank.xml").existsAsFile(); }));
    ASSERT_TRUE (folder.deleteRecursively());
    startsAtHome ("Import preset...");
}

// A proposed file name may take at most 255 bytes and must be valid UTF-8 with the ".tavo.xml"
// extension whole. Its stem must be the longest prefix of the underscored name that fits.
TEST_F (PresetMenu, LongPresetNamesProposeFileNamesThatFit)
{
    struct Case { const char* what; juce::String name; };
    const Case cases[] {
        { "300 letters", repeated ("a", 300) },
        { "two-byte letters", repeated ("\xc3\xa9", 150) },
        { "three-byte letters", repeated ("\xe9\x9f\xb3", 100) },
        { "four-byte letters, cut inside one", "a" + repeated ("\xf0\x9f\x8e\x9b", 100) },
        { "words", repeated ("Long Pad ", 40) },
    };
    const auto folder = scratch();
    getSettings()->setValue ("lastFileChooserDir", folder.getFullPathName());
    openNewPanel();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::string name = c.name.toStdString();
        // `name` keeps the UTF-8 bytes alive while fillSlots reads the pointer.
        fillSlots ({ { 4, name.c_str() } }, 4);
        ASSERT_EQ (processor->getSlotName (4), c.name);
        chooserWillCancel();
        const auto runs = chooserRuns().size();
        choose ("Export preset...");
        ASSERT_TRUE (waitUntil ([&] { return chooserRuns().size() > runs; }));
        settle (150);

        juce::String proposed;
        const auto run = chooserRuns().back();
        for (auto& arg : run.args)
            if (arg.startsWith ("--filename="))
                proposed = arg.fromFirstOccurrenceOf ("=", false, false);

        // As long as fits, never part of a character, the extension whole.
        EXPECT_LE (proposed.getNumBytesAsUTF8(), 255u);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (proposed.toRawUTF8(), std::numeric_limits<int>::max()));
        ASSERT_TRUE (proposed.endsWith (".tavo.xml"));
        // ".tavo.xml" is nine characters, so dropping nine leaves the stem.
        const auto stem = proposed.dropLastCharacters (9);
        const auto whole = c.name.replaceCharacter (' ', '_');
        EXPECT_TRUE (whole.startsWith (stem));
        // Adding one more character of the name must exceed 255 bytes, which shows the cut is as
        // long as it can be. For 300 "a", the stem is 246 letters, and 247 plus nine gives 256.
        EXPECT_GT ((whole.substring (0, stem.length() + 1) + ".tavo.xml").getNumBytesAsUTF8(), 255u);
    }
}

// Names are given in exact byte counts. The preset extension adds nine bytes and the bank
// extension four, so 251 "b" plus ".xml" gives 255.
TEST_F (PresetMenu, ExportsUnderNamesUpToTheLimitAndSaysWhenANameIsTooLong)
{
    fillSlots ({ { 3, "Three" } }, 3);
    const auto folder = scratch();

    struct Case { const char* item; juce::String name; bool fits; };
    const Case cases[] {
        { "Export preset...", repeated ("n", 234) + ".tavo.xml", true },          // 243 bytes
        { "Export preset...", repeated ("n", 246) + ".tavo.xml", true },          // 255
        { "Export preset...", repeated ("\xc3\xa9", 123) + ".tavo.xml", true },   // 255 in 132 letters
        { "Export bank...", repeated ("b", 251) + ".xml", true },                 // 255
        { "Export preset...", repeated ("n", 247) + ".tavo.xml", false },         // 256
        { "Export preset...", repeated ("\xc3\xa9", 124) + ".tavo.xml", false },  // 257 in 133 letters
        { "Export bank...", repeated ("b", 300) + ".xml", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.item) + " " + juce::String (c.name.getNumBytesAsUTF8()) + " bytes");
        const auto file = folder.getChildFile (c.name);
        chooserWillAnswer (file);
        choose (c.item);

        if (c.fits)
        {
            ASSERT_TRUE (waitUntil ([&] { return file.existsAsFile(); }));
            settle (100);
            EXPECT_TRUE (openAlerts().empty());
        }
        else
        {
            // A name over the limit brings one warning, titled for the item that was chosen.
            expectOneWarning (juce::String (c.item) == "Export bank..." ? "Export bank" : "Export preset", nameTooLongMessage());
        }

        // Nothing is left beside it.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), c.fits ? 1 : 0);
        // The file is removed so the next case counts entries from an empty folder.
        file.deleteFile();
    }

    // What was written at the limit reads back.
    const auto atLimit = folder.getChildFile (repeated ("n", 246) + ".tavo.xml");
    ASSERT_TRUE (processor->exportSlotToFile (3, atLimit));
    ASSERT_TRUE (processor->importSlotFromFile (7, atLimit));
    EXPECT_EQ (processor->getSlotName (7), "Three");
}
