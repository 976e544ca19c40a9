/*
 * Unit tests pin down what a freshly constructed TavoAudioProcessor reports to a host: its fixed
 * capability answers, a single unchangeable program, one stereo bus each way, the bypass
 * parameter, and the contents of its initial parameter state. Each test gets its own processor
 * from the Processor fixture, and layoutOf builds the bus layouts that the layout check is fed.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace tavo::test;

namespace
{
struct Processor : ::testing::Test
{
    // Declared before the processor so JUCE is initialised before the processor is built and shut
    // down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;
    TavoAudioProcessor processor;
};

// Builds a layout from the listed channel sets in order; an empty list gives a layout with no bus
// on that side.
juce::AudioProcessor::BusesLayout layoutOf (std::initializer_list<juce::AudioChannelSet> inputs,
                                            std::initializer_list<juce::AudioChannelSet> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.addArray (inputs);
    layout.outputBuses.addArray (outputs);
    return layout;
}
} // namespace

TEST_F (Processor, FixedAnswers)
{
    EXPECT_EQ (processor.getName(), "Tavo");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST_F (Processor, OneProgramWhateverHappens)
{
    // Both calls are expected to change nothing: program 5 does not exist and the single program
    // keeps its name.
    processor.setCurrentProgram (5);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // An index past the only program still answers "Default" rather than an empty name.
    EXPECT_EQ (processor.getProgramName (3), "Default");
}

TEST_F (Processor, StereoInputAndOutputBuses)
{
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    for (bool isInput : { true, false })
    {
        auto* bus = processor.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabled());
        EXPECT_TRUE (bus->isEnabledByDefault());
    }
}

TEST_F (Processor, AcceptsOnlyStereoInAndOut)
{
    using Set = juce::AudioChannelSet;
    // Only stereo in and stereo out is accepted; a missing bus, a disabled one or any other
    // channel count is refused.
    const struct { const char* name; juce::AudioProcessor::BusesLayout layout; bool accepted; } cases[] {
        { "stereo/stereo", layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono/mono", layoutOf ({ Set::mono() }, { Set::mono() }), false },
        { "stereo/mono", layoutOf ({ Set::stereo() }, { Set::mono() }), false },
        { "mono/stereo", layoutOf ({ Set::mono() }, { Set::stereo() }), false },
        { "no input bus", layoutOf ({}, { Set::stereo() }), false },
        { "no output bus", layoutOf ({ Set::stereo() }, {}), false },
        { "output disabled", layoutOf ({ Set::stereo() }, { Set::disabled() }), false },
        { "both disabled", layoutOf ({ Set::disabled() }, { Set::disabled() }), false },
        { "5.1/5.1", layoutOf ({ Set::create5point1() }, { Set::create5point1() }), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.accepted) << c.name;

    // The bus machinery refuses an unsupported change and keeps stereo.
    EXPECT_FALSE (processor.setBusesLayout (layoutOf ({ Set::mono() }, { Set::mono() })));
    // The refused change leaves both main buses at two channels.
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
}

TEST_F (Processor, BypassParameterIsTheTreesOwn)
{
    auto* bypass = processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, processor.apvts.getParameter ("bypass"));
    // The bypass parameter sits at index 26 of the processor's parameter list, so a host sees it
    // among the others.
    EXPECT_EQ (processor.getParameters().indexOf (bypass), 26);
}

TEST_F (Processor, FreshInstance)
{
    const auto state = processor.apvts.copyState();
    EXPECT_TRUE (state.hasType ("TavoState"));
    // The child count equals the PARAM count checked below, so every child of the initial state is
    // a PARAM.
    ASSERT_EQ (state.getNumChildren(), 29);

    int params = 0;
    for (const auto& child : state)
        if (child.hasType ("PARAM"))
            ++params;
    EXPECT_EQ (params, 29);

    const auto bypass = state.getChildWithProperty ("id", "bypass");
    ASSERT_TRUE (bypass.isValid());
    EXPECT_EQ ((float) bypass.getProperty ("value"), 0.0f);

    // A new instance starts with no undo or redo history and both analysers off.
    EXPECT_TRUE (processor.undoStack.empty());
    EXPECT_TRUE (processor.redoStack.empty());
    EXPECT_FALSE (processor.inputAnalyser.isEnabled());
    EXPECT_FALSE (processor.outputAnalyser.isEnabled());
}

TEST_F (Processor, EntryFunctionMakesAFreshProcessor)
{
    // The unique_ptr takes ownership of the raw pointer; the dynamic_cast confirms the entry
    // function builds this processor type.
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    auto* tavo = dynamic_cast<TavoAudioProcessor*> (made.get());
    ASSERT_NE (tavo, nullptr);
    EXPECT_EQ (tavo->getParameters().size(), 29);
}
