// The settings accessor of the shared code on Windows: the user's file is
// Tavo.settings in the folder Tavo of the application-data folder, and what
// is written there is read back by a fresh accessor of the same options.
#include "editor/Settings.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
juce::File expectedFile()
{
    const auto* appData = std::getenv ("APPDATA");
    return appData != nullptr ? juce::File (appData).getChildFile ("Tavo").getChildFile ("Tavo.settings") : juce::File();
}
} // namespace

TEST (WindowsSettings, UserFileLivesInTheApplicationDataFolderAndKeepsTheScale)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto file = expectedFile();
    ASSERT_NE (file, juce::File()) << "no APPDATA";
    file.deleteFile();

    auto* settings = getSettings();
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settings->getFile().getFullPathName().equalsIgnoreCase (file.getFullPathName()))
        << settings->getFile().getFullPathName();
    EXPECT_EQ (settings->getDoubleValue ("uiScale", 1.0), 1.0);

    settings->setValue ("uiScale", 1.25);
    settings->saveIfNeeded();
    ASSERT_TRUE (file.existsAsFile());

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    auto* value = xml->getChildByAttribute ("name", "uiScale");
    ASSERT_NE (value, nullptr) << file.loadFileAsString();
    EXPECT_DOUBLE_EQ (value->getDoubleAttribute ("val"), 1.25);

    juce::PropertiesFile::Options options;
    options.applicationName = "Tavo";
    options.filenameSuffix = "settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile again (options);
    EXPECT_EQ (again.getFile(), settings->getFile());
    EXPECT_DOUBLE_EQ (again.getDoubleValue ("uiScale", 1.0), 1.25);

    file.deleteFile();
}
