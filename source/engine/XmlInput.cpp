#include "XmlInput.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace
{
// Byte copies that rebuilding attribute values may cost (each entity
// reference re-copies the value built so far).
constexpr uint64_t maxAppendWork = uint64_t { 1 } << 27;

bool isValidUtf8 (const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n;)
    {
        const auto c = p[i];

        if (c < 0x80)
        {
            ++i;
            continue;
        }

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
        else                             return false;

        if (n - i <= extra || p[i + 1] < lo || p[i + 1] > hi)
            return false;

        for (size_t k = 2; k <= extra; ++k)
            if ((p[i + k] & 0xc0) != 0x80)
                return false;

        i += extra + 1;
    }

    return true;
}

// Walks the text as juce::XmlDocument would, but without recursion, refusing
// whatever could make the real parse deep, slow or divergent from this walk.
class XmlChecker
{
public:
    XmlChecker (const char* text, size_t numBytes) : p (text), end (text + numBytes) {}

    bool check()
    {
        if (! skipProlog())
            return false;

        auto tag = startTag();

        if (tag != Tag::open)
            return tag == Tag::empty;

        for (int depth = 1; depth > 0;)
        {
            if (p >= end)
                return false;

            if (*p == '&')
            {
                if (! reference())
                    return false;

                continue;
            }

            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("</"))
            {
                p += 2;

                if (! name())
                    return false;

                skipSpace();

                if (p >= end || *p != '>')
                    return false;

                ++p;
                --depth;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast (9, "]]>"))
                    return false;
            }
            else if (startsWith ("<!") || startsWith ("<?"))
            {
                // Declarations (DOCTYPE ...) are refused, and so are processing
                // instructions inside elements: JUCE's parser loops forever on
                // one that text follows.
                return false;
            }
            else
            {
                tag = startTag();

                if (tag == Tag::invalid || (tag == Tag::open && ++depth > maxXmlDepth))
                    return false;
            }
        }

        return true; // JUCE reads nothing after the root element
    }

private:
    enum class Tag { invalid, open, empty };

    const char* p;
    const char* const end;
    uint64_t appendWork = 0;
    std::unordered_set<std::string_view> names, attributeNames;

    bool startsWith (const char* literal) const
    {
        const auto length = std::strlen (literal);
        return (size_t) (end - p) >= length && std::memcmp (p, literal, length) == 0;
    }

    bool skipPast (size_t openerLength, const char* closer)
    {
        const auto length = std::strlen (closer);

        for (auto q = p + openerLength; (size_t) (end - q) >= length; ++q)
        {
            if (std::memcmp (q, closer, length) == 0)
            {
                p = q + length;
                return true;
            }
        }

        return false;
    }

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    }

    bool skipProlog()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else
            {
                return p < end && *p == '<';
            }
        }
    }

    static uint32_t decode (const char*& q)
    {
        const auto c = (unsigned char) *q++;

        if (c < 0x80)
            return c;

        const int extra = c >= 0xf0 ? 3 : (c >= 0xe0 ? 2 : 1);
        uint32_t value = c & (0x3fu >> extra);

        for (int k = 0; k < extra; ++k)
            value = (value << 6) | ((unsigned char) *q++ & 0x3fu);

        return value;
    }

    // The characters juce::XmlDocument takes into tag and attribute names.
    static bool isNameChar (uint32_t c)
    {
        if (c < 0x80)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';

        return c >= 160 && juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) c);
    }

    bool name() { return name (nullptr); }

    // Reads a name; with `seen`, a name already in it is refused.
    bool name (std::unordered_set<std::string_view>* seen)
    {
        const auto start = p;

        while (p < end)
        {
            auto q = p;

            if (! isNameChar (decode (q)))
                break;

            p = q;
        }

        if (p == start)
            return false;

        const std::string_view text (start, (size_t) (p - start));

        if (seen != nullptr && ! seen->insert (text).second)
            return false;

        names.insert (text);
        return names.size() <= maxXmlNames;
    }

    static bool equalsIgnoreAsciiCase (const char* text, const char* lowerCase, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[i]) != (juce::juce_wchar) lowerCase[i])
                return false;

        return true;
    }

    bool reference()
    {
        ++p; // '&'

        for (auto* entity : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = std::strlen (entity);

            if ((size_t) (end - p) >= length && equalsIgnoreAsciiCase (p, entity, length))
            {
                p += length;
                return true;
            }
        }

        if (p >= end || *p != '#')
            return false;

        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        p += hex ? 1 : 0;

        uint64_t value = 0;
        int digits = 0;

        for (; p < end && *p != ';'; ++p)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p);

            if (digit < 0 || (! hex && digit > 9) || ++digits > (hex ? 8 : 12))
                return false;

            value = value * (hex ? 16u : 10u) + (uint64_t) digit;
        }

        if (p >= end || digits == 0)
            return false;

        ++p; // ';'
        return value >= 1 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
    }

    bool attributeValue()
    {
        const auto quote = *p++;
        const auto start = p;
        uint64_t segments = 1;

        while (p < end && *p != quote)
        {
            if (*p == '&')
            {
                if (! reference())
                    return false;

                segments += 2;
            }
            else
            {
                ++p;
            }
        }

        if (p >= end)
            return false;

        appendWork += segments * (uint64_t) (p - start);
        ++p;
        return appendWork <= maxAppendWork;
    }

    Tag startTag()
    {
        ++p; // '<'

        if (! name())
            return Tag::invalid;

        // Repeated attribute names are not XML; JUCE would keep both, and
        // write the tree back with only one.
        attributeNames.clear();

        for (;;)
        {
            skipSpace();

            if (startsWith ("/>"))
            {
                p += 2;
                return Tag::empty;
            }

            if (p < end && *p == '>')
            {
                ++p;
                return Tag::open;
            }

            if (! name (&attributeNames))
                return Tag::invalid;

            skipSpace();

            if (p >= end || *p != '=')
                return Tag::invalid;

            ++p;
            skipSpace();

            if (p >= end || (*p != '"' && *p != '\'') || ! attributeValue())
                return Tag::invalid;
        }
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    if (auto* zero = std::memchr (utf8, 0, numBytes))
        numBytes = (size_t) (static_cast<const char*> (zero) - utf8);

    if (numBytes == 0 || numBytes > maxXmlBytes
        || ! isValidUtf8 (reinterpret_cast<const unsigned char*> (utf8), numBytes)
        || ! XmlChecker (utf8, numBytes).check())
        return {};

    return juce::XmlDocument (juce::String::fromUTF8 (utf8, (int) numBytes)).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return parseUntrustedXml (utf8, std::strlen (utf8));
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file)
{
    const auto size = file.getSize();

    if (size <= 2 || size > (juce::int64) maxXmlBytes)
        return {};

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() <= 2)
        return {};

    const auto* bytes = static_cast<const char*> (data.getData());

    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
        || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes))
        return parseUntrustedXml (juce::String::createStringFromData (bytes, (int) data.getSize()));

    if (juce::CharPointer_UTF8::isByteOrderMark (bytes))
        return parseUntrustedXml (bytes + 3, data.getSize() - 3);

    return parseUntrustedXml (bytes, data.getSize());
}
