#include "Settings.h"

#include "engine/AtomicFile.h"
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

// A value as this plug-in writes it: text, neither an element nor text that
// starts like XML (JUCE's own saving, which earlier versions used, parses
// such a value again with its own parser). A file with another is damaged.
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

// What can be kept of a file the guarded reader refuses: when its only
// faults are values with a character that XML cannot carry (a folder name
// with a control character, stored by an earlier version) or values too long,
// every other value. Nothing when anything else is wrong with it.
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

juce::PropertiesFile::Options withoutJuceSaving (juce::PropertiesFile::Options options)
{
    options.doNotSave = true;
    return options;
}
} // namespace

SettingsFile::SettingsFile (const juce::File& location, const Options& settingsOptions)
    : juce::PropertiesFile (location, withoutJuceSaving (settingsOptions))
{
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsToBeSaved() || save();
}

bool SettingsFile::save()
{
    const juce::ScopedLock sl (getLock());

    // Stops the save delay's timer, which only JUCE's save can; it writes
    // nothing.
    juce::PropertiesFile::save();

    const auto& destination = getFile();

    if (destination == juce::File() || ! destination.getParentDirectory().createDirectory())
        return false;

    // JUCE's layout; every value as text, never as an element.
    juce::XmlElement document ("PROPERTIES");
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = document.createNewChildElement ("VALUE");
        value->setAttribute ("name", values.getAllKeys()[i]);
        value->setAttribute ("val", values.getAllValues()[i]);
    }

    juce::MemoryOutputStream text;
    document.writeTo (text);

    if (! atomicFile::replaceWith (destination, text.getData(), text.getDataSize()))
        return false;

    setNeedsToBeSaved (false);
    return true;
}

void SettingsFile::timerCallback()
{
    saveIfNeeded();
}

namespace
{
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

    static std::unique_ptr<SettingsFile> open (const juce::PropertiesFile::Options& options, bool setAside)
    {
        const auto file = options.getDefaultFile();

        // Through a symbolic link, the file it names is read, set aside and
        // written; the link stays. Something else than a file there (a
        // FIFO, a device) is neither opened nor moved.
        const auto real = atomicFile::finalTarget (file);
        std::optional<Values> kept;

        for (int attempt = 0; attempt < 3 && ! atomicFile::namesSomethingElse (real); ++attempt)
        {
            if (isSafeToOpen (real))
            {
                auto settings = std::make_unique<SettingsFile> (file, options);

                // The file set aside had values worth keeping, and nobody has
                // written another since.
                if (kept.has_value() && ! real.exists())
                {
                    restore (*settings, *kept);
                    settings->setNeedsToBeSaved (true);
                    settings->saveIfNeeded();
                }

                return settings;
            }

            kept = readableValues (real);

            // Another process may put a file there meanwhile; look again after a move.
            if (! setAside || ! real.existsAsFile() || ! real.moveFileTo (real.getSiblingFile (real.getFileName() + ".damaged")))
                break;
        }

        // Values in memory only: saving has nowhere to go.
        auto settings = std::make_unique<SettingsFile> (juce::File(), options);

        if (kept.has_value())
            restore (*settings, *kept);

        return settings;
    }

    // Destroyed in reverse: the user file (which writes a pending change) first.
    std::unique_ptr<SettingsFile> common, user;
};
} // namespace

SettingsFile* getSettings()
{
    // Lives until the module unloads; the user file's destructor writes any
    // pending change.
    static SettingsFiles files;
    return files.user.get();
}
