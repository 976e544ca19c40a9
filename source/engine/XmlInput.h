#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Readers of XML that comes from outside (state chunks, preset files, the
// clipboard). JUCE's parser recurses once per nesting level, reads past the
// end of invalid UTF-8, expands DTD entities (recursively, and from files next
// to the document), never returns from a processing instruction inside an
// element that text follows, keeps repeated attributes (which then save
// differently), rebuilds attribute values by repeated appends and pools every
// name it meets for good. So the text is checked first: valid UTF-8,
// well-formed XML without a DTD, unknown entities, repeated attributes or
// processing instructions inside elements, at most maxXmlDepth levels,
// maxXmlBytes bytes and maxXmlNames distinct names. Anything else gives no
// element, as text that is not XML does. What passes is parsed by
// juce::XmlDocument unchanged.
constexpr int maxXmlDepth = 128;
constexpr size_t maxXmlBytes = 16u << 20;
constexpr size_t maxXmlNames = 4096;

// UTF-8 bytes; the text ends at numBytes or at the first zero byte.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* utf8, size_t numBytes);
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

// Reads the file as juce::parseXML (File) does, byte-order marks included.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file);
