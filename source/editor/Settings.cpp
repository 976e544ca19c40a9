#include "Settings.h"

juce::PropertiesFile* getSettings()
{
    // Lives until the module unloads; its destructor writes any pending change.
    static juce::ApplicationProperties properties;
    static bool storageParametersSet = false;

    if (! storageParametersSet)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Tavo";
        options.filenameSuffix = "settings";
        options.folderName = {};
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;

        properties.setStorageParameters (options);
        storageParametersSet = true;
    }

    return properties.getUserSettings();
}
