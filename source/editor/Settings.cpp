#include "Settings.h"

#include "engine/XmlInput.h"

namespace
{
// Six short values; anything near this is not a file this plug-in wrote.
constexpr XmlLimits settingsDocument { 64 << 10, 16, 256, 256 };

juce::PropertiesFile::Options settingsOptions()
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
    return options;
}

// JUCE reads a properties file with its own XML parser, which hangs or
// overflows the stack on some damaged files, and parses every value again
// when it saves. So a file is handed to it only when the guarded reader takes
// it, in JUCE's layout, with no value that JUCE would parse again (no value
// this plug-in writes starts with '<').
bool isSafeToOpen (const juce::File& file)
{
    if (! file.exists())
        return true;

    const auto xml = parseUntrustedXmlFile (file, settingsDocument);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return false;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getNumChildElements() > 0 || value->getStringAttribute ("val").trimStart().startsWithChar ('<'))
            return false;

    return true;
}

// The user file falls back to the all-users file, as juce::ApplicationProperties
// sets them up; each is opened only once it is safe. A damaged user file is
// set aside (beside it, as "<name>.damaged") so that the next save writes a
// good one in its place; the all-users file is not this plug-in's to move, and
// a damaged one is left unread.
struct SettingsFiles
{
    SettingsFiles()
    {
        auto options = settingsOptions();
        options.commonToAllUsers = true;
        common = open (options, false);

        options.commonToAllUsers = false;
        user = open (options, true);
        user->setFallbackPropertySet (common.get());
    }

    static std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& options, bool setAside)
    {
        const auto file = options.getDefaultFile();

        // Another process may put a file there meanwhile; look again after a move.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (isSafeToOpen (file))
                return std::make_unique<juce::PropertiesFile> (file, options);

            if (! setAside || ! file.existsAsFile() || ! file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged")))
                break;
        }

        // Values in memory only: nothing is read, and saving has nowhere to go.
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }

    // Destroyed in reverse: the user file (which writes a pending change) first.
    std::unique_ptr<juce::PropertiesFile> common, user;
};
} // namespace

juce::PropertiesFile* getSettings()
{
    // Lives until the module unloads; the user file's destructor writes any
    // pending change.
    static SettingsFiles files;
    return files.user.get();
}
