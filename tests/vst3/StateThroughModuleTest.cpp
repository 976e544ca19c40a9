// The state chunk through the built Tavo.vst3, as a host keeps it in a
// project: JUCE's VST3 client appends its private-data trailer to the
// processor's chunk, and JUCE's host wraps that component state in its own
// "VST3PluginState" document. The processor has no bank interface here, so
// the bank arrives in a chunk built from the module's own.

#include "Vst3Host.h"

#include <StateChunkText.h>

#include <gtest/gtest.h>

using tavo::test::componentState;
using tavo::test::expectedTrailer;
using tavo::test::hostStateFor;
using tavo::test::makeChunk;
using tavo::test::savedAfterValuesNoParameterHolds;
using tavo::test::sixteenMebibytesOf;
using tavo::test::valuesNoParameterHolds;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}

juce::MemoryBlock slice (const juce::MemoryBlock& block, size_t start, size_t size)
{
    return juce::MemoryBlock (static_cast<const char*> (block.getData()) + start, size);
}

struct StateThroughModule : public ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = tavo::test::loadBuiltVst3 (sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // The processor's own chunk in a component state, after checking the trailer.
    static juce::MemoryBlock processorChunk (const juce::MemoryBlock& component)
    {
        const auto trailer = expectedTrailer();
        EXPECT_GT (component.getSize(), trailer.getSize());
        EXPECT_TRUE (slice (component, component.getSize() - trailer.getSize(), trailer.getSize()) == trailer);
        return slice (component, 0, component.getSize() - trailer.getSize());
    }

    // A chunk as the module writes one, with parameters moved and a bank of
    // two slots, built from a fresh instance's own chunk.
    static juce::MemoryBlock craftChunk (const juce::MemoryBlock& freshChunk)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (freshChunk.getData(), (int) freshChunk.getSize());

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            if (id == "mix")      param->setAttribute ("value", "0.25");
            if (id == "outMidGA") param->setAttribute ("value", "4.5");
            if (id == "msMode")   param->setAttribute ("value", "1.0");
            if (id == "bypass")   param->setAttribute ("value", "1.0");
        }

        xml->removeChildElement (xml->getChildByName ("PresetBank"), true);
        auto* bank = xml->createNewChildElement ("PresetBank");
        bank->setAttribute ("currentSlot", 3);

        for (auto [index, name, mix] : { std::tuple { 3, "Bright", "0.25" }, std::tuple { 1, "Slot 1", "0.75" } })
        {
            auto* slot = bank->createNewChildElement ("Slot");
            slot->setAttribute ("index", index);
            slot->setAttribute ("name", name);
            auto* state = slot->createNewChildElement ("TavoState");
            auto* param = state->createNewChildElement ("PARAM");
            param->setAttribute ("id", "mix");
            param->setAttribute ("value", mix);
        }

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        return chunk;
    }
};
} // namespace

TEST_F (StateThroughModule, FreshStateIsTheChunkAndTheTrailer)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto chunk = processorChunk (componentState (hostStateOf (*plugin)));
    const auto text = std::string (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9);

    EXPECT_EQ (juce::ByteOrder::littleEndianInt (chunk.getData()), 0x21324356u);
    EXPECT_EQ (text.rfind (R"(<?xml version="1.0" encoding="UTF-8"?> <TavoState schemaVersion="1"><PARAM id=)", 0), 0u);
    EXPECT_NE (text.find (R"(<PresetBank currentSlot="0"/></TavoState>)"), std::string::npos);
}

