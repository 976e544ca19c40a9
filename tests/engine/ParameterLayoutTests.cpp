/*
 * Checks a fresh TavoAudioProcessor's 29 parameters against a table of expected ids, names,
 * ranges, defaults and default texts, then checks how normalised positions map to plain values and
 * what text JUCE gives for them. The rows pair with the host's parameter list by index, so a row's
 * place in the table is its host order. Kind chooses both the expected range, through rangeOf, and
 * the JUCE parameter class the parameter must have. Each test builds its own processor inside a
 * live JUCE initialiser, and raw reads the value the audio path sees.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace tavo::test;

namespace
{
// Parameters of one kind share one range; delta must be an AudioParameterInt, toggle an
// AudioParameterBool, and every other kind an AudioParameterFloat.
enum class Kind { frequency, passQ, midQ, gain, mix, delta, toggle };

// defaultValue is the plain default, normalisedDefault the position the host sees for it, and
// defaultText what getText returns for that position with a length limit of 0.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    float defaultValue;
    float normalisedDefault;
    const char* defaultText;
};

// Every parameter in host order, with the normalised default the host sees
// and JUCE's own value text of that default (which has made the round trip
// through the normalised range: 250 Hz comes back a hair low).
const Row rows[] {
    { "outHpA", "HP Freq A", Kind::frequency, 20.0f, 0.0f, "20.0000000" },
    { "outHpQA", "HP Q A", Kind::passQ, 0.707f, 0.0419588f, "0.7070000" },
    { "outMidFA", "Mid Freq A", Kind::frequency, 632.456f, 0.5f, "632.4559937" },
    { "outMidGA", "Mid Gain A", Kind::gain, 0.0f, 0.5f, "0.0000000" },
    { "outMidQA", "Mid Q A", Kind::midQ, 0.7f, 0.02351558f, "0.7000000" },
    { "outLpA", "LP Freq A", Kind::frequency, 20000.0f, 1.0f, "20000.0000000" },
    { "outLpQA", "LP Q A", Kind::passQ, 0.707f, 0.0419588f, "0.7070000" },
    { "outDeltaA", "Delta A", Kind::delta, 0.0f, 0.0f, "0" },
    { "outBassTiltFA", "Bass Tilt Freq A", Kind::frequency, 250.0f, 0.4115f, "249.9998474" },
    { "outBassTiltGA", "Bass Tilt Gain A", Kind::gain, 0.0f, 0.5f, "0.0000000" },
    { "outTrebTiltFA", "Treb Tilt Freq A", Kind::frequency, 4000.0f, 0.7255f, "4000.0000000" },
    { "outTrebTiltGA", "Treb Tilt Gain A", Kind::gain, 0.0f, 0.5f, "0.0000000" },
    { "outEqModeXA", "EQ Mode X A", Kind::toggle, 0.0f, 0.0f, "Off" },
    { "outHpB", "HP Freq B", Kind::frequency, 20.0f, 0.0f, "20.0000000" },
    { "outHpQB", "HP Q B", Kind::passQ, 0.707f, 0.0419588f, "0.7070000" },
    { "outMidFB", "Mid Freq B", Kind::frequency, 632.456f, 0.5f, "632.4559937" },
    { "outMidGB", "Mid Gain B", Kind::gain, 0.0f, 0.5f, "0.0000000" },
    { "outMidQB", "Mid Q B", Kind::midQ, 0.7f, 0.02351558f, "0.7000000" },
    { "outLpB", "LP Freq B", Kind::frequency, 20000.0f, 1.0f, "20000.0000000" },
    { "outLpQB", "LP Q B", Kind::passQ, 0.707f, 0.0419588f, "0.7070000" },
    { "outDeltaB", "Delta B", Kind::delta, 0.0f, 0.0f, "0" },
    { "outBassTiltFB", "Bass Tilt Freq B", Kind::frequency, 250.0f, 0.4115f, "249.9998474" },
    { "outBassTiltGB", "Bass Tilt Gain B", Kind::gain, 0.0f, 0.5f, "0.0000000" },
    { "outTrebTiltFB", "Treb Tilt Freq B", Kind::frequency, 4000.0f, 0.7255f, "4000.0000000" },
    { "outTrebTiltGB", "Treb Tilt Gain B", Kind::gain, 0.0f, 0.5f, "0.0000000" },
    { "outEqModeXB", "EQ Mode X B", Kind::toggle, 0.0f, 0.0f, "Off" },
    { "bypass", "Bypass", Kind::toggle, 0.0f, 0.0f, "Off" },
    { "msMode", "M/S Mode", Kind::toggle, 0.0f, 0.0f, "Off" },
    { "mix", "Mix", Kind::mix, 1.0f, 1.0f, "1.0000000" },
};

struct FloatRange
{
    float start, end, skew;
};

// The frequency skew puts 632.456 Hz at the midpoint; the linear Q ranges give 0.3 + 0.5 × 9.7 =
// 5.15 and 0.3 + 0.5 × 17.01 = 8.805 at 0.5, the values the mapping test expects.
FloatRange rangeOf (Kind kind)
{
    switch (kind)
    {
        case Kind::frequency: return { 20.0f, 20000.0f, 0.198894f };
        case Kind::passQ:     return { 0.3f, 10.0f, 1.0f };
        case Kind::midQ:      return { 0.3f, 17.31f, 1.0f };
        case Kind::gain:      return { -12.0f, 12.0f, 1.0f };
        case Kind::mix:       return { 0.0f, 1.0f, 1.0f };
        case Kind::delta:     return { 0.0f, 2.0f, 1.0f };
        case Kind::toggle:    return { 0.0f, 1.0f, 1.0f };
    }
    // Reached only for a value outside the listed kinds; it gives the function a return on every
    // path.
    return {};
}

// The initialiser is declared first, so it is built before the processor and destroyed after it.
struct ParameterLayout : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayout, TwentyNineParametersInHostOrder)
{
    const auto& parameters = processor.getParameters();
    // ASSERT stops the test here, so the loop never indexes rows or parameters beyond 29.
    ASSERT_EQ (parameters.size(), 29);

    for (int i = 0; i < 29; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        // RangedAudioParameter gives access to the range and the value conversions checked below.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        // The tree lookup by id must return the very object at this host index.
        EXPECT_EQ (processor.apvts.getParameter (row.id), p);

        if (row.kind == Kind::delta)
            EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
        else if (row.kind == Kind::toggle)
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
        else
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);

        const auto& range = p->getNormalisableRange();
        const auto expected = rangeOf (row.kind);
        EXPECT_EQ (range.start, expected.start);
        EXPECT_EQ (range.end, expected.end);
        // The skew is compared within a tolerance because the frequency skew is a computed float;
        // every other kind has skew 1.
        EXPECT_NEAR (range.skew, expected.skew, 1.0e-6f);
        EXPECT_FALSE (range.symmetricSkew);
        // An interval of 1 makes the stepped parameters snap to whole values; 0 leaves the others
        // continuous.
        if (row.kind == Kind::delta || row.kind == Kind::toggle)
            EXPECT_EQ (range.interval, 1.0f);
        else
            EXPECT_EQ (range.interval, 0.0f);

        EXPECT_NEAR (p->getDefaultValue(), row.normalisedDefault, 1.0e-4f);
        // The tolerance scales with the default, so a default of 0 must match exactly, while
        // 632.456 allows about 0.0006.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue, row.defaultValue * 1.0e-6f);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 0), row.defaultText);

        // A fresh instance holds every default exactly as hosts are told it,
        // in the raw value the audio path reads too, and exactly where
        // setting the default lands it: 250 Hz, which no setting reaches,
        // is made the neighbour every instance lands on.
        const auto heldRaw = raw (processor.apvts, row.id);
        EXPECT_EQ (p->getValue(), p->getDefaultValue());
        EXPECT_EQ (heldRaw, p->convertFrom0to1 (p->getDefaultValue()));
        EXPECT_NEAR (heldRaw, p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue * 1.0e-6f);
        // Setting the default through the host path must leave the raw value unchanged, so 250 Hz
        // lands on 249.9998474 either way.
        p->setValueNotifyingHost (p->getDefaultValue());
        EXPECT_EQ (raw (processor.apvts, row.id), heldRaw);
    }
}

TEST_F (ParameterLayout, NormalisedPositionsMapAsTheHostExpects)
{
    // For delta, whose range is 0 to 2 in steps of 1: 0.2 gives 0.4 and rounds to 0, 0.3 gives 0.6
    // and rounds to 1, 0.74 gives 1.48 and rounds to 1, and 0.76 gives 1.52 and rounds to 2.
    const struct { const char* id; float normalised; float value; float tolerance; } cases[] {
        { "outHpA", 0.0f, 20.0f, 0.0f }, { "outHpA", 1.0f, 20000.0f, 0.0f }, { "outMidFB", 0.5f, 632.456f, 0.001f },
        { "outHpQA", 0.5f, 5.15f, 1.0e-5f }, { "outLpQB", 1.0f, 10.0f, 0.0f }, { "outMidQA", 0.5f, 8.805f, 1.0e-5f },
        { "outMidGA", 0.5f, 0.0f, 0.0f }, { "outTrebTiltGB", 0.0f, -12.0f, 0.0f }, { "mix", 0.5f, 0.5f, 0.0f },
        // The delta mode snaps to its nearest step.
        { "outDeltaA", 0.2f, 0.0f, 0.0f }, { "outDeltaA", 0.3f, 1.0f, 0.0f }, { "outDeltaA", 0.74f, 1.0f, 0.0f },
        { "outDeltaA", 0.76f, 2.0f, 0.0f }, { "outDeltaB", 1.0f, 2.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto* p = processor.apvts.getParameter (c.id);
        p->setValueNotifyingHost (c.normalised);
        EXPECT_NEAR (raw (processor.apvts, c.id), c.value, c.tolerance) << c.id << " at " << c.normalised;
    }

    // The frequency skew is the single-precision value for a centre of 632.456 Hz.
    const auto& range = processor.apvts.getParameter ("outHpA")->getNormalisableRange();
    // EXPECT_EQ requires the stored skew to equal, bit for bit, this float expression: ln 0.5 ÷ ln
    // (612.456 ÷ 19980) ≈ −0.6931 ÷ −3.485 ≈ 0.1989.
    EXPECT_EQ (range.skew, std::log (0.5f) / std::log ((632.456f - 20.0f) / (20000.0f - 20.0f)));
    EXPECT_NEAR (range.skew, 0.198894f, 1.0e-6f);
}

TEST_F (ParameterLayout, ValueTextsAreJucesOwn)
{
    // Float parameters print seven decimals, int and bool ones print "1" or "On"; for example,
    // gain at 0.75 is −12 + 0.75 × 24 = 6.
    const struct { const char* id; float normalised; const char* text; } cases[] {
        { "outHpA", 1.0f, "20000.0000000" }, { "outMidGA", 0.75f, "6.0000000" }, { "outDeltaB", 0.5f, "1" },
        { "outDeltaA", 1.0f, "2" }, { "outEqModeXB", 1.0f, "On" }, { "bypass", 1.0f, "On" }, { "mix", 0.25f, "0.2500000" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.apvts.getParameter (c.id)->getText (c.normalised, 0), c.text) << c.id;
}
