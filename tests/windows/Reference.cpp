/*
 * Reads the files that tavo_windows_reference wrote into a Reference and measures how far rendered
 * signals are from them. load stops right after input.f32 if that file is empty or missing.
 * Otherwise it reads one case per line of cases.txt, with that case's .f32 output and .state
 * chunk, and then bank.state and bank.txt. Missing parts put a message in error, but whatever was
 * loaded is still returned. maxDifference is the measure that the module tests hold against their
 * tolerance.
 */
#include "Reference.h"

#include <cmath>
#include <limits>

namespace tavo::test
{
namespace
{
// readFloats keeps whole floats only: a 10-byte file gives 2 values, and a file that is missing or
// cannot be read gives an empty vector. The bytes are taken in the machine's own order, as
// LinuxReference wrote them.
std::vector<float> readFloats (const juce::File& file)
{
    juce::MemoryBlock block;
    std::vector<float> values;

    if (file.loadFileAsData (block))
    {
        values.resize (block.getSize() / sizeof (float));
        std::memcpy (values.data(), block.getData(), values.size() * sizeof (float));
    }

    return values;
}

// "id=plain:normalised"
ReferenceSetting parseSetting (const juce::String& token)
{
    // For "outHpA=120:0.1", the id is "outHpA", plain is 120 and normalised is 0.1. A token
    // without "=" keeps the whole token as its id, and both values are 0.
    const auto value = token.fromFirstOccurrenceOf ("=", false, false);
    return { token.upToFirstOccurrenceOf ("=", false, false),
             value.upToFirstOccurrenceOf (":", false, false).getDoubleValue(),
             value.fromFirstOccurrenceOf (":", false, false).getFloatValue() };
}
} // namespace

Reference Reference::load (const juce::File& dir, juce::String& error)
{
    Reference r;
    r.folder = dir;
    r.input = readFloats (dir.getChildFile ("input.f32"));

    if (r.input.empty())
    {
        error = "no reference input in " + dir.getFullPathName() + " (run tavo_windows_reference of the Linux build)";
        return r;
    }

    for (const auto& line : juce::StringArray::fromLines (dir.getChildFile ("cases.txt").loadFileAsString()))
    {
        auto tokens = juce::StringArray::fromTokens (line, " ", {});

        if (tokens.isEmpty())
            continue;

        ReferenceCase c;
        c.name = tokens[0];

        for (int i = 1; i < tokens.size(); ++i)
            c.settings.push_back (parseSetting (tokens[i]));

        c.output = readFloats (dir.getChildFile (c.name + ".f32"));
        dir.getChildFile (c.name + ".state").loadFileAsData (c.state);

        // The case is kept even when its output or chunk is incomplete. A later problem overwrites
        // this message.
        if (c.output.size() != r.input.size() || c.state.isEmpty())
            error = "incomplete reference case " + c.name;

        r.cases.push_back (std::move (c));
    }

    dir.getChildFile ("bank.state").loadFileAsData (r.bankState);

    for (const auto& line : juce::StringArray::fromLines (dir.getChildFile ("bank.txt").loadFileAsString()))
    {
        const auto tokens = juce::StringArray::fromTokens (line, " ", {});

        // Lines without exactly three tokens are skipped, for example a blank last line.
        if (tokens.size() == 3)
            r.bankValues.push_back ({ tokens[0], tokens[1].getDoubleValue(), tokens[2].getFloatValue() });
    }

    // A bank must list all 29 parameters.
    if (r.cases.empty() || r.bankState.isEmpty() || r.bankValues.size() != 29)
        error = "incomplete reference in " + dir.getFullPathName();

    return r;
}

double maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();

    double worst = 0.0;

    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto d = std::abs ((double) a[i] - (double) b[i]);

        // Any comparison with NaN is false, so a NaN sample gets past this test and makes the
        // result infinity. After that, no finite difference can replace it.
        if (! (d <= worst)) // NaN counts as the worst
            worst = std::isnan (d) ? std::numeric_limits<double>::infinity() : d;
    }

    return worst;
}
} // namespace tavo::test
