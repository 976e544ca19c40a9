/*
 * Checks how getSettings reads, repairs and writes the editor's settings file. Most tests run the
 * probe as a second process with a HOME of its own and parse the key=value lines it prints.
 * FreshHome gives each such test an empty home folder. The test puts bytes, a link, a pipe or a
 * folder where the settings file belongs, runs the probe with a command, then inspects the disk
 * and runs the probe again to see what the next start reads. The last three tests call getSettings
 * in this process; its single object binds to the HOME that TemporaryHome sets before any test
 * runs, and they share that object's state.
 */
#include "editor/Settings.h"
#include "engine/XmlInput.h"

#include <FileKinds.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include <sys/stat.h>

// The settings file lives below HOME and getSettings binds it on its first
// call, so this program points HOME at a temporary folder before any test
// runs. File-level checks use a second process (the probe) with a HOME of
// their own.

namespace
{
// As a global environment, gtest calls SetUp before the first test and TearDown after the last, so
// every in-process getSettings call sees this HOME.
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // createTempFile only picks an unused name in the temp folder; the next line turns it into
        // a folder.
        home = juce::File::createTempFile ("tavo-home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    // Removes the home together with whatever the in-process settings wrote into it.
    void TearDown() override { home.deleteRecursively(); }

    // Static so the in-process tests can build their expected file path from it.
    static inline juce::File home;
};

// Registering at namespace scope runs before the tests start; gtest takes ownership of the
// environment, and the pointer is kept only so the call has a place to run.
const auto* const temporaryHome = ::testing::AddGlobalTestEnvironment (new TemporaryHome);

using Readings = std::map<juce::String, juce::String>;

// Runs the probe with the given HOME and returns what it read; a probe that
// hangs is stopped after a minute.
Readings readWithProbe (const juce::File& home, const char* action = "get")
{
    juce::ChildProcess probe;
    // env sets HOME for the child alone, so this process keeps the global temporary HOME;
    // TAVO_SETTINGS_PROBE is the probe program and action its one argument.
    const juce::StringArray command { "/usr/bin/env", "HOME=" + home.getFullPathName(), TAVO_SETTINGS_PROBE, action };
    EXPECT_TRUE (probe.start (command));

    // Read as it comes: a long value fills the pipe before the probe ends.
    juce::String output;
    // The lambda captures by reference, so the thread must be joined before probe or output go out
    // of scope.
    std::thread reader ([&probe, &output] { output = probe.readAllProcessOutput(); });
    const auto finished = probe.waitForProcessToFinish (60000);

    // Killing a hung probe closes its pipe, which ends the reader's read so the join below
    // returns.
    if (! finished)
        probe.kill();

    reader.join();

    if (! finished)
    {
        ADD_FAILURE() << "the probe hung";
        // An empty map makes the caller's checks report each key as missing.
        return {};
    }

    // 0u because getExitCode is unsigned; the output is attached so a usage message shows in the
    // failure.
    EXPECT_EQ (probe.getExitCode(), 0u) << output;

    Readings readings;
    // Splits each line at its first '=', so "file=/a=b" gives key "file" and value "/a=b"; lines
    // without '=' are skipped and a repeated key keeps its last value.
    for (auto& line : juce::StringArray::fromLines (output))
        if (line.contains ("="))
            readings[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false);
    return readings;
}

const Readings defaults {
    { "uiScale", "1" },
    { "optShowInSpec", "1" },
    { "optShowOutSpec", "1" },
    { "optShowBranding", "1" },
    { "optPerfMode", "0" },
    { "lastFileChooserDir", "" },
};

// Checks only the keys named in expected; extra keys such as "file" or "saved" are ignored. The
// ASSERT leaves this helper, not the test, at the first missing key.
void expectReadings (const Readings& actual, const Readings& expected)
{
    for (auto& [key, value] : expected)
    {
        ASSERT_TRUE (actual.count (key)) << key;
        EXPECT_EQ (actual.at (key), value) << key;
    }
}

// Each test gets its own empty home for the probe, with no settings file in it.
class FreshHome : public ::testing::Test
{
protected:
    FreshHome()
    {
        home = juce::File::createTempFile ("tavo-probe-home");
        home.createDirectory();
    }

    ~FreshHome() override { home.deleteRecursively(); }

