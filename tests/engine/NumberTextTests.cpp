// Runs in the Release build and, under AddressSanitizer and UBSan, in the
// fuzz build, where undefined behaviour stops the run.
#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
constexpr auto inf = std::numeric_limits<double>::infinity();
constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();

bool sameDouble (double a, double b)
{
    return (std::isnan (a) && std::isnan (b)) || std::memcmp (&a, &b, sizeof (a)) == 0;
}

std::string digits (size_t count, char digit) { return std::string (count, digit); }

constexpr size_t all = std::string::npos; // the whole text is the number
} // namespace

// Each text reads as JUCE's String::getDoubleValue reads it, bit for bit,
// with the same extent; where JUCE's reading is undefined (an exponent or an
// integer part past an int) or broken (an integer part of 1018 digits or
// more), it reads as the number it writes: infinity or zero.
TEST (NumberText, DoublesReadAsJuceReadsThemAndDefinedWhereJuceIsNot)
{
    const struct
    {
        std::string text;
        double value;
        size_t used;
        bool asJuce = true;
    } cases[] = {
        { "586.455)936523438", 586.455, 7 },
        { "3.5", 3.5, 3 },
        { " \t\r\n\v\f-2.25dB", -2.25, 11 },
        { "+5", 5.0, 2 },
        { ".5", 0.5, 2 },
        { "5.", 5.0, 2 },
        { "-.5e1", -5.0, 5 },
        { "00012.50", 12.5, 8 },
        { "1E3", 1000.0, 3 },
        { "1e+3x", 1000.0, 4 },
        { "1e", 1.0, 1 },
        { "1e+", 1.0, 1 },
        { "1e-", 1.0, 1 },
        { "1e0000000000000000000000000005", 1e5, all },

        // Nothing read.
        { "", 0.0, 0 },
        { "   ", 0.0, 0 },
        { "abc", 0.0, 0 },
        { "-", 0.0, 0 },
        { "- 5", 0.0, 0 },
        { "+-5", 0.0, 0 },
        { ".", 0.0, 0 },
        { "-.e5", 0.0, 0 },
        { "e5", 0.0, 0 },
        { "na", 0.0, 0 },
        { "in", 0.0, 0 },
        { "\xc2\xa0" "5", 0.0, 0 },           // no-break space: not white space
        { "\xe2\x80\x83" "5", 0.0, 0 },       // em space, likewise in the C locale

        // Zeros and signs of zero.
        { "0", 0.0, 1 },
        { "-0", 0.0, 2 },
        { "-0.0", -0.0, 4 },
        { "0.", 0.0, 2 },
        { "0e5", 0.0, 3 },
        { "-0e-999", -0.0, 7 },

        // Hex is not read.
        { "0x10", 0.0, 1 },
        { "0x1p3", 0.0, 1 },

        // Words, whatever follows them.
        { "inf", inf, 3 },
        { "-INF", -inf, 4 },
        { "+Infinity", inf, 4 },
        { "nan", notANumber, 3 },
        { "-NaN", notANumber, 4 },
        { "nano", notANumber, 3 },

        // Huge and tiny.
        { "1e308", 1e308, 5 },
        { "1.7976931348623157e308", 1.7976931348623157e308, 22 },
        { "1.8e308", inf, 7 },
        { "-9e309", -inf, 6 },
        { "1e310", inf, 5 },
        { "1e2147483647", inf, 12 },
        { "-1e-2147483647", -0.0, 14 },
        { "1e-308", 1e-308, 6 },
        { "0.0001e-305", 1e-309, 11 },
        { "4.9e-324", 0.0, 8 },
        { "2e-324", 0.0, 6 },
        { "1e-309", 0.0, 6 },
        { "12345e-309", 0.0, 10 },
        { "1" + digits (399, '0'), inf, all },
        { "1" + digits (300, '0') + "e-250", 1e50, all },
        { digits (3000, '1') + "e-2147483647", 0.0, all },

        // Only the first 18 significant digits count; zeros after the point are significant.
        { "123456789012345678901234567890", 1.23456789012345678e29, 30 },
        { "0.1234567890123456789012", 0.123456789012345678, 24 },
        { "0.0000000000000000001", 0.0, 21 },
        { "99999999999999999999", 9.99999999999999999e19, 20 },

        // Undefined in JUCE: an exponent past an int.
        { "1e99999999999", inf, 13, false },
        { "-1e99999999999", -inf, 14, false },
        { "1e-99999999999", 0.0, 14, false },
        { "-1e-99999999999", -0.0, 15, false },
        { "1e2147483648", inf, 12, false },
        { "1e-2147483649", 0.0, 13, false },
        { "1e" + digits (5000, '9'), inf, all, false },
        { "0." + digits (30, '0') + "1e" + digits (20, '9'), inf, all, false },
        { digits (3000, '1') + "e2147483647", inf, all, false },

        // Broken in JUCE: 1018 digits and more read as their first 18.
        { "1" + digits (1017, '0'), inf, all, false },
        { "-" + digits (30000, '7'), -inf, all, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("\"" + c.text.substr (0, 60) + "\"");
        const auto used = c.used == all ? c.text.size() : c.used;
        const auto reading = numberText::readDouble (c.text.c_str());
        EXPECT_TRUE (sameDouble (reading.value, c.value)) << reading.value << " instead of " << c.value;
        EXPECT_EQ ((size_t) (reading.end - c.text.c_str()), used);
        EXPECT_TRUE (sameDouble (numberText::toDouble (juce::String (c.text)), c.value));

        if (c.asJuce)
        {
            EXPECT_TRUE (sameDouble (reading.value, juce::String (c.text).getDoubleValue()))
                << "JUCE: " << juce::String (c.text).getDoubleValue();

            // Where JUCE stops reading (where it read nothing, past the white space).
            auto juceText = juce::CharPointer_UTF8 (c.text.c_str());
            const auto start = juceText.findEndOfWhitespace();
            juce::CharacterFunctions::readDoubleValue (juceText);
            const auto juceUsed = (size_t) (juceText.getAddress() - c.text.c_str());
            EXPECT_EQ (used == 0 ? (size_t) (start.getAddress() - c.text.c_str()) : used, juceUsed);
        }
    }
}

// A value the plug-in's own trees hold as a number is taken as it is.
TEST (NumberText, NumbersInVarsAreTakenAsTheyAre)
{
    EXPECT_EQ (numberText::toDouble (juce::var (0.1)), 0.1);
    EXPECT_EQ (numberText::toDouble (juce::var (-3)), -3.0);
    EXPECT_EQ (numberText::toDouble (juce::var (true)), 1.0);
    EXPECT_EQ (numberText::toDouble (juce::var ("0.1")), 0.1);
}
