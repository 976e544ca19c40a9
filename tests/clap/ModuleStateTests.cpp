// The state extension: the processor's own bytes, through streams that move a
// few bytes at a time, and no change at all for anything it cannot read.
#include "ModuleFixture.h"

#include "engine/StateLimits.h"

#include <StateChunkText.h>

namespace tavo::test::clap
{
namespace
{
// Sets the same values on the module instance and on a directly run processor.
void setBoth (Instance& instance, juce::AudioProcessor& direct, const std::vector<std::pair<int, double>>& values)
{
    const auto ids = instance.paramIds();

    for (const auto& [index, value] : values)
    {
        instance.setValue (ids[(size_t) index], value);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (direct.getParameters()[index]);
        p->setValueNotifyingHost (p->convertTo0to1 ((float) value));
    }
}

std::vector<uint8_t> envelope (uint32_t magic, int32_t length, const std::string& text)
{
    std::vector<uint8_t> bytes;

    for (const auto word : { magic, (uint32_t) length })
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back ((uint8_t) (word >> shift));

    bytes.insert (bytes.end(), text.begin(), text.end());
    bytes.push_back (0);
    return bytes;
}

std::vector<uint8_t> stateWithRoot (const juce::String& tag)
{
    juce::MemoryBlock block;
    juce::XmlElement root (tag);
    root.createNewChildElement ("PARAM")->setAttribute ("id", "mix");
    root.getChildElement (0)->setAttribute ("value", 0.125);
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return bytesOf (block);
}

const std::vector<std::pair<int, double>> someValues { { 0, 120.0 }, { 3, -4.5 }, { 7, 1.0 }, { 12, 1.0 },
                                                       { 17, 7.25 }, { 26, 1.0 }, { 27, 1.0 }, { 28, 0.3 } };
} // namespace

TEST_F (ModuleTest, SavesExactlyTheProcessorsOwnStateBytes)
{
    Instance instance (factory(), host);
    std::unique_ptr<juce::AudioProcessor> direct (createPluginFilter());

    juce::MemoryBlock fresh;
    direct->getStateInformation (fresh);
    EXPECT_EQ (instance.save (3), bytesOf (fresh));

    setBoth (instance, *direct, someValues);
    juce::MemoryBlock edited;
    direct->getStateInformation (edited);
    const auto saved = instance.save (3);
    EXPECT_EQ (saved, bytesOf (edited));

    // JUCE's envelope, and nothing after it: no private trailer.
    ASSERT_GT (saved.size(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (saved.data()), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (saved.data() + 4), (uint32_t) saved.size() - 9);
    EXPECT_EQ (saved.back(), 0);
    EXPECT_FALSE (juce::String::fromUTF8 ((const char*) saved.data() + 8).contains ("JUCEPrivateData"));
}

TEST_F (ModuleTest, StateLoadsInSmallChunksIntoAFreshInstance)
{
    std::vector<uint8_t> saved;
    std::vector<double> values;

    {
        Instance original (factory(), host);
        std::unique_ptr<juce::AudioProcessor> unused (createPluginFilter());
        setBoth (original, *unused, someValues);
        saved = original.save (1);
        values = original.values();
    }

    for (const std::size_t chunk : { (std::size_t) 1, (std::size_t) 5, (std::size_t) 4096 })
    {
        SCOPED_TRACE ("read chunk " + std::to_string (chunk));
        Instance restored (factory(), host);
        ASSERT_NE (restored.values(), values);

        const auto rescansBefore = host.rescans.load();
        ASSERT_TRUE (restored.load (saved, chunk));
        EXPECT_EQ (restored.values(), values);
        EXPECT_EQ (restored.save (2), saved);

        // The host re-reads the values rather than getting events for them.
        EXPECT_EQ (host.rescans.load(), rescansBefore + 1);
        EXPECT_EQ (host.lastRescanFlags.load(), (uint32_t) paramRescanValues);
        EXPECT_EQ (host.flushRequests.load(), 0);

        host.pump (40); // the processor's posted follow-up work runs
    }
}

TEST_F (ModuleTest, RefusesStateItCannotReadAndChangesNothing)
{
    Instance instance (factory(), host);
    std::unique_ptr<juce::AudioProcessor> unused (createPluginFilter());
    setBoth (instance, *unused, someValues);

    const auto good = instance.save();
    const auto valuesBefore = instance.values();
    const auto rescansBefore = host.rescans.load();

    auto badMagic = good;
    badMagic[0] ^= 0xff;

    auto topBitLength = good;
    topBitLength[7] |= 0x80;

    // Text that JUCE's own parser cannot survive: it recurses once per level,
    // and never returns from a processing instruction that text follows.
    auto withText = [] (const std::string& text) { return envelope (0x21324356u, (int32_t) text.size(), text); };
    std::string deep = "<TavoState>";
    for (int i = 0; i < 200000; ++i) deep += "<a>";


    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases {
        { "empty", {} },
        { "header only", { good.begin(), good.begin() + 8 } },
        { "wrong magic", badMagic },
        { "length zero", envelope (0x21324356u, 0, "<TavoState/>") },
        { "length with its top bit set", topBitLength },
        { "text that is not XML", envelope (0x21324356u, 12, "<TavoState a") },
        { "plain text", envelope (0x21324356u, 5, "hello") },
        { "another root", stateWithRoot ("PresetBank") },
        { "unknown root", stateWithRoot ("SomethingElse") },
        { "random bytes", { 0x13, 0x37, 0x00, 0xff, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42 } },
        { "deeply nested", withText (deep) },
        { "processing instruction inside", withText (R"(<TavoState><PARAM id="mix" value="0.1"/>x<?pi?>y</TavoState>)") },
        // As children of the bank these were once taken, and saved into
        // every project after this one.
        { "countless tiny elements", withText (sixteenMebibytesOf ("<a/>", true)) },
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (instance.load (bytes, 4096));
        EXPECT_EQ (instance.values(), valuesBefore);
        EXPECT_EQ (instance.save(), good);
    }

    // A stream that fails part way.
    ChunkedInput failing (good, 4);
    failing.fail = true;
    EXPECT_FALSE (instance.state->load (instance.plugin, failing.stream()));
    EXPECT_FALSE (instance.state->load (instance.plugin, nullptr));

    EXPECT_EQ (instance.values(), valuesBefore);
    EXPECT_EQ (instance.save(), good);
    EXPECT_EQ (host.rescans.load(), rescansBefore);

    // A root tag in another letter case is the processor's own state.
    const auto lowerCase = stateWithRoot ("tavostate");
    EXPECT_TRUE (instance.load (lowerCase));
    EXPECT_DOUBLE_EQ (instance.value (instance.paramIds()[28]), 0.125);
}

// Values the parameters cannot hold exactly and a current slot that names no
// slot: whatever the instance held before, it saves the same bytes, carrying
// what its parameters hold and the slot it reports; they load to themselves.
TEST_F (ModuleTest, AStateSavesTheSameBytesWhateverTheInstanceHeld)
{
    const auto chunk = bytesOf (makeChunk (valuesNoParameterHolds));
    const auto expected = expectedParameters();

    Instance fresh (factory(), host);
    Instance holding (factory(), host);
    const auto ids = holding.paramIds();
    for (size_t i = 0; i < ids.size(); ++i)
        holding.setValue (ids[i], expected[i].maxValue);

    ASSERT_TRUE (fresh.load (chunk));
    ASSERT_TRUE (holding.load (chunk));
    const auto saved = fresh.save();
    EXPECT_EQ (holding.save(), saved);
    EXPECT_EQ (holding.values(), fresh.values());

    const auto savedText = std::string (saved.begin() + 8, saved.end() - 1);
    for (const auto* part : savedAfterValuesNoParameterHolds)
        EXPECT_NE (savedText.find (part), std::string::npos) << part;

    Instance next (factory(), host);
    for (size_t i = 0; i < ids.size(); ++i)
        next.setValue (ids[i], expected[i].minValue);
    ASSERT_TRUE (next.load (saved));
    EXPECT_EQ (next.save(), saved);

    host.pump (40);
}

// A host stream is read only as far as the state reader could take: one with
// no end is refused at once, the instance as it was; one exactly at the
// limit loads.
TEST_F (ModuleTest, AStreamIsReadNoFurtherThanTheLargestChunkTheReaderTakes)
{
    constexpr auto largest = stateLimits::largestStateChunk;

    Instance original (factory(), host);
    std::unique_ptr<juce::AudioProcessor> unused (createPluginFilter());
    setBoth (original, *unused, someValues);
    const auto good = original.save();
    const auto goodValues = original.values();

    // The same state, its text padded after the root element to the most the
    // reader takes.
    auto atLimit = envelope (0x21324356u, (int32_t) (largest - stateLimits::chunkEnvelopeBytes),
                             std::string (good.begin() + 8, good.end() - 1)
                                 + std::string (largest - good.size(), ' '));
    ASSERT_EQ (atLimit.size(), largest);

    auto pastLimit = atLimit;
    pastLimit.push_back (' ');

    // Far past the limit the stream fails, so that a reader that does not stop
    // ends too.
    constexpr uint64_t fence = 4 * (uint64_t) largest;

    const struct { const char* what; std::vector<uint8_t> bytes; uint64_t spacesUntil; bool loads; } cases[] = {
        { "spaces without end", {}, fence, false },
        { "a good state, then spaces without end", good, fence, false },
        { "a good state padded to the limit", atLimit, 0, true },
        { "one byte more after it", pastLimit, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Instance instance (factory(), host);
        const auto before = instance.save();
        const auto rescansBefore = host.rescans.load();

        ChunkedInput in (c.bytes, 4096);
        in.spacesUntil = c.spacesUntil;
        EXPECT_EQ (instance.state->load (instance.plugin, in.stream()), c.loads);
        EXPECT_LE (in.position, largest + 4096) << "read on past the limit";

        if (c.loads)
        {
            EXPECT_EQ (instance.values(), goodValues);
            EXPECT_EQ (instance.save(), good);
        }
        else
        {
            EXPECT_EQ (instance.save(), before);
            EXPECT_EQ (host.rescans.load(), rescansBefore);
        }

        host.pump (40);
    }
}

TEST_F (ModuleTest, SaveReportsAFailingStream)
{
    Instance instance (factory(), host);
    ChunkedOutput out (16);
    out.fail = true;
    EXPECT_FALSE (instance.state->save (instance.plugin, out.stream()));
    EXPECT_FALSE (instance.state->save (instance.plugin, nullptr));
}
} // namespace tavo::test::clap
