#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file shared by every instance of the module
// (~/.Tavo/Tavo.settings on Linux). Keys, all case-sensitive: "uiScale",
// "optShowInSpec", "optShowOutSpec", "optShowBranding", "optPerfMode",
// "lastFileChooserDir". Writers follow setValue with saveIfNeeded so the value
// reaches the disk at once rather than after the save delay.
//
// Message thread only. Never store or delete the pointer: call again for
// every access.
juce::PropertiesFile* getSettings();
