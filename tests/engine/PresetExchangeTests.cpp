/*
 * Tests moving slots and banks in and out as text: clipboard copy and paste, slot files and bank
 * files. Exports must match exact bytes (XML declaration, CRLF line ends, two-space indents, long
 * attribute lists wrapped), and imports must refuse malformed, oversized or mismatched input
 * without touching the bank or posting messages. File writes are checked through symbolic links,
 * under a file-size limit that makes them fail part-way, and against pipes and folders. SetUp
 * gives each test a fresh temporary folder that TearDown deletes, and makeSmallBank fills the bank
 * whose exports must equal the expected texts here.
 */
#include "PresetTestSupport.h"

#include <FileKinds.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tavo::test;

namespace
{
// Pasting this at another number replaces index 42, drops colour, the trailing Dropped element and
// the bypass PARAM, as smallBankFile's slot 3 shows.
const char* const brightSlot =
    R"(<Slot index="42" name="Bright" colour="red">)"
    R"(<TavoState note="a note that is long enough to pass the sixty character mark" schemaVersion="1">)"
    R"(<PARAM id="mix" value="0.5"/><PARAM id="bypass" value="1"/></TavoState><Dropped/></Slot>)";

// The bank file of the small bank below, as it must be on disk.
const std::string smallBankFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<PresetBank>\r\n"
    "  <Slot index=\"1\" name=\"Slot 1\">\r\n"
    "    <TavoState>\r\n"
    "      <PARAM id=\"outHpA\" value=\"40\"/>\r\n"
    "    </TavoState>\r\n"
    "  </Slot>\r\n"
    "  <Slot index=\"3\" name=\"Bright\">\r\n"
    "    <TavoState note=\"a note that is long enough to pass the sixty character mark\"\r\n"
    "               schemaVersion=\"1\">\r\n"
    "      <PARAM id=\"mix\" value=\"0.5\"/>\r\n"
    "    </TavoState>\r\n"
    "  </Slot>\r\n"
    "  <Slot index=\"7\" name=\"Odd &amp; &lt;named&gt;\">\r\n"
    "    <Other/>\r\n"
    "  </Slot>\r\n"
    "</PresetBank>\r\n";

// Slot 3 written alone: the same content one indent level shallower, under its own declaration.
const std::string brightSlotText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<Slot index=\"3\" name=\"Bright\">\r\n"
    "  <TavoState note=\"a note that is long enough to pass the sixty character mark\"\r\n"
    "             schemaVersion=\"1\">\r\n"
    "    <PARAM id=\"mix\" value=\"0.5\"/>\r\n"
    "  </TavoState>\r\n"
    "</Slot>\r\n";

// Loads the whole file so it can be compared with the expected texts in one assertion.
std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

} // namespace

class PresetExchange : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        // ctest runs each case in its own process at the same time, so the
        // name must be unique across processes, not only within this one.
        dir = juce::File::createTempFile ("tavo-exchange-" + juce::String ((int) getpid()));
        ASSERT_FALSE (dir.exists());
        ASSERT_TRUE (dir.createDirectory());
    }

    void TearDown() override
    {
        // Removes the folder and everything the test wrote before the base fixture tears down.
        dir.deleteRecursively();
        ProcessorFixture::TearDown();
    }

    // Slots 3, 1 and 7 stored in that child order.
    void makeSmallBank()
    {
        ASSERT_TRUE (processor->pasteSlotFromText (3, brightSlot));
        // Pasted without a name, so it stores as "Slot 1".
        ASSERT_TRUE (processor->pasteSlotFromText (1, R"(<Slot><TavoState><PARAM id="outHpA" value="40"/></TavoState></Slot>)"));
        // The name's escaped & and < are stored as plain characters and re-escaped on export.
        ASSERT_TRUE (processor->pasteSlotFromText (7, R"(<Slot name="Odd &amp; &lt;named>"><Other/></Slot>)"));
        settle();
    }

    // Replaces any earlier file of that name, so one name can be reused across cases.
    juce::File writeFile (const juce::String& name, const std::string& bytes)
    {
        auto file = dir.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    juce::File dir;
};

