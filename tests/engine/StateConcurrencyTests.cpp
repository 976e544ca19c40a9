#include "PresetTestSupport.h"

#include <atomic>
#include <thread>

using namespace tavo::test;

namespace
{
// True when the chunk is well formed: one line of XML whose root holds the
// parameters and exactly one bank as its last child.
bool isWholeChunk (const juce::MemoryBlock& block)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    if (xml == nullptr || ! xml->hasTagName ("TavoState") || xml->getNumChildElements() == 0)
        return false;

    int banks = 0;

    for (auto* child : xml->getChildIterator())
        banks += child->hasTagName ("PresetBank") ? 1 : 0;

    return banks == 1 && xml->getChildElement (xml->getNumChildElements() - 1)->hasTagName ("PresetBank");
}

void gestureOn (TavoAudioProcessor& processor, const char* id, float normalised)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}
} // namespace

// The host saves and restores state on its own thread and automates with
// gestures on a third, while the editor works the bank on the message thread.
TEST (StateConcurrency, HostStateThreadAgainstBankOperations)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto processor = std::make_unique<TavoAudioProcessor>();

    for (int n = 1; n <= 20; ++n)
        processor->saveCurrentToSlot (n);

    juce::MemoryBlock other;
    processor->getStateInformation (other);

    std::atomic<bool> stop { false };
    std::atomic<int> badChunks { 0 }, hostRounds { 0 };

    std::thread host ([&]
    {
        juce::MemoryBlock block;

        while (! stop)
        {
            processor->getStateInformation (block);
            badChunks += isWholeChunk (block) ? 0 : 1;

            const auto& chunk = (hostRounds % 3 == 0) ? other : block;
            processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
            ++hostRounds;
        }
    });

    std::thread automation ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            gestureOn (*processor, "outMidGB", (float) (i % 10) / 10.0f);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    const auto end = juce::Time::getMillisecondCounter() + 2000;

    for (int round = 0; juce::Time::getMillisecondCounter() < end || hostRounds < 50; ++round)
    {
        const int n = 1 + round % 127;
        processor->saveCurrentToSlot (n);
        processor->renameSlot (n, "Round " + juce::String (round));
        processor->loadSlot ((round * 7) % 128);
        processor->isDirty();
        processor->getSlotName (n);
        processor->isSlotUsed (n + 1);
        gestureOn (*processor, "mix", (float) (round % 5) / 5.0f);
        processor->undo();
        processor->redo();
        processor->pasteSlotFromText (1 + (round * 13) % 127, processor->copySlotAsText (n));
        processor->setCurrentSlot (round % 128);
        pumpMessages (1);
    }

    stop = true;
    host.join();
    automation.join();
    pumpMessages (20);

    EXPECT_EQ (badChunks.load(), 0);

    // The end state is whole: another instance reads it back to the same bytes.
    juce::MemoryBlock last;
    processor->getStateInformation (last);
    TavoAudioProcessor second;
    second.setStateInformation (last.getData(), (int) last.getSize());
    juce::MemoryBlock again;
    second.getStateInformation (again);
    EXPECT_TRUE (again == last);

    // Posted work still pending when the processor goes does nothing.
    gestureOn (*processor, "mix", 0.5f);
    std::thread ([&] { gestureOn (*processor, "mix", 0.25f); }).join();
    processor->setStateInformation (last.getData(), (int) last.getSize());
    processor.reset();
    pumpMessages (20);
}
