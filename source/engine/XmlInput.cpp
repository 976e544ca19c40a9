#include "XmlInput.h"
#include "StateTrees.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
bool isXmlCharacter (uint32_t c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

// The length of the well-formed UTF-8 sequence at p[i] (no overlong forms,
// no surrogates, nothing past U+10FFFF), or 0 where there is none.
size_t utf8SequenceLength (const unsigned char* p, size_t i, size_t n) noexcept
{
    const auto c = p[i];

    if (c < 0x80)
        return 1;

    size_t extra = 0;
    unsigned char lo = 0x80, hi = 0xbf;

    if (c >= 0xc2 && c <= 0xdf)      extra = 1;
    else if (c == 0xe0)              { extra = 2; lo = 0xa0; }
    else if (c >= 0xe1 && c <= 0xec) extra = 2;
    else if (c == 0xed)              { extra = 2; hi = 0x9f; } // no surrogates
    else if (c >= 0xee && c <= 0xef) extra = 2;
    else if (c == 0xf0)              { extra = 3; lo = 0x90; }
    else if (c >= 0xf1 && c <= 0xf3) extra = 3;
    else if (c == 0xf4)              { extra = 3; hi = 0x8f; }
    else                             return 0;

    if (n - i <= extra || p[i + 1] < lo || p[i + 1] > hi)
        return 0;

    for (size_t k = 2; k <= extra; ++k)
        if ((p[i + k] & 0xc0) != 0x80)
            return 0;

    return extra + 1;
}

bool isValidUtf8 (const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n;)
    {
        // Eight plain ASCII bytes at a time: most of any document.
        if (std::uint64_t word; n - i >= sizeof (word))
        {
            std::memcpy (&word, p + i, sizeof (word));

            if ((word & 0x8080808080808080ull) == 0)
            {
                i += sizeof (word);
                continue;
            }
        }

        const auto length = utf8SequenceLength (p, i, n);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}

uint32_t decodeUtf8 (const unsigned char* p, size_t length) noexcept
{
    if (length == 1)
        return p[0];

    auto c = (uint32_t) (p[0] & (0x7f >> length));

    for (size_t k = 1; k < length; ++k)
        c = (c << 6) | (p[k] & 0x3f);

    return c;
}

// The character reference at p[i] ("&#...;"): its length, and its character
// in `c` (past U+10FFFF when too large); 0 when it is none.
size_t characterReferenceLength (const unsigned char* p, size_t i, size_t n, uint32_t& c) noexcept
{
    if (n - i < 4 || p[i] != '&' || p[i + 1] != '#')
        return 0;

    auto j = i + 2;
    const auto hex = p[j] == 'x';
    j += hex ? 1 : 0;
    const auto firstDigit = j;
    c = 0;

    for (; j < n; ++j)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[j]);

        if (digit < 0 || (! hex && digit > 9))
            break;

        c = juce::jmin<uint32_t> (0x110000, c * (hex ? 16u : 10u) + (uint32_t) digit);
    }

    return j > firstDigit && j < n && p[j] == ';' ? j + 1 - i : 0;
}

// The text with each character that XML cannot carry (a byte that is not
// UTF-8, a control character, a character reference to either) replaced by
// '?', and where each replacement is in the new text.
struct ReadableText
{
    std::string text;
    std::vector<size_t> replaced;
};

ReadableText replaceUnreadableCharacters (const unsigned char* p, size_t n)
{
    ReadableText result;
    result.text.reserve (n);

    for (size_t i = 0; i < n;)
    {
        uint32_t c = 0;
        auto length = characterReferenceLength (p, i, n, c);

        if (length == 0 && (length = utf8SequenceLength (p, i, n)) != 0)
            c = decodeUtf8 (p + i, length);

        if (length != 0 && isXmlCharacter (c))
        {
            result.text.append (reinterpret_cast<const char*> (p + i), length);
            i += length;
            continue;
        }

        result.replaced.push_back (result.text.size());
        result.text += '?';
        i += juce::jmax<size_t> (1, length);
    }

    return result;
}