TEST_F (PresetExchange, BankFileHasTheExactTextFormInSlotOrder)
{
    makeSmallBank();
    processor->setCurrentSlot (3);
    const auto file = dir.getChildFile ("default_bank.xml");

    // The export lists slots by number (1, 3, 7) though they were stored as 3, 1, 7, and carries
    // no currentSlot attribute.
    ASSERT_TRUE (processor->exportBankToFile (file));
    EXPECT_EQ (readBytes (file), smallBankFile);
    EXPECT_EQ (settle(), 1) << "only setCurrentSlot's message: an export sends none";
}

TEST_F (PresetExchange, SlotFileAndClipboardShareTheTextForm)
{
    makeSmallBank();
    const auto file = dir.getChildFile ("bright.tavo.xml");

    // File and clipboard text are identical, and neither posts a message.
    ASSERT_TRUE (processor->exportSlotToFile (3, file));
    EXPECT_EQ (readBytes (file), brightSlotText);
    EXPECT_EQ (processor->copySlotAsText (3).toStdString(), brightSlotText);
    EXPECT_EQ (settle(), 0);
}

TEST_F (PresetExchange, InitCopiesAsDefaultsWithoutBypass)
{
    set ("mix", 0.2f);
    set ("bypass", 1.0f);

    // Slot 0 copies as Init's defaults, so mix reads 1.0 though the instance holds 0.2, and bypass
    // is left out.
    const auto text = processor->copySlotAsText (0);
    ASSERT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Slot index=\"0\" name=\"Init\">\r\n"));

    const auto slot = juce::ValueTree::fromXml (text);
    const auto state = slot.getChild (0);
    EXPECT_TRUE (state.hasType ("TavoState"));
    EXPECT_EQ (state.getNumChildren(), 28);
    EXPECT_FALSE (state.getChildWithProperty ("id", "bypass").isValid());
    EXPECT_EQ ((float) state.getChildWithProperty ("id", "mix")["value"], 1.0f);

    const auto file = dir.getChildFile ("init.tavo.xml");
    ASSERT_TRUE (processor->exportSlotToFile (0, file));
    EXPECT_EQ (readBytes (file), text.toStdString());
}

