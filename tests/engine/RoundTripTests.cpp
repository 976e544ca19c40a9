// Whatever the bank operations accept, the plug-in must read back: the chunk
// it then writes restores in a fresh instance to the same bytes, and the bank
// file it exports imports again. Each case builds a bank the way a user (or a
// hostile clipboard) could.

#include "PresetTestSupport.h"

#include <functional>
#include <unistd.h>

using namespace tavo::test;

namespace
{
std::string nested (int levels)
{
    std::string open, close;

    for (int i = 0; i < levels; ++i)
    {
        open += "<n>";
        close = "</n>" + close;
    }

    return open + close;
}

// A pasted "Slot" document whose TavoState holds `inside`.
juce::String slotWith (const std::string& inside, const std::string& stateAttributes = {})
{
    return juce::String::fromUTF8 (("<Slot name=\"x\"><TavoState" + stateAttributes + ">" + inside + "</TavoState></Slot>").c_str());
}

juce::String repeated (juce::juce_wchar c, int times)
{
    juce::String s;
    for (int i = 0; i < times; ++i)
        s += juce::String::charToString (c);
    return s;
}
} // namespace

class RoundTrip : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        dir = juce::File::createTempFile ("tavo-round-trip-" + juce::String ((int) getpid()));
        ASSERT_TRUE (dir.createDirectory());
    }

    void TearDown() override
    {
        dir.deleteRecursively();
        ProcessorFixture::TearDown();
    }

    // The chunk restores in a fresh instance and saves again to the same
    // bytes; the exported bank file imports there and exports the same file;
    // the stored slots (every `stride`th) paste back from their text.
    void expectReadBack (int stride = 1)
    {
        settle();
        const auto saved = chunk();
        TavoAudioProcessor fresh;
        EXPECT_TRUE (fresh.restoreState (saved.getData(), (int) saved.getSize()));
        pumpMessages (15);
        EXPECT_TRUE (chunkOf (fresh) == saved) << "the fresh instance wrote other bytes";

        const auto exported = dir.getChildFile ("bank.xml");
        const auto again = dir.getChildFile ("again.xml");
        ASSERT_TRUE (processor->exportBankToFile (exported));
        TavoAudioProcessor importer;
        EXPECT_TRUE (importer.importBankFromFile (exported));
        ASSERT_TRUE (importer.exportBankToFile (again));
        EXPECT_TRUE (exported.hasIdenticalContentTo (again));

        for (int n = 1; n <= 127; n += stride)
            EXPECT_TRUE (! processor->isSlotUsed (n) || importer.pasteSlotFromText (n, processor->copySlotAsText (n)))
                << "slot " << n;

        pumpMessages (15);
    }

    juce::File dir;
};