    // The path the probe reports as "file", as the first test checks.
    juce::File settingsFile() const { return home.getChildFile (".Tavo/Tavo.settings"); }

    // Writes the layout of JUCE properties files: a PROPERTIES root with one VALUE element per key
    // carrying name and val attributes. A failed ASSERT here leaves only this helper.
    void writeSettingsFile (const std::map<juce::String, juce::String>& values) const
    {
        juce::XmlElement root ("PROPERTIES");
        for (auto& [key, value] : values)
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        }
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (settingsFile()));
    }

    juce::File home;
    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace

TEST_F (FreshHome, WithoutAFileEveryKeyReadsItsDefault)
{
    const auto readings = readWithProbe (home);

    expectReadings (readings, defaults);
    EXPECT_EQ (readings.at ("file"), settingsFile().getFullPathName());
    EXPECT_FALSE (settingsFile().exists()) << "reading must not create the file";
}

TEST_F (FreshHome, KeysAreCaseSensitive)
{
    // Each key differs from the one the probe asks for only in letter case, so none is found and
    // all six read their defaults.
    writeSettingsFile ({ { "UISCALE", "1.7" },
                         { "optshowinspec", "0" },
                         { "OptShowOutSpec", "0" },
                         { "OPTSHOWBRANDING", "0" },
                         { "optperfmode", "1" },
                         { "LastFileChooserDir", "/tmp" } });

    expectReadings (readWithProbe (home), defaults);
}

TEST_F (FreshHome, ValuesStoredUnderTheExactKeysAreRead)
{
    writeSettingsFile ({ { "uiScale", "1.5" },
                         { "optShowInSpec", "0" },
                         { "optShowOutSpec", "0" },
                         { "optShowBranding", "0" },
                         { "optPerfMode", "1" },
                         { "lastFileChooserDir", "/music/presets" } });

    expectReadings (readWithProbe (home), { { "uiScale", "1.5" },
                                            { "optShowInSpec", "0" },
                                            { "optShowOutSpec", "0" },
                                            { "optShowBranding", "0" },
                                            { "optPerfMode", "1" },
                                            { "lastFileChooserDir", "/music/presets" } });
}

TEST_F (FreshHome, AnUnreadableFileGivesTheDefaults)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    // The text stops inside an attribute, so it is not well-formed XML.
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"uiScale\" val="));

    expectReadings (readWithProbe (home), defaults);
}

