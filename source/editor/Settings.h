#pragma once

#include "engine/XmlInput.h"

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file shared by every instance of the module
// (~/.Tavo/Tavo.settings on Linux). Keys, all case-sensitive: "uiScale",
// "optShowInSpec", "optShowOutSpec", "optShowBranding", "optPerfMode",
// "lastFileChooserDir". Writers follow setValue with saveIfNeeded so the value
// reaches the disk at once rather than after the save delay.
//
// Message thread only. Never store or delete the pointer: call again for
// every access.
class SettingsFile;
SettingsFile* getSettings();

// JUCE's properties file, saved by the plug-in's own writer (see
// engine/AtomicFile.h): JUCE's saving replaces a symbolic link with a plain
// file, deleting the old file before the new one takes its name. JUCE's own
// saving is switched off; these hide its save and saveIfNeeded, and its save
// delay and the destructor save through them.
class SettingsFile : public juce::PropertiesFile
{
public:
    SettingsFile (const juce::File& location, const Options& settingsOptions);
    ~SettingsFile() override;

    bool saveIfNeeded();
    bool save();

private:
    void timerCallback() override;
};

// What the settings file may hold. Six short values are a few hundred bytes;
// a value past maxAttributeBytes is dropped on its own, while a file past
// the other limits (a megabyte, thousands of values) is set aside whole, and
// one far past them is not even read.
constexpr XmlLimits settingsFileLimits { 1 << 20, 16, 256, 256, 4096, 8192, 64 << 10 };