TEST_F (PresetExchange, UnstoredOrOutOfRangeSlotsExportNothing)
{
    // 6 is in range but unstored, while -1 and 128 are out of range: each gives empty text, a
    // false export and no file.
    for (int n : { 6, -1, 128 })
    {
        const auto file = dir.getChildFile ("slot" + juce::String (n) + ".tavo.xml");
        EXPECT_EQ (processor->copySlotAsText (n), juce::String()) << n;
        EXPECT_FALSE (processor->exportSlotToFile (n, file)) << n;
        EXPECT_FALSE (file.exists()) << n;
    }

    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetExchange, EmptyBankRoundTripsAndImportResetsTheCurrentSlot)
{
    const auto empty = dir.getChildFile ("empty.xml");
    ASSERT_TRUE (processor->exportBankToFile (empty));
    // An empty bank still exports, as a self-closing PresetBank element.
    EXPECT_EQ (readBytes (empty), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PresetBank/>\r\n");

    makeSmallBank();
    set ("outMidGB", 5.0f);
    processor->loadSlot (1);
    processor->setCurrentSlot (9);
    settle();
    // mix changes after the settle, so the state is dirty before the import.
    set ("mix", 0.9f);
    const auto state = processor->apvts.copyState();
    const auto undoRecords = processor->undoStack.size();

    // Importing replaces the bank and resets the current slot to 0, but keeps parameters, undo
    // records and baseline, posting one message.
    ASSERT_TRUE (processor->importBankFromFile (empty));

    EXPECT_EQ (bankXml(), R"(<PresetBank currentSlot="0"/>)");
    EXPECT_TRUE (processor->apvts.copyState().isEquivalentTo (state)) << "the parameters stay";
    EXPECT_EQ (processor->undoStack.size(), undoRecords);
    EXPECT_TRUE (processor->isDirty()) << "the baseline stays";
    EXPECT_EQ (settle(), 1);
}

TEST_F (PresetExchange, BankImportStoresEverySlotAsItComes)
{
    // The file has a currentSlot of 12, an unknown attribute, a non-Slot Note, duplicate index 9,
    // an index 0, a missing index, an index of 200 and a childless slot with an extra attribute.
    const auto file = writeFile ("odd.xml",
        R"(<?xml version="1.0"?><PresetBank currentSlot="12" extra="x">)"
        R"(<Slot index="9" name="first"><TavoState><PARAM id="mix" value="0.25"/><PARAM id="bypass" value="1"/></TavoState></Slot>)"
        R"(<Note text="skipped"/>)"
        R"(<Slot index="0" name="zero"><TavoState/></Slot>)"
        R"(<Slot index="9" name="second"><TavoState/></Slot>)"
        R"(<Slot name="no index"><TavoState/></Slot>)"
        R"(<Slot index="200" name="far"/>)"
        R"(<Slot index="4" name="childless" tag="kept"/>)"
        R"(</PresetBank>)");

    ASSERT_TRUE (processor->importBankFromFile (file));

    // The file's currentSlot is ignored; the import selects 0.
    EXPECT_EQ (processor->getCurrentSlot(), 0);
    EXPECT_EQ (processor->getSlotName (9), "first");
    EXPECT_EQ (processor->getSlotName (4), "childless");
    EXPECT_EQ (processor->getSlot (4)["tag"].toString(), "kept");
    // A stored index 0 does not replace the virtual Init name.
    EXPECT_EQ (processor->getSlotName (0), "Init");
    EXPECT_EQ (bankXml().find ("Note"), std::string::npos);
    EXPECT_NE (bankXml().find (R"(<Slot index="200" name="far"/>)"), std::string::npos)
        << "kept in the bank and the chunk";

    // A bank file's slots are stored exactly as the file had them.
    EXPECT_TRUE (processor->getSlot (9).getChild (0).getChildWithProperty ("id", "bypass").isValid());
    processor->loadSlot (9);
    EXPECT_FLOAT_EQ (get ("mix"), 0.25f);
    // Bypass stays 0 though slot 9 stores it as 1, because loading never applies bypass.
    EXPECT_FLOAT_EQ (get ("bypass"), 0.0f) << "loading keeps bypass even so";

    // The export lists only slots 1..127 that a lookup finds, in number order.
    const auto out = dir.getChildFile ("out.xml");
    ASSERT_TRUE (processor->exportBankToFile (out));
    const auto text = readBytes (out);
    // Only the first slot 9 is found, and 0, 200 and the unnumbered slot are outside 1..127 or
    // never matched, so none is exported.
    EXPECT_EQ (text.find ("second"), std::string::npos);
    EXPECT_EQ (text.find ("zero"), std::string::npos);
    EXPECT_EQ (text.find ("far"), std::string::npos);
    EXPECT_EQ (text.find ("no index"), std::string::npos);
    // childless (4) comes before first (9) because the export runs in number order.
    EXPECT_LT (text.find ("childless"), text.find ("first"));

    processor->loadSlot (4);
    EXPECT_EQ (processor->getCurrentSlot(), 4) << "a childless slot is only selected";
}

TEST_F (PresetExchange, SlotImportLandsAtTheChosenNumber)
{
    // Each case overwrites slot 5, whose stored form keeps only index and name plus one child; a
    // missing name becomes "Slot 5" and an empty one stays empty.
    const struct { const char* what; std::string text; const char* name; } cases[] = {
        { "own name, other index", brightSlot, "Bright" },
        { "no name", R"(<Slot index="42"><TavoState/></Slot>)", "Slot 5" },
        { "empty name stays empty", R"(<Slot name=""><TavoState/></Slot>)", "" },
    };

    for (const auto& c : cases)
    {
        const auto file = writeFile ("in.tavo.xml", c.text);

        ASSERT_TRUE (processor->importSlotFromFile (5, file)) << c.what;
        EXPECT_EQ (settle(), 1) << c.what;

        const auto slot = processor->getSlot (5);
        EXPECT_EQ (slot["index"].toString(), "5") << c.what;
        EXPECT_EQ (slot["name"].toString(), juce::String (c.name)) << c.what;
        EXPECT_EQ (slot.getNumProperties(), 2) << c.what;
        EXPECT_EQ (slot.getNumChildren(), 1) << c.what;
        EXPECT_FALSE (slot.getChild (0).getChildWithProperty ("id", "bypass").isValid()) << c.what;
    }

    // The first and last match coincide, so repeated imports replaced slot 5 instead of adding
    // copies.
    EXPECT_EQ (bankXml().find ("index=\"5\""), bankXml().rfind ("index=\"5\"")) << "one slot 5";
}

TEST_F (PresetExchange, PastedForeignContentIsStored)
{
    // The first child is kept whatever its type and later children are dropped.
    ASSERT_TRUE (processor->pasteSlotFromText (2, R"(<Slot name="F"><Foreign a="1"><X/></Foreign><Second/></Slot>)"));
    EXPECT_EQ (processor->getSlot (2).getChild (0).getType().toString(), "Foreign");
    EXPECT_EQ (processor->getSlot (2).getNumChildren(), 1);

    processor->loadSlot (2);
    // A slot without a TavoState child is only selected on load and records no undo.
    EXPECT_EQ (processor->getCurrentSlot(), 2);
    EXPECT_TRUE (processor->undoStack.empty());
}

TEST_F (PresetExchange, SlotAndBankFilesAreNotInterchangeable)
{
    makeSmallBank();
    const auto bankFile = dir.getChildFile ("bank.xml");
    const auto slotFile = dir.getChildFile ("slot.tavo.xml");
    ASSERT_TRUE (processor->exportBankToFile (bankFile));
    ASSERT_TRUE (processor->exportSlotToFile (3, slotFile));
    const auto bank = bankXml();

    // A slot file is refused as a bank and a bank file is refused as a slot, by file or paste,
    // with no change and no message.
    EXPECT_FALSE (processor->importBankFromFile (slotFile));
    EXPECT_FALSE (processor->importSlotFromFile (4, bankFile));
    EXPECT_FALSE (processor->pasteSlotFromText (4, readBytes (bankFile)));

    EXPECT_EQ (bankXml(), bank);
    EXPECT_EQ (settle(), 0);

    // Round trip through the files.
    EXPECT_TRUE (processor->importSlotFromFile (4, slotFile));
    EXPECT_TRUE (processor->importBankFromFile (bankFile));
    // The bank import after the slot import replaces the whole bank, so slot 4 is gone again.
    EXPECT_FALSE (processor->isSlotUsed (4));
    EXPECT_EQ (processor->getSlotName (3), "Bright");
}

TEST_F (PresetExchange, ByteOrderMarksAreReadAsJuceReadsFiles)
{
    const std::string slot = R"(<Slot name="Marked"><TavoState/></Slot>)";

    // Prefixes the UTF-8 byte order mark.
    EXPECT_TRUE (processor->importSlotFromFile (1, writeFile ("utf8.xml", "\xef\xbb\xbf" + slot)));

    std::string utf16 = "\xff\xfe"; // little-endian UTF-16
    // Each ASCII character followed by a zero byte is its little-endian UTF-16 form.
    for (char c : slot)
        utf16 += { c, '\0' };

    EXPECT_TRUE (processor->importSlotFromFile (2, writeFile ("utf16.xml", utf16)));
    EXPECT_EQ (processor->getSlotName (2), "Marked");
}

// Every rejected paste or import returns false and changes nothing.
TEST_F (PresetExchange, BadInputIsRejectedWithoutChange)
{
    makeSmallBank();
    const auto bank = bankXml();

    // 100000 unclosed elements; the string is never terminated.
    std::string deep = "<Slot><TavoState>";
    for (int i = 0; i < 100000; ++i) deep += "<a>";

    // 17u << 20 is 17 × 1,048,576 = 17,825,792 bytes of note.
    std::string tooLarge = "<Slot><TavoState note=\"" + std::string (17u << 20, 'x') + "\"/></Slot>";

    std::string manyNames = "<Slot><TavoState";
    // One element with 5000 empty attributes a0 to a4999.
    for (int i = 0; i < 5000; ++i) manyNames += " a" + std::to_string (i) + "=\"\"";
    manyNames += "/></Slot>";

    std::string manyEntities = "<Slot><TavoState note=\"";
    // 100000 entity references inside one attribute value.
    for (int i = 0; i < 100000; ++i) manyEntities += "&amp;";
    manyEntities += "\"/></Slot>";

    const struct { const char* what; std::string text; } cases[] = {
        { "empty", "" },
        { "not xml", "hello" },
        { "only a declaration", R"(<?xml version="1.0"?>)" },
        { "unterminated", R"(<Slot name="x"><TavoState>)" },
        { "wrong root case", R"(<slot><TavoState/></slot>)" },
        { "slot without child", R"(<Slot name="x"/>)" },
        { "slot with only text", R"(<Slot name="x">text</Slot>)" },
        { "invalid utf-8", "<Slot name=\"\xc3\x28\"><TavoState/></Slot>" },
        { "utf-16 surrogate in utf-8", "<Slot name=\"\xed\xa0\x80\"><TavoState/></Slot>" },
        { "deeply nested", deep },
        { "too large", tooLarge },
        { "too many names", manyNames },
        { "too much entity work", manyEntities },
        { "external entity", R"(<!DOCTYPE Slot [<!ENTITY x SYSTEM "/etc/passwd">]><Slot name="&x;"><TavoState/></Slot>)" },
        { "unknown entity", R"(<Slot name="&nbsp;"><TavoState/></Slot>)" },
        { "bad character reference", R"(<Slot name="&#xD800;"><TavoState/></Slot>)" },
        { "character reference to a control", R"(<Slot name="&#x1;"><TavoState/></Slot>)" },
        { "attribute without quotes", R"(<Slot name=x><TavoState/></Slot>)" },
        { "space after the bracket", R"(< Slot><TavoState/></Slot>)" },
    };

    for (const auto& c : cases)
    {
        // Every case goes through all three entry points; pasting decodes the bytes as UTF-8
        // first.
        EXPECT_FALSE (processor->pasteSlotFromText (4, juce::String::fromUTF8 (c.text.data(), (int) c.text.size()))) << c.what;
        EXPECT_FALSE (processor->importSlotFromFile (4, writeFile ("bad.tavo.xml", c.text))) << c.what;
        EXPECT_FALSE (processor->importBankFromFile (writeFile ("bad.xml", c.text))) << c.what;
        EXPECT_EQ (bankXml(), bank) << c.what;
        EXPECT_EQ (settle(), 0) << c.what;
    }
}

TEST_F (PresetExchange, BadTargetsAndSlotNumbersAreRejected)
{
    makeSmallBank();
    const auto bank = bankXml();
    const auto good = writeFile ("good.tavo.xml", brightSlot);

    // Slot 0 and 128 are refused as targets for paste and slot import.
    EXPECT_FALSE (processor->pasteSlotFromText (0, brightSlot));
    EXPECT_FALSE (processor->pasteSlotFromText (128, brightSlot));
    EXPECT_FALSE (processor->importSlotFromFile (0, good));
    EXPECT_FALSE (processor->importSlotFromFile (128, good));

    // A missing file, a folder and a default-constructed File all fail to import.
    for (const auto& missing : { dir.getChildFile ("missing.xml"), dir, juce::File() })
    {
        EXPECT_FALSE (processor->importBankFromFile (missing));
        EXPECT_FALSE (processor->importSlotFromFile (2, missing));
    }

    EXPECT_EQ (bankXml(), bank);
    EXPECT_EQ (settle(), 0);

    // Exports fail for an empty File, a path below a regular file and a folder that does not
    // exist.
    EXPECT_FALSE (processor->exportBankToFile (juce::File()));
    EXPECT_FALSE (processor->exportBankToFile (good.getChildFile ("below-a-file.xml")));
    EXPECT_FALSE (processor->exportSlotToFile (3, dir.getChildFile ("no-such-dir").getChildFile ("x.tavo.xml")));
}

TEST_F (PresetExchange, AFailedWriteLeavesTheExistingFileAsItWas)
{
    makeSmallBank();
    // The target starts with known content so the failed writes can be shown to leave it
    // untouched.
    const auto target = writeFile ("default_bank.xml", "the previous bank");

    // The process may not grow a file past 64 bytes: the write fails part-way,
    // as on a full disk (root ignores permissions, not this limit).
    rlimit saved {};
    getrlimit (RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, writing past the limit returns an error instead of ending the process.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 64;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);

    const bool bankWritten = processor->exportBankToFile (target);
    const bool slotWritten = processor->exportSlotToFile (3, target);

    // The limit and handler are restored before any assertion so a failure cannot leave them in
    // place.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (bankWritten);
    EXPECT_FALSE (slotWritten);
    EXPECT_EQ (readBytes (target), "the previous bank");
    // Only the target remains in the folder, so any file a failed write used was removed.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";

    // A target that cannot be replaced at all: a folder with something in it.
    const auto folder = dir.getChildFile ("folder.xml");
    // A non-empty folder named like the target cannot be replaced, and its content survives.
    ASSERT_TRUE (folder.getChildFile ("inside").create());
    EXPECT_FALSE (processor->exportBankToFile (folder));
    EXPECT_TRUE (folder.getChildFile ("inside").existsAsFile());

    // Without the limit the same export replaces the file.
    EXPECT_TRUE (processor->exportBankToFile (target));
    EXPECT_EQ (readBytes (target), smallBankFile);
}

// A pasted slot's values are read as a state chunk's: loaded, each is saved
// as the text of the number its parameter holds, whether or not the instance
// held that number already (and after an undo and a redo back to it).
TEST_F (PresetExchange, ALoadedSlotSavesItsValuesAsTheirNumbers)
{
    const juce::String slot = R"(<Slot index="5" name="Odd"><TavoState>)"
                              R"(<PARAM id="outMidFB" value="586.455)936523438"/><PARAM id="mix" value=" 25E-2"/>)"
                              R"(</TavoState></Slot>)";

    // Uses a fresh processor per call; with heldAlready the slot is loaded twice, so the second
    // load brings values the instance already holds.
    const auto savedAfterLoading = [&slot] (bool heldAlready)
    {
        TavoAudioProcessor p;
        EXPECT_TRUE (p.pasteSlotFromText (5, slot));

        if (heldAlready)
            p.loadSlot (5);

        // The undo and redo run after the last load, so the chunk reflects the redone state.
        p.loadSlot (5);
        p.undo();
        p.redo();
        return chunkOf (p);
    };

    const auto fresh = savedAfterLoading (false);
    EXPECT_TRUE (savedAfterLoading (true) == fresh);

    const auto text = chunkText (fresh);
    EXPECT_NE (text.find (R"(<PARAM id="outMidFB" value="586.4550170898438"/>)"), std::string::npos) << text;
    // mix stored as " 25E-2" is saved as "0.25", the text of the number the parameter holds.
    EXPECT_NE (text.find (R"(<PARAM id="mix" value="0.25"/>)"), std::string::npos) << text;
}

// Users keep files behind symbolic links (dotfiles, shared folders): an
// export writes the file the link finally names, and the link stays.
TEST_F (PresetExchange, AnExportThroughASymbolicLinkWritesItsFileAndKeepsTheLink)
{
    makeSmallBank();
    const auto real = dir.getChildFile ("real");
    const auto links = dir.getChildFile ("links");
    ASSERT_TRUE (real.createDirectory());
    ASSERT_TRUE (links.createDirectory());

    const auto absolute = real.getChildFile ("absolute.xml");
    const auto relative = real.getChildFile ("relative.xml");
    ASSERT_TRUE (absolute.replaceWithText ("old"));
    ASSERT_TRUE (relative.replaceWithText ("old"));
    // The target's mode is set to 0600 so the later stat can show an export kept it.
    ASSERT_EQ (::chmod (pathOf (absolute).c_str(), 0600), 0);

    // link is the link's name in links, text is what it points to, and written is the file that
    // must end up holding the export.
    const struct { const char* what; const char* link; std::string text; juce::File written; } cases[] = {
        { "an absolute link", "absolute.xml", pathOf (absolute), absolute },
        { "a relative link", "relative.xml", "../real/relative.xml", relative },
        { "a link to that link", "chain.xml", "relative.xml", relative },
        { "a link to a file not there yet", "new.xml", pathOf (real.getChildFile ("new.xml")), real.getChildFile ("new.xml") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto link = links.getChildFile (c.link);
        // Created in the loop, so the chain case points at the relative link made one step earlier
        // and the last case's target does not exist yet.
        ASSERT_EQ (::symlink (c.text.c_str(), pathOf (link).c_str()), 0);

        EXPECT_TRUE (processor->exportBankToFile (link));
        // The link's own text is unchanged, so the export wrote through it instead of replacing
        // it.
        EXPECT_EQ (linkText (link), c.text) << "the link stays as it was";
        EXPECT_EQ (readBytes (c.written), smallBankFile);

        EXPECT_TRUE (processor->exportSlotToFile (3, link));
        EXPECT_EQ (linkText (link), c.text);
        EXPECT_EQ (readBytes (c.written), brightSlotText);
    }

    struct stat info {};
    ASSERT_EQ (::stat (pathOf (absolute).c_str(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u) << "the file keeps its permissions";

    // Where the link leads nowhere a file could be, nothing is written.
    const auto intoMissingFolder = links.getChildFile ("missing.xml");
    const auto loop = links.getChildFile ("loop.xml");
    const auto loopBack = links.getChildFile ("loop-back.xml");
    // One link leads into a folder that does not exist; the other two point at each other.
    ASSERT_EQ (::symlink ("../real/missing/x.xml", pathOf (intoMissingFolder).c_str()), 0);
    ASSERT_EQ (::symlink ("loop-back.xml", pathOf (loop).c_str()), 0);
    ASSERT_EQ (::symlink ("loop.xml", pathOf (loopBack).c_str()), 0);

    EXPECT_FALSE (processor->exportBankToFile (intoMissingFolder));
    EXPECT_FALSE (processor->exportBankToFile (loop));
    EXPECT_EQ (linkText (intoMissingFolder), "../real/missing/x.xml");
    EXPECT_EQ (linkText (loop), "loop-back.xml");
    // No folder was created on the way to the missing target.
    EXPECT_FALSE (real.getChildFile ("missing").exists());

    // real holds absolute, relative and new only.
    EXPECT_EQ (real.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3) << "no temporary file left";
    EXPECT_EQ (links.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*.tmp"), 0);
}

// A path that names a pipe, a folder or a link to either is refused and left
// as it was; a pipe is never opened (a writer would wait for a reader).
TEST_F (PresetExchange, AnExportToWhatIsNotAFileIsRefusedAndLeavesItAsItWas)
{
    makeSmallBank();
    const auto pipe = dir.getChildFile ("pipe.xml");
    const auto linkToPipe = dir.getChildFile ("pipe-link.xml");
    const auto folder = dir.getChildFile ("folder.xml");
    const auto linkToFolder = dir.getChildFile ("folder-link.xml");
    // A FIFO at the target path; the export must not open it.
    ASSERT_EQ (::mkfifo (pathOf (pipe).c_str(), 0600), 0);
    ASSERT_EQ (::symlink ("pipe.xml", pathOf (linkToPipe).c_str()), 0);
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::symlink ("folder.xml", pathOf (linkToFolder).c_str()), 0);

    // A reader, so that a faulty writer's open would not wait: what it wrote shows here.
    const auto reader = ::open (pathOf (pipe).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (reader, 0);

    // Links must still be links afterwards, not replaced by a file or followed into the pipe or
    // folder.
    const struct { juce::File path; mode_t type; } cases[] = {
        { pipe, S_IFIFO }, { linkToPipe, S_IFLNK }, { folder, S_IFDIR }, { linkToFolder, S_IFLNK },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (pathOf (c.path));
        EXPECT_FALSE (processor->exportBankToFile (c.path));
        EXPECT_FALSE (processor->exportSlotToFile (3, c.path));
        EXPECT_EQ (typeOf (c.path), c.type);
    }

    char byte = 0;
    // With no writer attached the read returns 0; a 1 would mean an export wrote a byte into the
    // pipe.
    EXPECT_LE (::read (reader, &byte, 1), 0) << "something was written into the pipe";
    ::close (reader);

    EXPECT_EQ (typeOf (pipe), (mode_t) S_IFIFO);
    EXPECT_EQ (linkText (linkToPipe), "pipe.xml");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // dir holds the pipe, the folder and the two links.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4) << "no temporary file left";
}