TEST_F (StateThroughModule, BankAndParametersTravelToASecondInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    const auto crafted = craftChunk (processorChunk (componentState (hostStateOf (*first))));

    const auto hostState = hostStateFor (crafted + expectedTrailer());
    first->setStateInformation (hostState.getData(), (int) hostState.getSize());
    const auto saved = hostStateOf (*first);

    // A save after the restore gives the module's bytes back unchanged.
    EXPECT_TRUE (processorChunk (componentState (saved)) == crafted);

    auto* mix = first->getParameters()[28];
    ASSERT_EQ (mix->getName (16), "Mix");
    EXPECT_FLOAT_EQ (mix->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (first->getParameters()[26]->getValue(), 1.0f) << "bypass comes with the project";
    EXPECT_FLOAT_EQ (first->getParameters()[27]->getValue(), 1.0f);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto savedAgain = componentState (hostStateOf (*second));
    EXPECT_TRUE (savedAgain == componentState (saved));

    ASSERT_EQ (second->getParameters().size(), first->getParameters().size());
    for (int i = 0; i < first->getParameters().size(); ++i)
        EXPECT_FLOAT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue()) << i;

    const auto chunk = processorChunk (savedAgain);
    const auto text = std::string (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9);
    EXPECT_NE (text.find (R"(<PresetBank currentSlot="3"><Slot index="3" name="Bright"><TavoState><PARAM id="mix" value="0.25"/></TavoState></Slot>)"
                          R"(<Slot index="1" name="Slot 1"><TavoState><PARAM id="mix" value="0.75"/></TavoState></Slot></PresetBank></TavoState>)"),
               std::string::npos);
}

TEST_F (StateThroughModule, ChunkWithoutTrailerIsReadToo)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto crafted = craftChunk (processorChunk (componentState (hostStateOf (*plugin))));

    const auto hostState = hostStateFor (crafted);
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_TRUE (componentState (hostStateOf (*plugin)) == crafted + expectedTrailer());
}

TEST_F (StateThroughModule, MalformedComponentStateChangesNothing)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto before = componentState (hostStateOf (*plugin));
    const auto chunk = processorChunk (before);

    auto wrongMagic = chunk;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto cut = slice (chunk, 0, chunk.getSize() / 2) + expectedTrailer();

    for (const auto& component : { wrongMagic + expectedTrailer(), cut, expectedTrailer(), juce::MemoryBlock ("junk", 4) })
    {
        const auto hostState = hostStateFor (component);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_TRUE (componentState (hostStateOf (*plugin)) == before);
    }
}

// Values the parameters cannot hold exactly and a current slot that names no
// slot: an instance that held other values saves the same component state as
// a fresh one, with what its parameters hold and the slot it reports, and
// that state loads to itself.
TEST_F (StateThroughModule, AStateSavesTheSameBytesWhateverTheInstanceHeld)
{
    const auto hostState = hostStateFor (makeChunk (valuesNoParameterHolds) + expectedTrailer());

    auto fresh = load();
    auto holding = load();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (holding, nullptr);

    for (auto* parameter : holding->getParameters())
        parameter->setValueNotifyingHost (1.0f);

    fresh->setStateInformation (hostState.getData(), (int) hostState.getSize());
    holding->setStateInformation (hostState.getData(), (int) hostState.getSize());

    const auto saved = componentState (hostStateOf (*fresh));
    EXPECT_TRUE (componentState (hostStateOf (*holding)) == saved);

    const auto savedChunk = processorChunk (saved);
    const auto savedText = std::string (static_cast<const char*> (savedChunk.getData()) + 8, savedChunk.getSize() - 9);
    for (const auto* part : savedAfterValuesNoParameterHolds)
        EXPECT_NE (savedText.find (part), std::string::npos) << part;

    auto next = load();
    ASSERT_NE (next, nullptr);
    for (auto* parameter : next->getParameters())
        parameter->setValueNotifyingHost (0.3f);

    const auto again = hostStateFor (saved);
    next->setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_TRUE (componentState (hostStateOf (*next)) == saved);
}

// Inside the size limit, more elements than any full bank holds: refused
// (as children of the bank they were once taken, and saved into every
// project after this one), and the state stays as it was.
TEST_F (StateThroughModule, AStateOfCountlessTinyElementsChangesNothing)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[28]->setValueNotifyingHost (0.25f);
    const auto before = componentState (hostStateOf (*plugin));

    const auto hostState = hostStateFor (makeChunk (sixteenMebibytesOf ("<a/>", true)) + expectedTrailer());
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    EXPECT_TRUE (componentState (hostStateOf (*plugin)) == before);
}