// With an external DTD, which is never read, expat drops an entity it does
// not know from an attribute value without a word. Any reference but the
// five predefined ones and character references refuses the document then
// (one inside a comment too, which costs nothing).
bool refersOnlyToKnownEntities (const char* text, size_t numBytes)
{
    for (auto* p = static_cast<const char*> (std::memchr (text, '&', numBytes)); p != nullptr;
         p = static_cast<const char*> (std::memchr (p + 1, '&', numBytes - (size_t) (p + 1 - text))))
    {
        const std::string_view rest (p + 1, numBytes - (size_t) (p + 1 - text));

        if (rest.empty() || rest[0] == '#')
            continue;

        const auto isKnown = [&rest] (std::string_view entity) { return rest.substr (0, entity.size()) == entity; };

        if (! (isKnown ("amp;") || isKnown ("lt;") || isKnown ("gt;") || isKnown ("quot;") || isKnown ("apos;")))
            return false;
    }

    return true;
}

// Builds a juce::XmlElement tree from expat's events. Children are collected
// per open element and attached when it closes: appending to an XmlElement
// walks its children, prepending does not.
class TreeBuilder
{
public:
    explicit TreeBuilder (const XmlLimits& l) : limits (l) {}

    // Offsets in the text at which a character was replaced; each element
    // whose start tag holds one, or a value past the limit, goes to `found`.
    void reportUnreadableIn (const std::vector<size_t>& offsets, std::vector<const juce::XmlElement*>& found)
    {
        replaced = &offsets;
        unreadable = &found;
    }

    std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes)
    {
        // The encoding is fixed: the callers hand over UTF-8 whatever the
        // declaration says, as JUCE's parser assumes.
        parser = XML_ParserCreate ("UTF-8");

        if (parser == nullptr)
            return {};

        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetProcessingInstructionHandler (parser, instruction);
        XML_SetEntityDeclHandler (parser, entityDeclaration);
        XML_SetAttlistDeclHandler (parser, attributeListDeclaration);
        XML_SetSkippedEntityHandler (parser, skippedEntity);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);

        // In pieces: expat copies what it is given into a buffer of its own,
        // and a document refused early is then neither copied nor read whole.
        constexpr size_t pieceBytes = 64 << 10;

        for (size_t offset = 0;; offset += pieceBytes)
        {
            const auto size = std::min (pieceBytes, numBytes - offset);
            const auto isLast = offset + size == numBytes;

            if (XML_Parse (parser, text + offset, (int) size, isLast ? XML_TRUE : XML_FALSE) != XML_STATUS_OK || isLast)
                break;
        }

        XML_ParserFree (parser);

        if (! rootClosed || refused || (externalSubset && ! refersOnlyToKnownEntities (text, numBytes)))
            return {};

        return std::move (root);
    }

