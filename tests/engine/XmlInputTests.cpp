// Runs in the Release build and, under AddressSanitizer and UBSan, in the
// fuzz build, which catches a read past the bytes given.
#include "PresetTestSupport.h"
#include "engine/StateLimits.h"

#include <cstring>
#include <memory>
#include <string>

using namespace tavo::test;

namespace
{
// Texts of one or two bytes that begin as a byte-order mark does, alone or
// after a whole mark.
const std::string shortTexts[] = { "\xef", "\xef\xbb", "\xef\xbb\xbf\xef", "\xef\xbb\xbf\xef\xbb", "\xef\xbb\xbf<" };

// A copy on the heap of exactly the text's bytes, with nothing after them.
std::unique_ptr<char[]> exactCopy (const std::string& bytes)
{
    auto copy = std::make_unique<char[]> (bytes.size());
    std::memcpy (copy.get(), bytes.data(), bytes.size());
    return copy;
}

juce::File writtenFile (const std::string& bytes)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("tavo-short-" + juce::String ((int) getpid()) + ".xml");
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return file;
}

// The state chunk's envelope around the text, and nothing after it (no zero byte).
std::string chunkAround (const std::string& text)
{
    const auto chunk = makeChunk (text);
    return std::string (static_cast<const char*> (chunk.getData()), chunk.getSize() - 1);
}
} // namespace

// Each reader judges such a text by its length first and refuses it,
// looking at no byte past it.
TEST (XmlInput, ShortTextsThatBeginAsAByteOrderMarkAreRefusedWithinTheirBytes)
{
    for (const auto& text : shortTexts)
    {
        SCOPED_TRACE (juce::String::toHexString (text.data(), (int) text.size()));
        const auto bytes = exactCopy (text);
        EXPECT_EQ (parseUntrustedXml (bytes.get(), text.size(), stateLimits::slotDocument), nullptr);

        const auto file = writtenFile (text);
        EXPECT_EQ (parseUntrustedXmlFile (file, stateLimits::slotDocument), nullptr);

        std::vector<const juce::XmlElement*> unreadable;
        EXPECT_EQ (parseUntrustedXmlFileListingUnreadable (file, stateLimits::slotDocument, unreadable), nullptr);
        EXPECT_TRUE (unreadable.empty());
        file.deleteFile();
    }
}

// The state keeps what it held; the bank files, preset files and the
// clipboard are refused as any other unreadable text is.
TEST_F (ProcessorFixture, ShortTextsThatBeginAsAByteOrderMarkChangeNothing)
{
    set ("mix", 0.5f);
    processor->saveCurrentToSlot (2);
    settle();
    const auto before = chunk();

    for (const auto& text : shortTexts)
    {
        SCOPED_TRACE (juce::String::toHexString (text.data(), (int) text.size()));
        const auto chunkBytes = chunkAround (text);
        const auto bytes = exactCopy (chunkBytes);
        EXPECT_FALSE (processor->restoreState (bytes.get(), (int) chunkBytes.size()));

        const auto file = writtenFile (text);
        EXPECT_FALSE (processor->importBankFromFile (file));
        EXPECT_FALSE (processor->importSlotFromFile (3, file));
        EXPECT_FALSE (processor->pasteSlotFromText (3, juce::String::fromUTF8 (text.data(), (int) text.size())));
        file.deleteFile();

        EXPECT_TRUE (chunk() == before);
        EXPECT_EQ (settle(), 0);
    }
}