// The five reported ways to a chunk that the plug-in refused on reload.
TEST_F (RoundTrip, WhatTheBankAcceptsIsReadBack)
{
    struct Case { const char* what; std::function<void (TavoAudioProcessor&)> build; };

    const Case cases[] = {
        { "slots nested 126 and 127 levels deep", [] (TavoAudioProcessor& p)
          {
              EXPECT_TRUE (p.pasteSlotFromText (5, "<Slot name=\"deep\">" + juce::String (nested (125)) + "</Slot>"));
              p.pasteSlotFromText (6, "<Slot name=\"deeper\">" + juce::String (nested (126)) + "</Slot>");
          } },
        { "name with a lone surrogate", [] (TavoAudioProcessor& p)
          {
              p.saveCurrentToSlot (2);
              const juce::juce_wchar text[] = { 'a', 0xd800, 'b', 0xfffe, 0x1, 0 };
              p.renameSlot (2, juce::String (juce::CharPointer_UTF32 (text)));
              EXPECT_EQ (p.getSlotName (2), juce::String (juce::CharPointer_UTF8 ("a\xef\xbf\xbd" "b\xef\xbf\xbd\xef\xbf\xbd")));
          } },
        { "four slots of 1100 distinct attribute names", [] (TavoAudioProcessor& p)
          {
              for (int slot = 1; slot <= 4; ++slot)
              {
                  std::string attributes;
                  for (int i = 0; i < 1100; ++i)
                      attributes += " s" + std::to_string (slot) + "a" + std::to_string (i) + "=\"\"";
                  p.pasteSlotFromText (slot, slotWith ({}, attributes));
              }
          } },
        { "a name of 3400 accented letters", [] (TavoAudioProcessor& p)
          {
              p.saveCurrentToSlot (9);
              p.renameSlot (9, repeated (0xe9, 3400));
              EXPECT_EQ (p.getSlotName (9).length(), 3400);
          } },
        { "127 slots named with 300 CJK characters", [] (TavoAudioProcessor& p)
          {
              for (int n = 1; n <= 127; ++n)
              {
                  p.saveCurrentToSlot (n);
                  p.renameSlot (n, repeated (0x4e00 + n, 300));
              }
              EXPECT_EQ (p.getSlotName (127).length(), 300);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor = std::make_unique<TavoAudioProcessor>();
        c.build (*processor);
        expectReadBack();
    }
}

// Content that sits at a limit in one slot also fits when every other slot,
// and the parameter state loaded from it, holds the same.
TEST_F (RoundTrip, AFullBankOfLargeSlotsIsReadBack)
{
    std::string attributes;
    for (int i = 0; i < 200; ++i)
        attributes += " a" + std::to_string (i) + "=\"" + std::string (40, 'v') + "\"";

    const auto big = slotWith ("<PARAM id=\"mix\" value=\"0.5\"/>" + nested (120), attributes);

    for (int n = 1; n <= 127; ++n)
        ASSERT_TRUE (processor->pasteSlotFromText (n, big)) << n;

    processor->loadSlot (64);
    processor->saveCurrentToSlot (65);
    expectReadBack();
}

// A preset may hold many times what this plug-in's own hold: a full bank of
// presets at the element and attribute limits is read back, with one of them
// loaded; one element or attribute more is refused however it comes.
TEST_F (RoundTrip, AFullBankOfSlotsAtTheElementAndAttributeLimitsIsReadBack)
{
    // 1024 elements (the Slot, its state, one PARAM, 1021 more) and 2048
    // attributes, with the index and name that a stored slot gets.
    const auto slotText = [] (int elements, int stateAttributes, int index)
    {
        std::string text = index > 0 ? "<Slot index=\"" + std::to_string (index) + "\" name=\"x\">" : "<Slot name=\"x\">";
        text += "<TavoState";
        for (int i = 0; i < stateAttributes; ++i)
            text += " s" + std::to_string (i) + "=\"\"";
        text += "><PARAM id=\"mix\" value=\"0.5\"/>";
        for (int i = 0; i < elements - 3; ++i)
            text += "<e p=\"\" q=\"\"/>";
        return text + "</TavoState></Slot>";
    };

    for (const auto& [elements, attributes] : { std::pair { 1025, 2 }, std::pair { 1024, 3 } })
    {
        SCOPED_TRACE (std::to_string (elements) + " elements, " + std::to_string (attributes) + " on the state");
        EXPECT_FALSE (processor->pasteSlotFromText (1, slotText (elements, attributes, 0)));

        const auto bankFile = dir.getChildFile ("over.xml");
        ASSERT_TRUE (bankFile.replaceWithText ("<PresetBank>" + slotText (elements, attributes, 1) + "</PresetBank>"));
        EXPECT_FALSE (processor->importBankFromFile (bankFile));

        const auto over = makeChunk ("<TavoState><PresetBank>" + slotText (elements, attributes, 1) + "</PresetBank></TavoState>");
        EXPECT_FALSE (processor->restoreState (over.getData(), (int) over.getSize()));
        EXPECT_FALSE (processor->isSlotUsed (1));
    }

    EXPECT_TRUE (processor->pasteSlotFromText (1, slotText (1024, 2, 0)));

    std::string bank = "<TavoState><PresetBank>";
    for (int n = 1; n <= 127; ++n)
        bank += slotText (1024, 2, n);
    const auto full = makeChunk (bank + "</PresetBank></TavoState>");
    ASSERT_TRUE (processor->restoreState (full.getData(), (int) full.getSize()));

    // Loaded, the parameter tree adds its PARAMs to the slot's state.
    processor->loadSlot (64);
    expectReadBack (63);
}

// A DOCTYPE is plain XML and is read; entity declarations stay refused.
TEST_F (RoundTrip, ADoctypeIsReadEntityDeclarationsAreNot)
{
    const char* const body = "<Slot name=\"typed\"><TavoState><PARAM id=\"mix\" value=\"0.25\"/></TavoState></Slot>";

    for (const auto* doctype : { "<!DOCTYPE Slot>", "<!DOCTYPE Slot SYSTEM \"slot.dtd\">",
                                 "<!DOCTYPE Slot [<!ELEMENT Slot ANY><!-- a comment -->]>" })
    {
        EXPECT_TRUE (processor->pasteSlotFromText (1, juce::String (doctype) + body)) << doctype;
        EXPECT_EQ (processor->getSlotName (1), "typed");
    }

    for (const auto* doctype : { "<!DOCTYPE Slot [<!ENTITY e \"x\">]>", "<!DOCTYPE Slot [<!ENTITY % p \"x\">]>",
                                 "<!DOCTYPE Slot [<!ENTITY e SYSTEM \"/etc/hostname\">]>" })
        EXPECT_FALSE (processor->pasteSlotFromText (2, juce::String (doctype) + body)) << doctype;

    // Without the declaration an entity is unknown, even behind an external DTD.
    EXPECT_FALSE (processor->pasteSlotFromText (2, "<!DOCTYPE Slot SYSTEM \"slot.dtd\"><Slot name=\"&e;\"><TavoState/></Slot>"));
    EXPECT_FALSE (processor->isSlotUsed (2));

    expectReadBack();
}

// A folder is never replaced by an export, whether it is empty or not.
TEST_F (RoundTrip, ExportsOntoAFolderFailAndLeaveIt)
{
    processor->saveCurrentToSlot (1);

    const auto empty = dir.getChildFile ("empty.xml");
    const auto full = dir.getChildFile ("full.tavo.xml");
    ASSERT_TRUE (empty.createDirectory());
    ASSERT_TRUE (full.getChildFile ("inside").create());

    for (const auto& folder : { empty, full })
    {
        EXPECT_FALSE (processor->exportBankToFile (folder)) << folder.getFileName();
        EXPECT_FALSE (processor->exportSlotToFile (1, folder)) << folder.getFileName();
        EXPECT_TRUE (folder.isDirectory()) << folder.getFileName();
    }

    EXPECT_EQ (empty.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (full.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << "no temporary file left";
}