private:
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    // A name of the document, converted, pooled and checked against the
    // state trees' own once for the whole document.
    struct Name
    {
        juce::Identifier identifier;
        bool isOwn = false;
    };

    const XmlLimits& limits;
    XML_Parser parser = nullptr;
    std::vector<Open> open;
    std::unique_ptr<juce::XmlElement> root;
    std::unordered_map<std::string, Name> names;
    size_t distinctNames = 0, elements = 0, attributesInAll = 0;
    const std::vector<size_t>* replaced = nullptr;
    std::vector<const juce::XmlElement*>* unreadable = nullptr;
    bool rootClosed = false, refused = false, externalSubset = false;

    static TreeBuilder& self (void* data) { return *static_cast<TreeBuilder*> (data); }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    // Null once the document holds too many distinct names (the state trees'
    // own are not counted).
    const Name* nameOf (const char* utf8)
    {
        const auto [entry, isNew] = names.try_emplace (utf8);

        if (isNew)
        {
            const auto text = juce::String::fromUTF8 (utf8);
            entry->second = { juce::Identifier (text), isStateTreeName (text) };

            if (! entry->second.isOwn && ++distinctNames > limits.maxNames)
                return nullptr;
        }

        return &entry->second;
    }

    static void startElement (void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = self (data);

        // expat may still call back once after a stop.
        if (b.refused || b.rootClosed)
            return;

        if (++b.elements > b.limits.maxElements || (int) b.open.size() >= b.limits.maxDepth)
            return b.refuse();

        const auto* tag = b.nameOf (name);

        if (tag == nullptr)
            return b.refuse();

        auto element = std::make_unique<juce::XmlElement> (tag->identifier);
        size_t counted = 0;
        bool tooLong = false;

        for (auto* a = attributes; *a != nullptr; a += 2)
        {
            const auto* attribute = b.nameOf (a[0]);

            if (++b.attributesInAll > b.limits.maxAttributesInAll || attribute == nullptr
                || (! attribute->isOwn && ++counted > b.limits.maxAttributes))
                return b.refuse();

            if (std::strlen (a[1]) > b.limits.maxAttributeBytes)
            {
                if (b.unreadable == nullptr)
                    return b.refuse();

                tooLong = true;
                continue;
            }

            element->setAttribute (attribute->identifier, juce::String::fromUTF8 (a[1]));
        }

        if (b.unreadable != nullptr
            && (tooLong || b.holdsReplacement ((size_t) XML_GetCurrentByteIndex (b.parser),
                                               (size_t) XML_GetCurrentByteCount (b.parser))))
            b.unreadable->push_back (element.get());

        b.open.push_back ({ std::move (element), {} });
    }

    bool holdsReplacement (size_t start, size_t length) const
    {
        if (replaced == nullptr)
            return false;

        const auto next = std::lower_bound (replaced->begin(), replaced->end(), start);
        return next != replaced->end() && *next < start + length;
    }

    static void endElement (void* data, const XML_Char*)
    {
        auto& b = self (data);

        if (b.refused || b.open.empty())
            return;

        auto closing = std::move (b.open.back());
        b.open.pop_back();

        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (! b.open.empty())
        {
            b.open.back().children.push_back (std::move (closing.element));
            return;
        }

        // JUCE reads nothing after the root element; neither does this.
        b.root = std::move (closing.element);
        b.rootClosed = true;
        XML_StopParser (b.parser, XML_FALSE);
    }

    static void instruction (void* data, const XML_Char*, const XML_Char*)
    {
        if (! self (data).open.empty())
            self (data).refuse();
    }

    static void entityDeclaration (void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*)
    {
        self (data).refuse();
    }

    static void attributeListDeclaration (void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*, int)
    {
        self (data).refuse();
    }

    static void startDoctype (void* data, const XML_Char*, const XML_Char* systemId, const XML_Char* publicId, int)
    {
        self (data).externalSubset = systemId != nullptr || publicId != nullptr;
    }

    static void skippedEntity (void* data, const XML_Char*, int)
    {
        self (data).refuse();
    }
};
} // namespace

namespace
{
const juce::Identifier* const stateTreeNames[] = {
    &stateTrees::presetBankType, &stateTrees::slotType, &stateTrees::paramType, &stateTrees::stateType,
    &stateTrees::currentSlotId, &stateTrees::schemaVersionId, &stateTrees::indexId, &stateTrees::nameId,
    &stateTrees::idId, &stateTrees::valueId,
};
} // namespace

bool isStateTreeName (const juce::String& name)
{
    for (const auto* own : stateTreeNames)
        if (own->toString() == name)
            return true;

    return false;
}

bool isStateTreeName (const juce::Identifier& name)
{
    for (const auto* own : stateTreeNames)
        if (*own == name)
            return true;

    return false;
}

juce::String withXmlCharactersOnly (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += juce::String::charToString (isXmlCharacter ((uint32_t) c) ? c : (juce::juce_wchar) 0xfffd);
    }

    return result;
}

