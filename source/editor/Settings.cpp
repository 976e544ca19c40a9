#include "Settings.h"

#include "engine/XmlInput.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace
{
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

// JUCE parses every value again when it saves, with its own parser: a value
// held as an element, or one that starts like XML, is never handed to it (no
// value this plug-in writes is either).
bool isPlainValue (const juce::XmlElement& value)
{
    return value.getNumChildElements() == 0 && ! value.getStringAttribute ("val").trimStart().startsWithChar ('<');
}

// JUCE reads a properties file with its own XML parser, which hangs or
// overflows the stack on some damaged files. So a file is handed to it only
// when the guarded reader takes it, in JUCE's layout, with plain values.
bool isSafeToOpen (const juce::File& file)
{
    if (! file.exists())
        return true;

    const auto xml = parseUntrustedXmlFile (file, settingsFileLimits);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return false;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (! isPlainValue (*value))
            return false;

    return true;
}

using Values = std::vector<std::pair<juce::String, juce::String>>;

// What can be kept of a file the guarded reader refuses: when the only faults
// are characters that XML cannot carry (a folder name with a control
// character, stored by an earlier version) or values too long in some
// values, every other value. Nothing when anything else is wrong with it.
std::optional<Values> readableValues (const juce::File& file)
{
    std::vector<const juce::XmlElement*> unreadable;
    const auto xml = parseUntrustedXmlFileListingUnreadable (file, settingsFileLimits, unreadable);
    const auto isUnreadable = [&unreadable] (const juce::XmlElement* e)
    {
        return std::find (unreadable.begin(), unreadable.end(), e) != unreadable.end();
    };

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES") || isUnreadable (xml.get()))
        return std::nullopt;

    Values values;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
    {
        if (! isPlainValue (*value))
            return std::nullopt;

        if (const auto name = value->getStringAttribute ("name"); name.isNotEmpty() && ! isUnreadable (value))
            values.emplace_back (name, value->getStringAttribute ("val"));
    }

    return values;
}

// As JUCE's loading would set them: later keys win.
void restore (juce::PropertiesFile& settings, const Values& values)
{
    const juce::ScopedLock sl (settings.getLock());

    for (const auto& [key, value] : values)
        settings.getAllProperties().set (key, value);
}

// The user file falls back to the all-users file, as juce::ApplicationProperties
// sets them up; each is opened only once it is safe. A damaged user file is
// set aside (beside it, as "<name>.damaged") so that the next save writes a
// good one in its place, with whatever values of it could be read; the
// all-users file is not this plug-in's to move, and of a damaged one only
// those values are used, in memory.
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
        std::optional<Values> kept;

        // Another process may put a file there meanwhile; look again after a move.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (isSafeToOpen (file))
            {
                auto settings = std::make_unique<juce::PropertiesFile> (file, options);

                // The file set aside had values worth keeping, and nobody has
                // written another since.
                if (kept.has_value() && ! file.exists())
                {
                    restore (*settings, *kept);
                    settings->setNeedsToBeSaved (true);
                    settings->saveIfNeeded();
                }

                return settings;
            }

            kept = readableValues (file);

            if (! setAside || ! file.existsAsFile() || ! file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged")))
                break;
        }

        // Values in memory only: saving has nowhere to go.
        auto settings = std::make_unique<juce::PropertiesFile> (juce::File(), options);

        if (kept.has_value())
            restore (*settings, *kept);

        return settings;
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
