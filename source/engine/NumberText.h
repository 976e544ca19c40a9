#pragma once

#include <juce_core/juce_core.h>

// Numbers in text that comes from outside: parameter values in state chunks,
// presets, bank files and pasted slots, a host's text for a parameter. They
// are read as JUCE 7's String::getDoubleValue reads them on Linux, so that
// what it took lands where it always did, but defined for every text: JUCE's
// reader overflows a signed int on a long exponent ("1e99999999999"). Here an
// exponent past what a double holds reads as infinity or zero, and so does an
// integer part of more than 327 digits (JUCE reads one of 1018 digits or more
// as its first 18).
// Only the C locale's white space (space, tab, line feed, vertical tab,
// form feed, carriage return) is skipped at the start, whatever the locale;
// the decimal point is always '.'. Windows reads the same as Linux.
namespace numberText
{
struct Reading
{
    double value = 0.0;
    const char* end = nullptr; // just past the number; the text's start where none was read
};

// The number at the start of a NUL-terminated UTF-8 text: white space, a
// sign, then digits with at most one '.', and an exponent ('e' or 'E', an
// optional sign, digits); or "nan" or "inf" in any letter case, whatever
// follows them. Only the first 18 significant digits count. No number reads
// as 0. Hex is not read ("0x10" is 0).
Reading readDouble (const char* text) noexcept;

double toDouble (const juce::String& text) noexcept;

// A value as the parameter tree takes it: text through readDouble; a number
// (as the plug-in's own trees hold values) as it is.
double toDouble (const juce::var& value);
} // namespace numberText
