#include "FuzzSupport.h"
#include "editor/Settings.h"
#include "engine/XmlInput.h"

#include <set>

using namespace tavo::fuzz;

// The reader of the settings file, which keeps what it can of a file with
// characters XML cannot carry or values too long: it takes whatever the
// strict reader takes, as that reads it; it lists only elements of its tree;
// and the tree without them, written again, is text the strict reader takes
// back unchanged. Values are held shorter than in the settings file, so that
// inputs of a few kilobytes reach that limit too.
namespace
{
constexpr auto limits = []
{
    auto l = settingsFileLimits;
    l.maxAttributeBytes = 64;
    return l;
}();

using Elements = std::set<const juce::XmlElement*>;

void collect (const juce::XmlElement& element, Elements& all)
{
    all.insert (&element);

    for (auto* child : element.getChildIterator())
        collect (*child, all);
}

void removeListed (juce::XmlElement& element, const Elements& listed)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (listed.count (child) > 0)
            element.removeChildElement (child, true);
        else
            removeListed (*child, listed);

        child = next;
    }
}

bool holdsOnlyXmlText (const juce::XmlElement& element, const Elements& listed)
{
    if (listed.count (&element) == 0)
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (! isXmlText (element.getAttributeName (i)) || ! isXmlText (element.getAttributeValue (i)))
                return false;

    for (auto* child : element.getChildIterator())
        if (! holdsOnlyXmlText (*child, listed))
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = inputFile ("tavo-fuzz-settings");
    require (file.replaceWithData (data, size) || size == 0);

    const auto strict = parseUntrustedXmlFile (file, limits);
    std::vector<const juce::XmlElement*> unreadable;
    const auto xml = parseUntrustedXmlFileListingUnreadable (file, limits, unreadable);

    if (strict != nullptr)
        require (xml != nullptr && unreadable.empty() && xml->isEquivalentTo (strict.get(), false));

    if (xml == nullptr)
    {
        require (unreadable.empty());
        return 0;
    }

    Elements all, listed (unreadable.begin(), unreadable.end());
    collect (*xml, all);

    for (auto* element : listed)
        require (all.count (element) > 0);

    require (holdsOnlyXmlText (*xml, listed));

    if (listed.count (xml.get()) > 0)
        return 0;

    removeListed (*xml, listed);
    const auto written = xml->toString();
    auto wider = limits;
    wider.maxBytes *= 16; // JUCE writes characters beyond ASCII as references
    const auto back = parseUntrustedXml (written, wider);
    require (back != nullptr && back->isEquivalentTo (xml.get(), false));
    return 0;
}
