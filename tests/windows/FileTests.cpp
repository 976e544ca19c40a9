// What the shared code does with files on Windows beyond the accessor's place:
// a settings file with one unreadable value keeps the others, and file names
// are measured in UTF-16 units. Its own program, so that the settings file is
// in place before the accessor first reads it.
#include "editor/Settings.h"
#include "engine/FileNames.h"
#include "engine/TavoAudioProcessor.h"
#include "engine/XmlInput.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
juce::File settingsFile()
{
    const auto* appData = std::getenv ("APPDATA");
    return appData != nullptr ? juce::File (appData).getChildFile ("Tavo").getChildFile ("Tavo.settings") : juce::File();
}

juce::String repeated (const char* utf8, int times)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times);
}
} // namespace

TEST (WindowsSettings, AFileWithAnUnreadableValueKeepsItsOtherValues)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto file = settingsFile();
    ASSERT_NE (file, juce::File()) << "no APPDATA";
    const auto damaged = file.getSiblingFile ("Tavo.settings.damaged");
    damaged.deleteFile();

    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PROPERTIES>"
                              "<VALUE name=\"uiScale\" val=\"1.5\"/>"
                              "<VALUE name=\"lastFileChooserDir\" val=\"C:\\Presets\\caf&#8;\"/>"
                              "<VALUE name=\"optPerfMode\" val=\"1\"/></PROPERTIES>\r\n";
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));

    auto* settings = getSettings();
    EXPECT_EQ (settings->getDoubleValue ("uiScale", 1.0), 1.5);
    EXPECT_TRUE (settings->getBoolValue ("optPerfMode", false));
    EXPECT_EQ (settings->getValue ("lastFileChooserDir", "none"), "none");

    const auto xml = parseUntrustedXmlFile (file, settingsFileLimits);
    ASSERT_NE (xml, nullptr) << file.loadFileAsString();
    EXPECT_NE (xml->getChildByAttribute ("name", "uiScale"), nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("name", "lastFileChooserDir"), nullptr);
    EXPECT_EQ (damaged.loadFileAsString(), text) << "the file as it was lies beside it";

    file.deleteFile();
    damaged.deleteFile();
}

TEST (WindowsFileNames, AreMeasuredInUtf16UnitsAndCutBetweenCharacters)
{
    // Two units each: the 255th unit would be half of a surrogate pair.
    const auto fitted = fileNames::fitted ("a" + repeated ("\xf0\x9f\x8e\x9b", 200), ".tavo.xml");
    EXPECT_EQ (fileNames::lengthOf (fitted), 254);
    EXPECT_EQ (fitted, "a" + repeated ("\xf0\x9f\x8e\x9b", 122) + ".tavo.xml");
    EXPECT_TRUE (isXmlText (fitted));

    // 255 units in more than 255 bytes of UTF-8 is a name that fits here.
    EXPECT_FALSE (fileNames::isTooLong (juce::File ("C:\\x").getChildFile (repeated ("\xc3\xa9", 251) + ".xml")));
    EXPECT_TRUE (fileNames::isTooLong (juce::File ("C:\\x").getChildFile (repeated ("\xc3\xa9", 252) + ".xml")));
}

TEST (WindowsFileNames, AnExportUpToTheLimitIsWrittenAndOnePastItRefused)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TavoAudioProcessor processor;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tavo-names", {});
    ASSERT_TRUE (folder.createDirectory());

    const auto atLimit = folder.getChildFile (repeated ("n", 246) + ".tavo.xml");
    EXPECT_TRUE (processor.exportSlotToFile (0, atLimit));
    EXPECT_TRUE (processor.importSlotFromFile (3, atLimit));
    EXPECT_EQ (processor.getSlotName (3), "Init");

    EXPECT_FALSE (processor.exportSlotToFile (0, folder.getChildFile (repeated ("n", 247) + ".tavo.xml")));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing left beside it";

    folder.deleteRecursively();
}
