/*
 * Builds the host's view of the processor's parameters once, at construction. Each entry caches
 * the parameter, its ranged form if it has one, a hashed id, flags, and its range and default in
 * real units. The sorted id/index pairs in byId give binary-search lookup by id. Host values are
 * clamped, stepped and converted with convertTo0to1. Parsed text goes through the same conversion
 * and back, so it ends up clamped and stepped like any host value.
 */
#include "ParameterTable.h"

#include "engine/NumberText.h"

#include <algorithm>
#include <cmath>

namespace tavo::clap
{
namespace
{
// The words JUCE's switches take for on and off.
bool isBooleanWord (const juce::String& text)
{
    for (const auto* word : { "on", "off", "yes", "no", "true", "false" })
        if (text.equalsIgnoreCase (word))
            return true;

    return false;
}

// A decimal number (sign, digits, point, exponent), optionally followed by
// the unit a host or a user may write after it: "Hz", "kHz" (a thousand Hz)
// or "dB". Nothing else: no text, no space before it, no NaN or infinity, no
// number too large for a double. Read as the state's values are.
bool readNumber (const juce::String& text, double& number)
{
    const auto* start = text.toRawUTF8();

    // Only a sign, a point or a digit may start the text. Letters and leading spaces are refused
    // before parsing.
    if (! (*start == '+' || *start == '-' || *start == '.' || (*start >= '0' && *start <= '9')))
        return false;

    const auto reading = numberText::readDouble (start);

    // An unchanged end pointer means no number was read.
    if (reading.end == start)
        return false;

    number = reading.value;
    // Spaces between the number and the unit are allowed. For example, "2.5 kHz" becomes 2500.
    const auto unit = juce::String (juce::CharPointer_UTF8 (reading.end)).trimStart();

    if (unit.equalsIgnoreCase ("kHz"))
        number *= 1000.0;
    else if (unit.isNotEmpty() && ! unit.equalsIgnoreCase ("Hz") && ! unit.equalsIgnoreCase ("dB"))
        return false;

    // Also refuses a value that became infinite, including one scaled by 1000.
    return std::isfinite (number);
}
} // namespace

Id ParameterTable::idForString (const juce::String& stringId) noexcept
{
    // Standard FNV-1a 32-bit offset basis and prime.
    uint32_t hash = 2166136261u;

    for (auto* p = stringId.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= (uint8_t) *p;
        hash *= 16777619u;
    }

    return hash & 0x7fffffffu;
}

ParameterTable::ParameterTable (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    entries.reserve ((size_t) parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        Entry e;
        e.parameter = parameters[i];
        e.ranged = dynamic_cast<juce::RangedAudioParameter*> (e.parameter);

        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (e.parameter);
        // A parameter without a string id hashes "index" plus its position, so its id changes if
        // parameters are reordered.
        e.id = idForString (withId != nullptr ? withId->paramID : "index" + juce::String (i));

        bool stepped = e.parameter->isDiscrete() || e.parameter->isBoolean();

        if (e.ranged != nullptr)
        {
            const auto& range = e.ranged->getNormalisableRange();
            e.minValue = range.start;
            e.maxValue = range.end;
            // The default is kept normalised by JUCE and is converted here to the real range.
            e.defaultValue = e.ranged->convertFrom0to1 (e.ranged->getDefaultValue());
            // Any positive interval marks the parameter as stepped. Parameters without a range
            // keep min 0 and max 1.
            stepped = stepped || range.interval > 0.0f;
        }
        else
        {
            e.defaultValue = e.parameter->getDefaultValue();
        }

        e.flags = stepped ? paramIsStepped : 0u;

        if (e.parameter->isAutomatable())
            e.flags |= paramIsAutomatable;

        entries.push_back (e);
        byId.emplace_back (e.id, i);
    }

    // Sorting is by id, then by index.
    std::sort (byId.begin(), byId.end());
}

int ParameterTable::indexOf (Id id) const noexcept
{
    // Pairing with index 0 lands on the first pair with this id. With two colliding ids, the lower
    // index wins.
    const auto it = std::lower_bound (byId.begin(), byId.end(), std::make_pair (id, 0));
    return it != byId.end() && it->first == id ? it->second : -1;
}

float ParameterTable::toNormalised (int index, double value) const noexcept
{
    const auto& e = entries[(size_t) index];
    // For example, in a stepped range of 0 to 10, 3.7 becomes 3 before conversion. trunc moves
    // negative values toward zero, so -2.7 becomes -2.
    value = std::clamp (value, e.minValue, e.maxValue);

    if ((e.flags & paramIsStepped) != 0)
        value = std::trunc (value);

    if (e.ranged != nullptr)
        return e.ranged->convertTo0to1 ((float) value);

    // Without a range, the value is already the parameter's 0..1 value.
    return (float) value;
}

double ParameterTable::toReal (int index, float normalised) const noexcept
{
    const auto& e = entries[(size_t) index];
    return e.ranged != nullptr ? (double) e.ranged->convertFrom0to1 (normalised) : (double) normalised;
}

double ParameterTable::currentValue (int index) const noexcept
{
    return toReal (index, entries[(size_t) index].parameter->getValue());
}

void ParameterTable::fillInfo (int index, ParamInfo& info) const noexcept
{
    const auto& e = entries[(size_t) index];
    info = {};
    info.id = e.id;
    info.flags = e.flags;
    info.cookie = nullptr;
    // The name is shortened so it fits the buffer along with its terminator.
    e.parameter->getName ((int) nameSize - 1).copyToUTF8 (info.name, nameSize);
    info.module[0] = 0;
    info.minValue = e.minValue;
    info.maxValue = e.maxValue;
    info.defaultValue = e.defaultValue;
}

juce::String ParameterTable::valueToText (int index, double value, int maximumLength) const
{
    // Going through toNormalised means the text shows the clamped and stepped value, not the raw
    // one.
    return entries[(size_t) index].parameter->getText (toNormalised (index, value), maximumLength);
}

bool ParameterTable::textToValue (int index, const juce::String& text, double& value) const
{
    const auto& e = entries[(size_t) index];
    const auto trimmed = text.trim();
    double number = 0.0;

    // The words are accepted only for switches. JUCE's reading of them is reduced to exactly 0 or
    // 1.
    if (e.parameter->isBoolean() && isBooleanWord (trimmed))
        number = e.parameter->getValueForText (trimmed) >= 0.5f ? 1.0 : 0.0;
    else if (! readNumber (trimmed, number))
        return false;

    // For example, for a range of 20 to 20000, "30 kHz" reads as 30000 and comes back as 20000.
    value = toReal (index, toNormalised (index, number));
    return true;
}
} // namespace tavo::clap
