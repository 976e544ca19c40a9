#pragma once

#include "engine/TavoAudioProcessor.h"

#include <MessagePump.h>
#include <StateChunkText.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tavo::test
{
// Counts the change messages that reach the message thread.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// A processor on a live message thread, with helpers for its parameters,
// its chunk and the change messages it sends.
class ProcessorFixture : public ::testing::Test
{
protected:
    void SetUp() override { processor->addChangeListener (&changes); }
    void TearDown() override
    {
        if (processor != nullptr)
            processor->removeChangeListener (&changes);
    }

    // Runs posted work (baseline captures, change messages); returns the
    // number of change messages delivered since the last call.
    int settle()
    {
        pumpMessages (15);
        const auto delivered = changes.count;
        changes.count = 0;
        return delivered;
    }

    void set (const char* id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float get (const char* id) const { return processor->apvts.getRawParameterValue (id)->load(); }

    // A gesture as an editor control makes it: begin, move, end.
    void gesture (const char* id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    static juce::MemoryBlock chunkOf (TavoAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock chunk() { return chunkOf (*processor); }

    static std::string chunkText (const juce::MemoryBlock& block)
    {
        return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    }

    void restore (const juce::MemoryBlock& block)
    {
        processor->setStateInformation (block.getData(), (int) block.getSize());
    }

    void restore (const std::string& xmlText)
    {
        processor->setStateInformation (xmlText.data(), (int) xmlText.size());
    }

    // The bank exactly as the chunk carries it.
    std::string bankXml()
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (chunk().getData(), (int) chunk().getSize());
        auto* bank = xml->getChildByName ("PresetBank");
        return bank->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<TavoAudioProcessor> processor = std::make_unique<TavoAudioProcessor>();
    ChangeCounter changes;
};

} // namespace tavo::test