// A damaged file must not hang or crash the host that opens the editor: it
// reads as no file at all, is set aside, and the next save writes a new one.
TEST_F (FreshHome, ADamagedFileGivesTheDefaultsAndIsReplacedOnSave)
{
    // 50000 unclosed VALUE tags give a document nested that deep.
    std::string deep = "<PROPERTIES>";
    for (int i = 0; i < 50000; ++i) deep += "<VALUE>";

    // Each case is written as raw bytes; "binary layout" holds zero bytes, so its string is built
    // with an explicit length of eight.
    const struct { const char* what; std::string bytes; } cases[] = {
        { "instruction followed by text", "<PROPERTIES><?pi?>x</PROPERTIES>" },
        { "50000 nested elements", deep },
        { "a value JUCE parses again when it saves",
          R"(<PROPERTIES><VALUE name="optPerfMode" val="1"/><VALUE name="x" val="&lt;a&gt;&lt;?p?&gt;x&lt;/a&gt;"/></PROPERTIES>)" },
        { "a value held as an element",
          R"(<PROPERTIES><VALUE name="optPerfMode" val="1"/><VALUE name="x"><a><b/></a></VALUE></PROPERTIES>)" },
        { "entity declarations", R"(<!DOCTYPE PROPERTIES [<!ENTITY a "aaaa">]><PROPERTIES><VALUE name="optPerfMode" val="&a;"/></PROPERTIES>)" },
        { "binary layout", std::string ("PROP\x01\0\0\0", 8) + "uiScale" },
        { "truncated", R"(<PROPERTIES><VALUE name="uiScale" val=)" },
        { "one byte of a byte-order mark", "\xef" },
        { "a byte-order mark and one byte of another", "\xef\xbb\xbf\xef" },
        { "a byte-order mark and two bytes of another", "\xef\xbb\xbf\xef\xbb" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (c.bytes.data(), c.bytes.size()));

        // The save command also sets uiScale to 1.25 and saves at once, and that save is what must
        // replace the damaged file.
        auto readings = readWithProbe (home, "save");
        expectReadings (readings, defaults);
        // operator[] rather than at: a missing "saved" line reads as empty and fails here instead
        // of throwing.
        EXPECT_EQ (readings["saved"], "1");

        // The set-aside copy takes the settings file's name with ".damaged" appended, in the same
        // folder.
        const auto kept = settingsFile().getSiblingFile ("Tavo.settings.damaged");
        juce::MemoryBlock keptBytes;
        EXPECT_TRUE (kept.loadFileAsData (keptBytes));
        EXPECT_TRUE (keptBytes == juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << "the damaged file is kept beside";

        // What the save wrote is JUCE's properties layout and reads back.
        const auto xml = juce::XmlDocument::parse (settingsFile());
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
        // 1.25 shows the new file carries the value the save command set.
        EXPECT_EQ (readWithProbe (home)["uiScale"], "1.25");

        // Removing the folder drops both the new file and the copy, so the next case starts with
        // no file and nothing set aside.
        home.getChildFile (".Tavo").deleteRecursively();
    }
}

// A value that holds a character XML cannot carry (as earlier versions
// stored some folder names) costs that value only: the others are read, and
// the next start finds a file the guarded reader takes. Damage to the
// layout itself still costs the whole file.
TEST_F (FreshHome, AFileWithAnUnreadableValueKeepsItsOtherValues)
{
    // The values every case keeps; optShowOutSpec and lastFileChooserDir are absent, so kept
    // expects their defaults.
    const std::string good = R"(<VALUE name="uiScale" val="1.5"/><VALUE name="optShowInSpec" val="0"/>)"
                             R"(<VALUE name="optShowBranding" val="0"/><VALUE name="optPerfMode" val="1"/>)";
    // root lets a case add attributes to the start tag, while the end tag stays a plain
    // PROPERTIES.
    const auto file = [&good] (const std::string& damaged, const std::string& root = "PROPERTIES")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + good + damaged + "</PROPERTIES>\n";
    };

    const Readings kept { { "uiScale", "1.5" },          { "optShowInSpec", "0" }, { "optShowOutSpec", "1" },
                          { "optShowBranding", "0" },     { "optPerfMode", "1" },   { "lastFileChooserDir", "" } };
    // Cases whose bad character sits outside the folder value expect that value kept; only these
    // three keys are checked.
    const Readings keptWithTheFolder { { "uiScale", "1.5" }, { "optPerfMode", "1" }, { "lastFileChooserDir", "/music/presets" } };

    // The cases up to "with a byte-order mark" lose only the bad value or comment; the last four
    // damage the layout itself and expect every default.
    const struct { const char* what; std::string bytes; Readings expected; } cases[] = {
        { "a reference to a control character", file (R"(<VALUE name="lastFileChooserDir" val="/tmp/a&#1;b"/>)"), kept },
        { "a hexadecimal reference to backspace", file (R"(<VALUE name="lastFileChooserDir" val="/tmp/&#x8;"/>)"), kept },
        { "a reference to a noncharacter", file (R"(<VALUE name="lastFileChooserDir" val="/tmp/&#65534;"/>)"), kept },
        { "a reference to a surrogate", file (R"(<VALUE name="lastFileChooserDir" val="/tmp/&#xD800;"/>)"), kept },
        { "a reference past Unicode", file (R"(<VALUE name="lastFileChooserDir" val="/tmp/&#99999999999;"/>)"), kept },
        { "a reference to zero", file (R"(<VALUE name="lastFileChooserDir" val="&#0;"/>)"), kept },
        { "a raw control character", file ("<VALUE name=\"lastFileChooserDir\" val=\"/tmp/a\x1b\"/>"), kept },
        { "a zero byte", file ("<VALUE name=\"lastFileChooserDir\" val=\"/tmp/a" + std::string (1, '\0') + "\"/>"), kept },
        { "a byte that is not UTF-8", file ("<VALUE name=\"lastFileChooserDir\" val=\"/tmp/caf\xe9\"/>"), kept },
        { "a cut UTF-8 sequence", file ("<VALUE name=\"lastFileChooserDir\" val=\"/tmp/\xe2\x82\"/>"), kept },
        { "one in a key", file (R"(<VALUE name="x&#1;" val="1"/><VALUE name="lastFileChooserDir" val="/music/presets"/>)"),
          keptWithTheFolder },
        { "one after a good folder value",
          file (R"(<VALUE name="lastFileChooserDir" val="/music/presets"/><VALUE name="other" val="&#2;"/>)"), keptWithTheFolder },
        { "one in a comment", file ("<!-- \x01 &#1; -->"), kept },
        { "with a byte-order mark", "\xef\xbb\xbf" + file (R"(<VALUE name="lastFileChooserDir" val="&#1;"/>)"), kept },
        { "one in the root element", file ("", "PROPERTIES a=\"&#1;\""), defaults },
        { "one in an end tag", file (R"(<VALUE name="lastFileChooserDir" val="/tmp"></VALUE&#1;>)"), defaults },
        { "one beside a value held as an element",
          file (R"(<VALUE name="a" val="&#1;"/><VALUE name="x"><a/></VALUE>)"), defaults },
        { "one beside an entity declaration",
          R"(<!DOCTYPE PROPERTIES [<!ENTITY a "a">]><PROPERTIES><VALUE name="optPerfMode" val="&#1;"/></PROPERTIES>)", defaults },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (c.bytes.data(), c.bytes.size()));

        // A plain "get", with no save command.
        expectReadings (readWithProbe (home), c.expected);

        // The values kept are on disk again, in a file the next start reads
        // as it is; the file as it was lies beside it.
        const auto xml = parseUntrustedXmlFile (settingsFile(), settingsFileLimits);
        // Even without a save, a case that keeps values leaves a rewritten file the guarded reader
        // accepts; when the whole file was set aside nothing is rewritten and there is no file to
        // parse.
        EXPECT_EQ (xml != nullptr, c.expected != defaults);
        // A second start reads the same values, from the rewritten file or, after a whole loss,
        // from no file.
        expectReadings (readWithProbe (home), c.expected);

        juce::MemoryBlock keptBytes;
        EXPECT_TRUE (settingsFile().getSiblingFile ("Tavo.settings.damaged").loadFileAsData (keptBytes));
        // In every case the original bytes lie beside the settings file.
        EXPECT_TRUE (keptBytes == juce::MemoryBlock (c.bytes.data(), c.bytes.size()));

        home.getChildFile (".Tavo").deleteRecursively();
    }
}

// A value too long for the settings file costs that value only; a file too
// large as a whole is still set aside whole.
TEST_F (FreshHome, AValueTooLongCostsOnlyItself)
{
    // The longest value the guarded reader's limits allow in one attribute.
    constexpr auto limit = settingsFileLimits.maxAttributeBytes;
    const auto value = [] (const char* key, const std::string& text)
    {
        return "<VALUE name=\"" + std::string (key) + "\" val=\"" + text + "\"/>";
    };
    const auto file = [&value] (const std::string& more)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + value ("uiScale", "1.5")
             + more + value ("optPerfMode", "1") + "</PROPERTIES>\n";
    };

    // One slash plus limit - 1 letters makes exactly limit bytes, the longest value still kept.
    const auto longFolder = "/" + std::string (limit - 1, 'f');
    std::string manyLongValues;
    // Twenty values each exactly at the limit: none is too long alone, but together they push the
    // file past the whole-file limit, so it is lost whole.
    for (int i = 0; i < 20; ++i)
        manyLongValues += value (("k" + std::to_string (i)).c_str(), std::string (limit, 'v'));

    const Readings kept { { "uiScale", "1.5" }, { "optPerfMode", "1" }, { "lastFileChooserDir", "" } };

    // setAside is false only at the limit, where nothing is damaged. "&amp;" takes five bytes but
    // reads as one character, so that value is limit + 1 characters and limit + 5 bytes, over
    // either way. 3 << 20 is 3145728 bytes.
    const struct { const char* what; std::string bytes; Readings expected; bool setAside; } cases[] = {
        { "a folder at the limit", file (value ("lastFileChooserDir", longFolder)),
          { { "uiScale", "1.5" }, { "optPerfMode", "1" }, { "lastFileChooserDir", juce::String (longFolder) } }, false },
        { "a folder one byte past it", file (value ("lastFileChooserDir", longFolder + "f")), kept, true },
        { "a value of 70 KB", file (value ("recent", std::string (70000, 'x'))), kept, true },
        { "one written with references", file (value ("recent", "&amp;" + std::string (limit, 'x'))), kept, true },
        { "beside a character XML cannot carry",
          file (value ("lastFileChooserDir", "&#0;") + value ("recent", std::string (limit + 1, 'x'))), kept, true },
        { "a file past the byte limit", file (manyLongValues), defaults, true },
        { "a file far past it", file (value ("recent", std::string (3 << 20, 'x'))), defaults, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (c.bytes.data(), c.bytes.size()));

        // The save command rewrites the file whether or not anything was set aside.
        expectReadings (readWithProbe (home, "save"), c.expected);

        // The next start reads the values kept as they are, with the new scale.
        auto again = c.expected;
        // The save command stored 1.25, so the next start reads that in place of the file's 1.5.
        again["uiScale"] = "1.25";
        expectReadings (readWithProbe (home), again);
        // Whatever was read, the file now on disk passes the guarded reader.
        EXPECT_NE (parseUntrustedXmlFile (settingsFile(), settingsFileLimits), nullptr);

        juce::MemoryBlock keptBytes;
        // loadFileAsData returns false for an absent file, so a copy must exist exactly when
        // setAside says so.
        EXPECT_EQ (settingsFile().getSiblingFile ("Tavo.settings.damaged").loadFileAsData (keptBytes), c.setAside);
        if (c.setAside)
        {
            EXPECT_TRUE (keptBytes == juce::MemoryBlock (c.bytes.data(), c.bytes.size()));
        }

        home.getChildFile (".Tavo").deleteRecursively();
    }
}

namespace
{
using tavo::test::linkText;
using tavo::test::pathOf;
using tavo::test::typeOf;

// Two values in JUCE's layout; a start reads uiScale 1.5 and optPerfMode 1 from it.
const std::string scaleAndPerfMode = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                     "<VALUE name=\"uiScale\" val=\"1.5\"/><VALUE name=\"optPerfMode\" val=\"1\"/>"
                                     "</PROPERTIES>\n";
} // namespace

// Users keep dotfiles behind symbolic links: the settings are read from,
// set aside beside and written to the file the link names, and the link stays.
TEST_F (FreshHome, ASettingsFileBehindASymbolicLinkIsWrittenThroughIt)
{
    const auto dotfiles = home.getChildFile ("dotfiles");
    ASSERT_TRUE (dotfiles.createDirectory());
    // The &#1; reference costs lastFileChooserDir only, so uiScale and optPerfMode survive, as
    // stored expects.
    const auto damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                         "<VALUE name=\"uiScale\" val=\"1.5\"/><VALUE name=\"lastFileChooserDir\" val=\"&#1;\"/>"
                         "<VALUE name=\"optPerfMode\" val=\"1\"/></PROPERTIES>\n";
    // stored is what the save run reads first; saved is what the next start reads once uiScale is
    // 1.25; savedOnly is that for a file that held nothing, so optPerfMode reads its default.
    const Readings stored { { "uiScale", "1.5" }, { "optPerfMode", "1" }, { "lastFileChooserDir", "" } };
    const Readings saved { { "uiScale", "1.25" }, { "optPerfMode", "1" } };
    const Readings savedOnly { { "uiScale", "1.25" }, { "optPerfMode", "0" } };

    // A private file that is replaced stays private.
    const struct { const char* what; std::string linkText; const char* target; std::string bytes; Readings before, after; bool keepsMode; } cases[] = {
        { "an absolute link", pathOf (dotfiles.getChildFile ("tavo.xml")), "tavo.xml", scaleAndPerfMode, stored, saved, true },
        { "a relative link", "../dotfiles/tavo.xml", "tavo.xml", scaleAndPerfMode, stored, saved, true },
        { "a link to a file not there yet", "../dotfiles/new.xml", "new.xml", {}, defaults, savedOnly, false },
        { "a link to a damaged file", "../dotfiles/tavo.xml", "tavo.xml", damaged, stored, saved, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = dotfiles.getChildFile (c.target);
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        // The link replaces the settings file and holds c.linkText as given, absolute or relative
        // to the .Tavo folder.
        ASSERT_EQ (::symlink (c.linkText.c_str(), pathOf (settingsFile()).c_str()), 0);

        // The not-there-yet case writes no target, so the link dangles until the save creates the
        // file.
        if (! c.bytes.empty())
        {
            ASSERT_TRUE (target.replaceWithData (c.bytes.data(), c.bytes.size()));
            // The mode is set before the probe runs and checked after the save for the cases that
            // keep it.
            ASSERT_EQ (::chmod (pathOf (target).c_str(), 0600), 0);
        }

        const auto readings = readWithProbe (home, "save");
        expectReadings (readings, c.before);
        EXPECT_EQ (readings.at ("saved"), "1");

        // The save must write through the link, not replace the link with a plain file.
        EXPECT_EQ (linkText (settingsFile()), c.linkText) << "the link stays";
        expectReadings (readWithProbe (home), c.after);
        // The target itself now holds settings the guarded reader accepts.
        EXPECT_NE (parseUntrustedXmlFile (target, settingsFileLimits), nullptr);

        struct stat info {};
        ASSERT_EQ (::stat (pathOf (target).c_str(), &info), 0);
        if (c.keepsMode)
        {
            // The mask keeps permission and special bits and drops the file type bits of st_mode.
            EXPECT_EQ (info.st_mode & 07777, 0600u);
        }

        // The damaged file lies beside the file it was, not beside the link.
        EXPECT_EQ (target.getSiblingFile (juce::String (c.target) + ".damaged").loadFileAsString().toStdString(),
                   c.bytes == damaged ? damaged : std::string());
        // A .damaged file that is absent loads as an empty string, which the cases without damage
        // expect; and .Tavo holds only the link, so no temporary file or copy was left beside it.
        EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

        // Both folders are cleared and dotfiles remade, so the next case's target starts absent.
        home.getChildFile (".Tavo").deleteRecursively();
        dotfiles.deleteRecursively();
        ASSERT_TRUE (dotfiles.createDirectory());
    }

    // A change left to the save delay, or to the unloading, goes the same way.
    for (const auto* action : { "later", "unsaved" })
    {
        SCOPED_TRACE (action);
        const auto target = dotfiles.getChildFile ("tavo.xml");
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_EQ (::symlink ("../dotfiles/tavo.xml", pathOf (settingsFile()).c_str()), 0);
        ASSERT_TRUE (target.replaceWithText ("<PROPERTIES><VALUE name=\"uiScale\" val=\"1.5\"/></PROPERTIES>"));

        // later prints saved after its wait; unsaved prints no saved line, which the next check
        // allows.
        const auto readings = readWithProbe (home, action);
        EXPECT_TRUE (readings.count ("saved") == 0 || readings.at ("saved") == "1");
        EXPECT_EQ (linkText (settingsFile()), "../dotfiles/tavo.xml");
        // optPerfMode 1 reached the target through the link, by the save delay or at the
        // unloading, and uiScale 1.5 was kept.
        expectReadings (readWithProbe (home), { { "uiScale", "1.5" }, { "optPerfMode", "1" } });

        home.getChildFile (".Tavo").deleteRecursively();
    }

    // A link into a folder that is not there: nothing is written anywhere.
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    // The link names a folder that does not exist, so there is nowhere to write.
    ASSERT_EQ (::symlink ("../missing/tavo.xml", pathOf (settingsFile()).c_str()), 0);
    const auto readings = readWithProbe (home, "save");
    expectReadings (readings, defaults);
    // saveIfNeeded streams its failure as 0.
    EXPECT_EQ (readings.at ("saved"), "0");
    EXPECT_EQ (linkText (settingsFile()), "../missing/tavo.xml");
    // The save must not create the missing folder.
    EXPECT_FALSE (home.getChildFile ("missing").exists());
}

// A pipe, a folder or a link to a pipe where the settings file belongs is
// neither opened (reading or writing a pipe waits for the other end), nor
// moved, nor replaced: the settings live in memory.
TEST_F (FreshHome, ASettingsPathThatIsNoFileIsLeftAlone)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    const auto pipe = home.getChildFile ("pipe");

    // type is what typeOf should still report for the settings path; for the link case it is the
    // link itself, so the link was neither followed into a replacement nor removed.
    const struct { const char* what; std::function<bool()> make; mode_t type; } cases[] = {
        { "a pipe", [&] { return ::mkfifo (pathOf (settingsFile()).c_str(), 0600) == 0; }, S_IFIFO },
        { "a link to a pipe",
          [&] { return ::mkfifo (pathOf (pipe).c_str(), 0600) == 0 && ::symlink ("../pipe", pathOf (settingsFile()).c_str()) == 0; },
          S_IFLNK },
        { "a folder", [&] { return settingsFile().createDirectory().wasOk(); }, S_IFDIR },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // make reports whether the path was set up; the link case puts the pipe outside .Tavo and
        // links to it.
        ASSERT_TRUE (c.make());

        // A probe that opened the pipe would wait for the other end, and readWithProbe would
        // report a hang after a minute.
        const auto readings = readWithProbe (home, "save");
        expectReadings (readings, defaults);
        EXPECT_EQ (readings.at ("saved"), "0");
        EXPECT_EQ (typeOf (settingsFile()), c.type);
        EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
            << "nothing set aside, no temporary file";

        if (c.type == S_IFLNK)
        {
            // The pipe the link names is still a pipe too.
            EXPECT_EQ (typeOf (pipe), (mode_t) S_IFIFO);
        }

        // Clearing .Tavo removes the link or folder; unlink's result is ignored because only the
        // link case made a pipe.
        home.getChildFile (".Tavo").deleteRecursively();
        ::unlink (pathOf (pipe).c_str());
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    }
}

TEST (Settings, IsOneFileNamedAfterTheProductInTheHomeFolder)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto* settings = getSettings();

    ASSERT_NE (settings, nullptr);
    // Every call returns the same object.
    EXPECT_EQ (settings, getSettings());
    // The file lies under the HOME that TemporaryHome set, so it was bound after that change.
    EXPECT_EQ (settings->getFile(), TemporaryHome::home.getChildFile (".Tavo/Tavo.settings"));
}

// Runs on the shared in-process object, so what it writes stays for the tests after it.
TEST (Settings, SavedValuesReachTheFileAtOnceAndAnotherProcessReadsThem)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto* settings = getSettings();

    // This double prints as "1.3" in the probe, whose stream uses the default precision of six
    // significant digits.
    settings->setValue ("uiScale", 1.2999999523162842);
    settings->setValue ("optShowInSpec", true);
    settings->setValue ("optShowOutSpec", false);
    settings->setValue ("optShowBranding", false);
    settings->setValue ("optPerfMode", true);
    settings->setValue ("lastFileChooserDir", "/home/someone/Presets");
    // Saving here puts the file on disk before the probe starts.
    settings->saveIfNeeded();

    const auto xml = juce::XmlDocument::parse (settings->getFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    std::map<juce::String, juce::String> stored;
    // Reads the raw attributes to see how values are stored: false becomes "0" and a string stays
    // as given.
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        stored[e->getStringAttribute ("name")] = e->getStringAttribute ("val");
    EXPECT_EQ (stored["optShowOutSpec"], "0");
    EXPECT_EQ (stored["lastFileChooserDir"], "/home/someone/Presets");

    expectReadings (readWithProbe (TemporaryHome::home), { { "uiScale", "1.3" },
                                                           { "optShowInSpec", "1" },
                                                           { "optShowOutSpec", "0" },
                                                           { "optShowBranding", "0" },
                                                           { "optPerfMode", "1" },
                                                           { "lastFileChooserDir", "/home/someone/Presets" } });
}

TEST (Settings, AKeyInAnotherCaseIsAnotherKey)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto* settings = getSettings();
    // Whatever an earlier test left in the shared object, before records it, with "unset" for a
    // key never stored.
    const auto before = settings->getValue ("optPerfMode", "unset");

    // Writes the other value, so a case-blind store would change what optPerfMode reads.
    settings->setValue ("OPTPERFMODE", before == "1" ? "0" : "1");

    EXPECT_EQ (settings->getValue ("optPerfMode", "unset"), before);
    // Removing the key and saving leaves no extra key in the shared object or its file.
    settings->removeValue ("OPTPERFMODE");
    settings->saveIfNeeded();
}
