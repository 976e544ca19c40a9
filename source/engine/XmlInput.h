#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <memory>
#include <vector>

// Readers of XML that comes from outside (state chunks, preset files, the
// clipboard, the settings file). The text is parsed by expat, which was made
// for hostile input, and the tree is built from its events without recursion.
// Beyond what is not well-formed XML, these give no element: text that is not
// valid UTF-8 anywhere, entity declarations (and references to entities only
// an external DTD could declare, since it is never read), attribute
// list declarations (their defaults would change attribute values), a
// byte-order mark in front of text that is not a file, processing
// instructions inside the root element (JUCE's own parser, which reads the
// settings file, loops forever on one that text follows) and documents past
// the limits below. What follows the root element is not read, as JUCE does
// not read it. Text between elements is dropped: no tree here keeps any.
// The counts are taken as the text is read, and the first element or
// attribute past a limit stops the reading: a document of countless tiny
// elements costs no more than one at the limit.
struct XmlLimits
{
    size_t maxBytes = 0;      // UTF-8 bytes of the text
    int maxDepth = 0;         // levels of elements, the root being the first
    size_t maxNames = 0;      // distinct tag and attribute names
    size_t maxAttributes = 0; // attributes of one element

    // The names of the state trees are never counted above: the plug-in adds
    // them to elements itself (a parameter's value, the schema version, the
    // current slot), and a count that grew by that could refuse what it wrote.

    // Elements and attributes in the whole document, whatever their names.
    // Unbounded by default: for a small document the bytes bound them.
    size_t maxElements = std::numeric_limits<size_t>::max();
    size_t maxAttributesInAll = std::numeric_limits<size_t>::max();

    // UTF-8 bytes of one attribute's value as read.
    size_t maxAttributeBytes = std::numeric_limits<size_t>::max();
};

// UTF-8 bytes; the text ends at numBytes or at the first zero byte.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* utf8, size_t numBytes, const XmlLimits& limits);
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, const XmlLimits& limits);

// Reads the file as juce::parseXML (File) does, byte-order marks included.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, const XmlLimits& limits);

// For a file whose elements are each worth keeping on their own (the
// settings file): as parseUntrustedXmlFile, except that neither a character
// XML cannot carry (a byte that is not UTF-8, a control character, a
// character reference to either) nor an attribute value past
// maxAttributeBytes refuses the whole document. Such a character reads as
// '?', and the element whose start tag holds it is listed in `unreadable`
// (one in text or a comment goes with that text); so is an element with a
// value too long, which it holds without that value. Anything else still
// refuses the document. UTF-8 files only.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFileListingUnreadable (const juce::File& file, const XmlLimits& limits,
                                                                          std::vector<const juce::XmlElement*>& unreadable);

// Whether a name is one of the state trees' own (see XmlLimits).
bool isStateTreeName (const juce::String& name);
bool isStateTreeName (const juce::Identifier& name);

// The text with every character that XML 1.0 cannot carry (controls but tab,
// line feed and carriage return; surrogates; U+FFFE and U+FFFF) replaced by
// U+FFFD. JUCE writes such characters as character references that no XML
// reader takes back.
juce::String withXmlCharactersOnly (const juce::String& text);

// Whether the text is valid UTF-8 made only of characters XML 1.0 can carry,
// so that XML written with it reads back.
bool isXmlText (const juce::String& text);
