// Values that land exactly: copies between the two channels' parameters,
// values given back, and the neighbour search that finds them.
#include "engine/TavoAudioProcessor.h"
#include "engine/juce7/ExactParameterValue.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
float reportedPlain (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

// The writes the row makes with what the functions tested answer.
void copyValue (const juce::RangedAudioParameter& from, juce::RangedAudioParameter& to)
{
    if (const auto value = valueCopying (from, to))
        to.setValueNotifyingHost (*value);
}

void setReportedValue (juce::RangedAudioParameter& parameter, float reported)
{
    if (const auto value = valueReporting (parameter, reported))
        parameter.setValueNotifyingHost (*value);
}

// Every per-channel parameter of A with its twin of B.
std::vector<std::pair<juce::RangedAudioParameter*, juce::RangedAudioParameter*>> channelPairs (TavoAudioProcessor& processor)
{
    std::vector<std::pair<juce::RangedAudioParameter*, juce::RangedAudioParameter*>> pairs;

    for (auto* p : processor.getParameters())
        if (auto* a = dynamic_cast<juce::RangedAudioParameter*> (p); a->paramID.startsWith ("out") && a->paramID.endsWith ("A"))
            pairs.push_back ({ a, processor.apvts.getParameter (a->paramID.dropLastCharacters (1) + "B") });

    return pairs;
}
} // namespace

// A swept over its whole range (and as a fresh instance made it): B := A
// leaves B holding A's value, exactly wherever A's could be given at all.
TEST (ExactParameterValue, CopiesBetweenTheChannelsAreExact)
{
    TavoAudioProcessor processor;
    std::mt19937 random (17);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (auto [a, b] : channelPairs (processor))
    {
        SCOPED_TRACE (a->paramID);

        // A fresh instance's default may be one no value given can reproduce;
        // a copy then lands where giving B the default lands it.
        b->setValueNotifyingHost (unit (random));
        copyValue (*a, *b);
        EXPECT_TRUE (holdsValueOf (*b, *a));
        EXPECT_LE (std::abs (reportedPlain (*b) - reportedPlain (*a)), 1.0e-3f * std::max (1.0f, std::abs (reportedPlain (*a))));

        int inexact = 0;

        for (int i = 0; i < 2000; ++i)
        {
            a->setValueNotifyingHost (i < 1000 ? (float) i / 999.0f : unit (random));
            b->setValueNotifyingHost (unit (random));

            copyValue (*a, *b);

            EXPECT_TRUE (holdsValueOf (*b, *a));
            EXPECT_EQ (b->getValue(), a->getValue());
            inexact += reportedPlain (*b) != reportedPlain (*a);
        }

        EXPECT_EQ (inexact, 0);
    }
}

TEST (ExactParameterValue, ACopyOrAGivenBackValueThatChangesNothingWritesNothing)
{
    TavoAudioProcessor processor;

    struct Counter : juce::AudioProcessorListener
    {
        int writes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } host;
    processor.addListener (&host);

    for (auto [a, b] : channelPairs (processor))
    {
        copyValue (*a, *b); // fresh: B holds A's default already
        setReportedValue (*b, b->getValue());
    }

    EXPECT_EQ (host.writes, 0);

    // A value given back lands exactly where it was, wherever it was given first.
    for (auto [a, b] : channelPairs (processor))
    {
        for (float n : { 0.0f, 0.1234567f, 0.41150117f, 0.5f, 0.999999f, 1.0f })
        {
            b->setValueNotifyingHost (n);
            const auto reported = b->getValue();
            b->setValueNotifyingHost (1.0f - n);
            setReportedValue (*b, reported);
            EXPECT_EQ (b->getValue(), reported) << b->paramID << " from " << n;
        }
    }

    processor.removeListener (&host);
}
