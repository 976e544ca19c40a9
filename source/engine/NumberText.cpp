#include "NumberText.h"

#include <charconv>
#include <limits>

namespace numberText
{
namespace
{
bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
bool isLetter (char c, char lower) noexcept { return c == lower || c == lower - 'a' + 'A'; }

// Far past any exponent that gives a finite, non-zero double, and far from
// overflowing an int when one is added to the other.
constexpr int exponentCap = 1 << 20;

// JUCE's limits: below the first, zero; above the second, infinity.
constexpr int smallestExponent = std::numeric_limits<double>::min_exponent10 - 1;
constexpr int largestExponent = std::numeric_limits<double>::max_exponent10 + 1;
} // namespace

Reading readDouble (const char* text) noexcept
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    constexpr int maxSignificantDigits = 18;

    auto* p = text;

    while (isSpace (*p))
        ++p;

    // JUCE's buffer for strtod: sign, 18 digits, point, 'e', sign, 3 digits.
    char buffer[32] {};
    int length = 0;
    const auto negative = *p == '-';

    if (negative)
        buffer[length++] = '-';

    if (*p == '-' || *p == '+')
        ++p;

    if (isLetter (*p, 'n'))
    {
        if (isLetter (p[1], 'a') && isLetter (p[2], 'n'))
            return { std::numeric_limits<double>::quiet_NaN(), p + 3 };

        return { 0.0, text };
    }

    if (isLetter (*p, 'i'))
    {
        if (isLetter (p[1], 'n') && isLetter (p[2], 'f'))
            return { negative ? -inf : inf, p + 3 };

        return { 0.0, text };
    }

    // As JUCE counts: zeros before the first other digit of the integer part
    // are dropped, those after the point are significant; digits beyond the
    // 18th are dropped, each one of the integer part raising the exponent.
    int significant = 0, extraExponent = 0;
    bool point = false, leadingZeros = false;

    for (;; ++p)
    {
        if (isDigit (*p))
        {
            const auto digit = *p;

            if (significant >= maxSignificantDigits)
            {
                if (! point && extraExponent < exponentCap)
                    ++extraExponent;

                continue;
            }

            if (! point && significant == 0 && digit == '0')
            {
                leadingZeros = true;
                continue;
            }

            buffer[length++] = digit;
            ++significant;
        }
        else if (! point && *p == '.')
        {
            buffer[length++] = '.';
            point = true;
        }
        else
        {
            break;
        }
    }

    if (! leadingZeros && significant == 0)
        return { 0.0, text };

    int exponent = extraExponent;

    if (*p == 'e' || *p == 'E')
    {
        const auto* startOfExponent = p++;
        const auto exponentNegative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        const auto* firstDigit = p;
        int written = 0;

        for (; isDigit (*p); ++p)
            written = juce::jmin (exponentCap, written * 10 + (*p - '0'));

        if (p == firstDigit)
            p = startOfExponent;

        exponent += exponentNegative ? -written : written;

        if (exponent < smallestExponent)
            return { negative ? -0.0 : 0.0, p };
    }

    if (exponent > largestExponent)
        return { negative ? -inf : inf, p };

    if (exponent != 0)
    {
        buffer[length++] = 'e';
        const auto written = std::to_chars (buffer + length, buffer + sizeof (buffer) - 1, exponent);
        length = (int) (written.ptr - buffer);
    }

    // Correctly rounded, as strtod is, and the same on every platform. Past
    // what a double holds it reports a range error, where strtod gives
    // infinity or zero; with no digit (a lone "0" or "-0.") it reads nothing,
    // where strtod gives 0.
    double value = 0.0;
    const auto parsed = std::from_chars (buffer, buffer + length, value);

    if (parsed.ec == std::errc::result_out_of_range)
        value = exponent > 0 ? (negative ? -inf : inf) : (negative ? -0.0 : 0.0);
    else if (parsed.ec != std::errc())
        value = 0.0;

    return { value, p };
}

double toDouble (const juce::String& text) noexcept
{
    return readDouble (text.toRawUTF8()).value;
}

double toDouble (const juce::var& value)
{
    return value.isString() ? toDouble (value.toString()) : (double) value;
}
} // namespace numberText