bool isXmlText (const juce::String& text)
{
    const auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto n = text.getNumBytesAsUTF8();

    for (size_t i = 0; i < n;)
    {
        const auto length = utf8SequenceLength (p, i, n);

        if (length == 0 || ! isXmlCharacter (decodeUtf8 (p + i, length)))
            return false;

        i += length;
    }

    return true;
}

namespace
{
bool startsWithByteOrderMark (const void* bytes, size_t numBytes)
{
    return numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes);
}

std::unique_ptr<juce::XmlElement> parseText (const char* utf8, size_t numBytes, const XmlLimits& limits,
                                             const ReadableText* readable = nullptr,
                                             std::vector<const juce::XmlElement*>* unreadable = nullptr)
{
    if (utf8 == nullptr)
        return {};

    if (auto* zero = std::memchr (utf8, 0, numBytes))
        numBytes = (size_t) (static_cast<const char*> (zero) - utf8);

    // JUCE takes a byte-order mark in a string for text, not for a marker;
    // and its parser, which reads the settings file, runs past the end of a
    // text that is not valid UTF-8, so none is taken anywhere. A text too
    // short to hold a mark is not looked at past its end.
    if (numBytes == 0 || numBytes > limits.maxBytes || numBytes > (size_t) std::numeric_limits<int>::max()
        || startsWithByteOrderMark (utf8, numBytes)
        || ! isValidUtf8 (reinterpret_cast<const unsigned char*> (utf8), numBytes))
        return {};

    TreeBuilder builder (limits);

    if (readable != nullptr)
        builder.reportUnreadableIn (readable->replaced, *unreadable);

    return builder.parse (utf8, numBytes);
}

// The file's bytes, when it is not too large to be read at all.
bool loadWithin (const juce::File& file, const XmlLimits& limits, juce::MemoryBlock& data)
{
    // UTF-16 takes at most twice the bytes of the same text in UTF-8.
    const auto size = file.getSize();

    return size > 2 && (uint64_t) size <= 2 * (uint64_t) limits.maxBytes + 2 && file.loadFileAsData (data)
        && data.getSize() > 2;
}

bool startsAsUtf16 (const char* bytes)
{
    return juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
        || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes);
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* utf8, size_t numBytes, const XmlLimits& limits)
{
    return parseText (utf8, numBytes, limits);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, const XmlLimits& limits)
{
    const auto* utf8 = text.toRawUTF8();
    return parseText (utf8, std::strlen (utf8), limits);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, const XmlLimits& limits)
{
    juce::MemoryBlock data;

    if (! loadWithin (file, limits, data))
        return {};

    const auto* bytes = static_cast<const char*> (data.getData());

    if (startsAsUtf16 (bytes))
        return parseUntrustedXml (juce::String::createStringFromData (bytes, (int) data.getSize()), limits);

    if (startsWithByteOrderMark (bytes, data.getSize()))
        return parseText (bytes + 3, data.getSize() - 3, limits);

    return parseText (bytes, data.getSize(), limits);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFileListingUnreadable (const juce::File& file, const XmlLimits& limits,
                                                                          std::vector<const juce::XmlElement*>& unreadable)
{
    unreadable.clear();

    if (auto xml = parseUntrustedXmlFile (file, limits))
        return xml;

    juce::MemoryBlock data;

    if (! loadWithin (file, limits, data) || startsAsUtf16 (static_cast<const char*> (data.getData())))
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    const auto skip = startsWithByteOrderMark (bytes, data.getSize()) ? (size_t) 3 : (size_t) 0;
    const auto readable = replaceUnreadableCharacters (bytes + skip, data.getSize() - skip);

    std::vector<const juce::XmlElement*> found;
    auto xml = parseText (readable.text.data(), readable.text.size(), limits, &readable, &found);

    if (xml != nullptr)
        unreadable = std::move (found);

    return xml;
}
