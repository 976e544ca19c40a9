/*
 * Checks how the processor saves and restores its state chunk. A chunk is an 8-byte header (a
 * four-byte magic and a little-endian text length), then XML text with a trailing zero byte,
 * holding one PARAM per parameter and a PresetBank of named slots with the current slot. The
 * fixture helpers chunk(), chunkOf() and restore() write and read these blocks, makeChunk() wraps
 * text in the header, and settle() runs work the processor has posted, such as the baseline
 * capture that decides isDirty(). The tests pin exact bytes, round trips through a second
 * instance, where odd values and elements land, and that malformed chunks are refused with no
 * change at all.
 */
#include "PresetTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace tavo::test;

namespace
{
// What a fresh instance gives the host, byte for byte after the 8-byte header.
const std::string freshChunkText =
    R"(<?xml version="1.0" encoding="UTF-8"?> <TavoState schemaVersion="1">)"
    R"(<PARAM id="bypass" value="0.0"/><PARAM id="mix" value="1.0"/><PARAM id="msMode" value="0.0"/>)"
    R"(<PARAM id="outBassTiltFA" value="249.9998474121094"/><PARAM id="outBassTiltFB" value="249.9998474121094"/>)"
    R"(<PARAM id="outBassTiltGA" value="0.0"/><PARAM id="outBassTiltGB" value="0.0"/>)"
    R"(<PARAM id="outDeltaA" value="0.0"/><PARAM id="outDeltaB" value="0.0"/>)"
    R"(<PARAM id="outEqModeXA" value="0.0"/><PARAM id="outEqModeXB" value="0.0"/>)"
    R"(<PARAM id="outHpA" value="20.0"/><PARAM id="outHpB" value="20.0"/>)"
    R"(<PARAM id="outHpQA" value="0.7070000171661377"/><PARAM id="outHpQB" value="0.7070000171661377"/>)"
    R"(<PARAM id="outLpA" value="20000.0"/><PARAM id="outLpB" value="20000.0"/>)"
    R"(<PARAM id="outLpQA" value="0.7070000171661377"/><PARAM id="outLpQB" value="0.7070000171661377"/>)"
    R"(<PARAM id="outMidFA" value="632.4559936523438"/><PARAM id="outMidFB" value="632.4559936523438"/>)"
    R"(<PARAM id="outMidGA" value="0.0"/><PARAM id="outMidGB" value="0.0"/>)"
    R"(<PARAM id="outMidQA" value="0.699999988079071"/><PARAM id="outMidQB" value="0.699999988079071"/>)"
    R"(<PARAM id="outTrebTiltFA" value="4000.0"/><PARAM id="outTrebTiltFB" value="4000.0"/>)"
    R"(<PARAM id="outTrebTiltGA" value="0.0"/><PARAM id="outTrebTiltGB" value="0.0"/>)"
    R"(<PresetBank currentSlot="0"/></TavoState>)";

// Reads a 32-bit little-endian value at a byte offset, whatever the host's byte order.
juce::uint32 readUint32 (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
}

// Pastes the name in without escaping, so callers pass names with no markup characters.
std::string slotXml (int index, const std::string& name, const std::string& params)
{
    return "<Slot index=\"" + std::to_string (index) + "\" name=\"" + name + "\"><TavoState>" + params + "</TavoState></Slot>";
}

// Puts the XML declaration, a space and the root element around the given parameters and children;
// the root is TavoState unless a test passes another tag.
std::string stateXml (const std::string& params, const std::string& children = {}, const std::string& rootTag = "TavoState")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + ">" + params + children + "</" + rootTag + ">";
}
} // namespace

class StateChunk : public ProcessorFixture
{
protected:
    // Gives the processor a bank, a current slot and non-default parameters.
    void makeRichState()
    {
        // Slot 3 holds only outMidGA 4.5, and slot 1 also holds mix 0.25. outHpB and bypass change
        // after both saves, so they exist only in the live parameters. Current slot 7 names a slot
        // that was never saved.
        set ("outMidGA", 4.5f);
        saveCurrentTo (3);
        set ("mix", 0.25f);
        saveCurrentTo (1);
        // The name carries an ampersand, quotes and a less-than sign, so saving must escape them
        // and reading must bring them back.
        processor->renameSlot (1, "Lead & \"Pad\" <1>");
        set ("outHpB", 120.0f);
        set ("bypass", 1.0f);
        processor->setCurrentSlot (7);
        settle();
    }

    void saveCurrentTo (int n) { processor->saveCurrentToSlot (n); }
};

TEST_F (StateChunk, FreshInstanceWritesTheExactEnvelopeAndText)
{
    const auto block = chunk();

    EXPECT_EQ (readUint32 (block, 0), 0x21324356u);
    EXPECT_EQ (std::string (static_cast<const char*> (block.getData()), 4), "VC2!");
    // The length excludes the 8-byte header and the trailing zero byte, so a 100-byte block stores
    // 91.
    EXPECT_EQ (readUint32 (block, 4), block.getSize() - 9);
    EXPECT_EQ (block[block.getSize() - 1], 0);
    // The whole text is compared, so any change of element order, number formatting or attributes
    // fails here.
    EXPECT_EQ (chunkText (block), freshChunkText);
}

TEST_F (StateChunk, WritingChangesNeitherParametersNorBank)
{
    makeRichState();
    const auto before = chunk();
    const auto liveState = processor->apvts.copyState();

    EXPECT_TRUE (before == chunk());
    EXPECT_TRUE (liveState.isEquivalentTo (processor->apvts.copyState()));
    // Saving twice gives identical bytes, leaves the tree as it was and posts nothing for settle()
    // to run.
    EXPECT_EQ (settle(), 0);
}

TEST_F (StateChunk, SecondInstanceReadsParametersBankAndCurrentSlot)
{
    makeRichState();
    const auto saved = chunk();

    TavoAudioProcessor second;
    // setStateInformation returns nothing; restoreState on the same block reports whether the
    // block was accepted.
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (second.restoreState (saved.getData(), (int) saved.getSize())) << "taking it again";

    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Each parameter is compared as the exact float held in both instances.
        EXPECT_EQ (second.apvts.getRawParameterValue (ranged->paramID)->load(),
                   get (ranged->paramID.toRawUTF8()))
            << ranged->paramID;
    }

    EXPECT_EQ (second.getCurrentSlot(), 7);
    EXPECT_EQ (second.getSlotName (1), "Lead & \"Pad\" <1>");
    // Slot 3 was saved but never renamed, so it reads its default name.
    EXPECT_EQ (second.getSlotName (3), "Slot 3");
    EXPECT_FALSE (second.isSlotUsed (2));
    EXPECT_TRUE (second.getSlot (3).isEquivalentTo (processor->getSlot (3)));

    // Hosts and validators compare a save after a restore with what they gave.
    EXPECT_TRUE (chunkOf (second) == saved);
}

// On a skewed range about one position in three hundred gives a value that a
// fresh instance, reading it through the normalised range again, would hold a
// float away; it must still end at the saved value and save the same bytes.
TEST_F (StateChunk, ValuesComeBackExactlyInAFreshInstance)
{
    const char* const ids[] = { "outMidFA", "outHpB", "outLpA", "outBassTiltFB", "outTrebTiltFA" };

    for (auto* id : ids)
    {
        auto* parameter = processor->apvts.getParameter (id);
        auto readBack = [parameter] (float value)
        {
            // held is what a parameter keeps after one pass through its normalised range. Passing
            // held through the range again can land one float away on a skewed range.
            const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
            return parameter->convertFrom0to1 (parameter->convertTo0to1 (held));
        };

        bool found = false;

        // Steps the normalised value by 1/100000 until a setting shows that drift, then leaves the
        // parameter at that setting.
        for (int i = 1; i < 100000 && ! found; ++i)
        {
            parameter->setValueNotifyingHost ((float) i / 100000.0f);
            found = readBack (get (id)) != get (id);
        }

        ASSERT_TRUE (found) << id;
    }

    // Slot 2 now holds the drifting values, so the slot path is checked as well.
    processor->saveCurrentToSlot (2);
    const auto saved = chunk();

    TavoAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    for (auto* id : ids)
        EXPECT_EQ (second.apvts.getRawParameterValue (id)->load(), get (id)) << id;

    EXPECT_TRUE (chunkOf (second) == saved);

    // Loading the slot and undoing land on the same floats too.
    second.loadSlot (0);
    second.loadSlot (2);
    // Two undos step back over both slot loads to the restored values.
    second.undo();
    second.undo();

    for (auto* id : ids)
        EXPECT_EQ (second.apvts.getRawParameterValue (id)->load(), get (id)) << id;
}

// apvts takes a parameter's value from the last child carrying its id, of any
// type; a foreign element or a valueless PARAM after the real one decides it.
TEST_F (StateChunk, LastChildWithAnIdDecidesAndRestoresAreStable)
{
    struct Case { const char* params; float expectedMidFB; };
    const Case cases[] {
        { R"(<PARAM id="outMidFB" value="632.4559936523438"/><PARAdM id="outMidFB" value="586.4559936523438"/>)", 586.45599f },
        { R"(<PARAM id="outMidFB" value="586.4559936523438"/><PARAM id="outMidFB"/>)", 632.456f },
        { R"(<Other id="outMidFB" value="nan"/>)", 632.456f },
    };

    for (const auto& c : cases)
    {
        TavoAudioProcessor first;
        const auto given = makeChunk (stateXml (c.params, "<PresetBank/>"));
        first.setStateInformation (given.getData(), (int) given.getSize());
        // The first case takes the value of the foreign element that comes last. The other two
        // fall back to the default of about 632.456.
        EXPECT_NEAR (first.apvts.getRawParameterValue ("outMidFB")->load(), c.expectedMidFB, 0.001f) << c.params;

        const auto saved = chunkOf (first);
        TavoAudioProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        // Whatever the first instance made of odd input, its own save must restore to the same
        // bytes.
        EXPECT_TRUE (chunkOf (second) == saved) << c.params;
    }
}

TEST_F (StateChunk, RestoreReplacesTheBankKeepsUndoAndCapturesTheBaselineLater)
{
    makeRichState();
    const auto saved = chunk();

    processor->loadSlot (0);
    // Slot 9 is used only before the restore, so its absence afterwards shows the bank was
    // replaced, not merged.
    processor->saveCurrentToSlot (9);
    settle();
    set ("outLpA", 5000.0f);
    ASSERT_TRUE (processor->isDirty());
    // The restore must neither add nor drop undo records.
    const auto undoRecords = processor->undoStack.size();
    ASSERT_GT (undoRecords, 0u);

    restore (saved);

    EXPECT_FALSE (processor->isSlotUsed (9));
    EXPECT_TRUE (processor->isSlotUsed (3));
    EXPECT_EQ (processor->getCurrentSlot(), 7);
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
    EXPECT_EQ (processor->undoStack.size(), undoRecords);

    // Until the posted capture runs the old baseline still decides.
    EXPECT_TRUE (processor->isDirty());
    // The posted capture makes the restored state the baseline, so the instance reads as clean.
    EXPECT_EQ (settle(), 1);
    EXPECT_FALSE (processor->isDirty());

    // An undo after a restore brings back the state from before it.
    processor->undo();
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
    EXPECT_FLOAT_EQ (get ("outMidGA"), 4.5f);
}

TEST_F (StateChunk, ChunkWithoutBankRestoresParametersOnly)
{
    makeRichState();
    const auto bankBefore = bankXml();

    restore (makeChunk (stateXml (R"(<PARAM id="mix" value="0.5"/><PARAM id="bypass" value="0"/>)")));

    EXPECT_FLOAT_EQ (get ("mix"), 0.5f);
    EXPECT_FLOAT_EQ (get ("bypass"), 0.0f);
    EXPECT_FLOAT_EQ (get ("outHpB"), 20.0f) << "parameters the chunk leaves out go to their defaults";
    EXPECT_EQ (bankXml(), bankBefore);
    // A chunk without a bank leaves the bank and the current slot as they were.
    EXPECT_EQ (processor->getCurrentSlot(), 7);
    // The baseline is still captured after a parameters-only restore, so a later change marks the
    // instance dirty.
    EXPECT_EQ (settle(), 1);
    EXPECT_FALSE (processor->isDirty());
    set ("mix", 0.7f);
    EXPECT_TRUE (processor->isDirty());
}

// A number that names no slot (or is no plain number) reads as Init, as a
// missing one does; the bank with it is kept, and the slot the instance
// reports is what it saves, in this instance and in any other.
TEST_F (StateChunk, CurrentSlotOutsideTheSlotsReadsAsInit)
{
    // Only decimal digits without sign, space, decimal point or leading zero, from 0 to 127, name
    // a slot; every other text gives 0. 4294967338 is 2^32 + 42, so a conversion that wraps would
    // wrongly give 42.
    const struct { const char* currentSlot; int expected; } cases[] = {
        { nullptr, 0 }, { "0", 0 }, { "42", 42 }, { "127", 127 },
        { "128", 0 }, { "500", 0 }, { "-4", 0 }, { "2147483647", 0 }, { "-2147483648", 0 },
        { "4294967338", 0 }, // which JUCE's conversion to int reads as 42
        { "abc", 0 }, { "", 0 }, { " 7", 0 }, { "7.0", 0 }, { "+7", 0 }, { "0007", 0 },
    };

    for (const auto& c : cases)
    {
        const std::string attribute = c.currentSlot != nullptr ? " currentSlot=\"" + std::string (c.currentSlot) + "\"" : "";
        SCOPED_TRACE (attribute);

        // Each case starts from slot 3, so a kept old value would show.
        processor->setCurrentSlot (3);
        restore (makeChunk (stateXml ({}, "<PresetBank" + attribute + ">" + slotXml (2, "kept", {}) + "</PresetBank>")));

        EXPECT_EQ (processor->getCurrentSlot(), c.expected);
        EXPECT_EQ (processor->getSlotName (2), "kept");

        const auto saved = chunk();
        // The save writes the slot number as read, followed directly by the kept slot.
        EXPECT_NE (chunkText (saved).find ("<PresetBank currentSlot=\"" + std::to_string (c.expected) + "\"><Slot index=\"2\""),
                   std::string::npos);

        TavoAudioProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (second.getCurrentSlot(), c.expected);
        EXPECT_TRUE (chunkOf (second) == saved);
    }
}

// The bank keeps its slots and the current slot; anything else in it is
// never read, and would otherwise go into every project saved afterwards.
TEST_F (StateChunk, WhatTheBankHoldsBesideItsSlotsIsDropped)
{
    // The bank carries an extra attribute, a foreign element wrapping a Slot, and a lower-case
    // slot element. Only the two Slot children directly inside the bank are kept.
    restore (makeChunk (stateXml ({}, R"(<PresetBank note="carried" currentSlot="3">)" + slotXml (1, "one", {})
                                      + R"(<Foreign size="big"><Slot index="2" name="inside"/></Foreign>)"
                                      + slotXml (3, "three", {}) + "<slot index=\"4\" name=\"lower case\"/></PresetBank>")));

    EXPECT_EQ (processor->getCurrentSlot(), 3);
    EXPECT_EQ (processor->getSlotName (1), "one");
    EXPECT_FALSE (processor->isSlotUsed (2));
    EXPECT_FALSE (processor->isSlotUsed (4));
    // Slots saved without parameters are written with an empty TavoState child.
    EXPECT_EQ (bankXml(), R"(<PresetBank currentSlot="3"><Slot index="1" name="one"><TavoState/></Slot>)"
                          R"(<Slot index="3" name="three"><TavoState/></Slot></PresetBank>)");

    const auto saved = chunk();
    restore (saved);
    EXPECT_TRUE (chunk() == saved);
}

// What a parameter cannot hold exactly (out of range, between steps, a float
// no setting reaches, no value at all) is saved as what it holds, so a chunk
// saves the same bytes whatever the instance held before, and those bytes
// restore to themselves.
TEST_F (StateChunk, AChunkSavesTheSameBytesWhateverTheInstanceHeld)
{
    // For example, bypass 0.49, delta 1.5, EQ mode 3.0 and mix 7 must each be saved as the value
    // the parameter settles on, not as the text given.
    const struct { const char* what; juce::MemoryBlock chunk; } cases[] = {
        { "a fresh instance's chunk", [] { TavoAudioProcessor fresh; return chunkOf (fresh); }() },
        { "bypass between its steps", makeChunk (stateXml (R"(<PARAM id="bypass" value="0.49"/>)", "<PresetBank/>")) },
        { "bypass just on", makeChunk (stateXml (R"(<PARAM id="bypass" value="0.5"/>)", "<PresetBank/>")) },
        { "EQ mode past its range", makeChunk (stateXml (R"(<PARAM id="outEqModeXA" value="3.0"/>)", "<PresetBank/>")) },
        { "delta between steps", makeChunk (stateXml (R"(<PARAM id="outDeltaB" value="1.5"/>)", "<PresetBank/>")) },
        { "mix and gain out of range", makeChunk (stateXml (R"(<PARAM id="mix" value="7"/><PARAM id="outMidGA" value="-40"/>)", "<PresetBank/>")) },
        { "not a number", makeChunk (stateXml (R"(<PARAM id="outMidQA" value="abc"/><PARAM id="outLpA" value="inf"/>)", "<PresetBank/>")) },
        { "a float no setting reaches", makeChunk (stateXml (R"(<PARAM id="outBassTiltFA" value="249.9999542236328"/>)", "<PresetBank/>")) },
        { "no value", makeChunk (stateXml (R"(<PARAM id="outHpA"/><PARAM id="outBassTiltFB"/>)", "<PresetBank/>")) },
        { "a foreign element with an id", makeChunk (stateXml (R"(<Other id="msMode" value="0.7"/>)", "<PresetBank/>")) },
        { "without the bank", makeChunk (stateXml (R"(<PARAM id="bypass" value="0.2"/>)")) },
        { "several at once, and a slot number naming no slot", makeChunk (valuesNoParameterHolds) },
        { "a value with text after its number", makeChunk (stateXml (R"(<PARAM id="outMidFB" value="586.455)936523438"/>)", "<PresetBank/>")) },
        { "the same value twice, in other words", makeChunk (stateXml (R"(<PARAM id="mix" value="+0.25e0"/><PARAM id="mix" value=" 25E-2"/>)", "<PresetBank/>")) },
    };

    // Instances that hold the landing value already, and ones that do not.
    const auto holding = [] (float normalised)
    {
        // Sets every parameter to one normalised value, so the restore starts from held values
        // rather than defaults.
        auto p = std::make_unique<TavoAudioProcessor>();
        for (auto* parameter : p->getParameters())
            parameter->setValueNotifyingHost (normalised);
        return p;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<juce::MemoryBlock> saved;

        // Fresh (-1), holding values elsewhere, and holding the landing values
        // already, as after reading the chunk once before (2).
        for (const auto normalised : { -1.0f, 0.0f, 1.0f, 0.37f, 2.0f })
        {
            // -1 and 2 use a fresh instance. With 2 the chunk is restored twice, so the second
            // restore starts from the values it lands on.
            auto p = normalised < 0.0f || normalised > 1.0f ? std::make_unique<TavoAudioProcessor>() : holding (normalised);

            if (normalised > 1.0f)
            {
                ASSERT_TRUE (p->restoreState (c.chunk.getData(), (int) c.chunk.getSize()));
            }

            ASSERT_TRUE (p->restoreState (c.chunk.getData(), (int) c.chunk.getSize()));
            saved.push_back (chunkOf (*p));

            // The chunk carries what each parameter holds.
            const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.back().getData(), (int) saved.back().getSize());
            ASSERT_NE (xml, nullptr);

            for (auto* parameter : p->getParameters())
            {
                const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
                const juce::XmlElement* carrying = nullptr;
                // The last child carrying the parameter's id is checked, because that is the one a
                // restore would use.
                for (auto* child : xml->getChildIterator())
                    if (child->getStringAttribute ("id") == id)
                        carrying = child;

                // As the text of the number it holds, whatever text came in.
                ASSERT_NE (carrying, nullptr) << id;
                const auto held = p->apvts.getRawParameterValue (id)->load();
                EXPECT_EQ ((float) carrying->getDoubleAttribute ("value", -1.0e9), held) << id;
                // The value text must be exactly what juce::var makes of the held float, read as a
                // number and compared as a string.
                EXPECT_EQ (carrying->getStringAttribute ("value"), juce::var (held).toString()) << id;
            }

            // Every starting state must save bytes identical to the fresh instance's save.
            EXPECT_TRUE (saved.back() == saved.front()) << "held " << normalised << ":\n" << chunkText (saved.back())
                                                        << "\nfresh:\n" << chunkText (saved.front());
        }

        // A second round changes nothing, whatever the instance held.
        auto other = holding (0.61f);
        // An instance holding other values restores the first save and reproduces it byte for
        // byte.
        ASSERT_TRUE (other->restoreState (saved.front().getData(), (int) saved.front().getSize()));
        EXPECT_TRUE (chunkOf (*other) == saved.front());
    }
}

// Where each text lands is where JUCE's reading of it always took the
// parameter, clamped into its range; texts on which JUCE's reading was
// undefined land as their number would.
TEST_F (StateChunk, ValueTextsLandWhereTheyAlwaysDid)
{
    const std::string longInteger (400, '7');
    // A 400-digit integer is far beyond float range, and an exponent of 5000 nines is beyond any
    // exponent a float can hold.
    const std::string longExponent = "1e" + std::string (5000, '9');

    // Reading stops at the first character that cannot continue a number, and the result is
    // clamped into range. So "0x10" reads as 0, "1e" as 1, and "2E000…1" as 20, clamped to 12.
    // Delta 1.7 lands on 2. A NaN lands on the default: 0 for outMidGA, 1 for mix.
    const struct { const char* id; std::string text; float lands; } cases[] = {
        { "outMidFB", "586.455)936523438", 586.455f },
        { "outMidGA", "3.5", 3.5f },
        { "outMidGA", " \t 3.5dB", 3.5f },
        { "outMidGA", "+35e-1", 3.5f },
        { "outMidGA", "-.5", -0.5f },
        { "outMidGA", "5.", 5.0f },
        { "outMidGA", "-0", 0.0f },
        { "outMidGA", "0x10", 0.0f },
        { "outMidGA", "abc", 0.0f },
        { "outMidGA", "", 0.0f },
        { "outMidGA", "- 5", 0.0f },
        { "outMidGA", "1e", 1.0f },
        { "outMidGA", "1e+", 1.0f },
        { "outMidGA", "2E0000000000000000000001", 12.0f },
        { "outMidGA", "inf", 12.0f },
        { "outMidGA", "-Infinity", -12.0f },
        { "outMidGA", "1e309", 12.0f },
        { "outMidGA", "-1e-309", 0.0f },
        { "outMidGA", "1e-99999999999", 0.0f },
        { "outMidGA", "1e99999999999", 12.0f },
        { "outMidGA", "-1e99999999999", -12.0f },
        { "outMidGA", longExponent, 12.0f },
        { "outMidGA", "-" + longInteger, -12.0f },
        { "outMidGA", "nan", 0.0f },
        { "mix", "-nan", 1.0f },
        { "mix", "0.0000000000000000001", 0.0f },
        { "mix", "0.250000000000000000009", 0.25f },
        { "outDeltaA", "1.7", 2.0f },
        { "outHpA", "12345678901234567890123", 20000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " \"" + c.text.substr (0, 40) + "\"");
        restore (makeChunk (stateXml ("<PARAM id=\"" + std::string (c.id) + "\" value=\"" + c.text + "\"/>", "<PresetBank/>")));
        // EXPECT_EQ compares floats exactly, and -0 equals 0, so "-0" and "-1e-309" pass as 0.
        EXPECT_EQ (get (c.id), c.lands);
    }
}

TEST_F (StateChunk, SecondBankChildStaysInTheStateUntilTheNextSave)
{
    restore (makeChunk (stateXml ({}, "<PresetBank currentSlot=\"1\">" + slotXml (1, "first", {}) + "</PresetBank>"
                                      "<PresetBank currentSlot=\"2\">" + slotXml (2, "second", {}) + "</PresetBank>")));

    EXPECT_EQ (processor->getSlotName (1), "first");
    EXPECT_FALSE (processor->isSlotUsed (2));
    // The first PresetBank child now left in the tree is the second bank, so the bank that was
    // read is no longer there.
    EXPECT_EQ (processor->apvts.copyState().getChildWithName ("PresetBank").getChild (0)["name"].toString(), "second");

    const auto text = chunkText (chunk());
    // The save rebuilds one bank from the slots read and drops the second one.
    EXPECT_EQ (text.find ("second"), std::string::npos);
    const auto firstBank = text.find ("<PresetBank");
    EXPECT_NE (firstBank, std::string::npos);
    EXPECT_EQ (text.find ("<PresetBank", firstBank + 1), std::string::npos);
    EXPECT_NE (text.find (R"(<PresetBank currentSlot="1"><Slot index="1" name="first">)"), std::string::npos);
}

TEST_F (StateChunk, RootTagIgnoresLetterCaseAndExtrasSurvive)
{
    restore (makeChunk (stateXml (R"(<PARAM id="mix" value="0.25"/><Extra keep="yes"/>)", "<PresetBank/>", "tavostate")));

    EXPECT_FLOAT_EQ (get ("mix"), 0.25f);
    const auto text = chunkText (chunk());
    // The saved text keeps the root tag exactly as given, with the schema version attribute added.
    EXPECT_EQ (text.rfind (R"(<?xml version="1.0" encoding="UTF-8"?> <tavostate schemaVersion="1">)", 0), 0u);
    EXPECT_NE (text.find (R"(<Extra keep="yes"/>)"), std::string::npos);

    // Saved and restored again, the bytes stay the same.
    const auto saved = chunk();
    restore (saved);
    EXPECT_TRUE (chunk() == saved);
}

TEST_F (StateChunk, LengthBeyondTheDataIsCutToTheData)
{
    auto block = makeChunk (stateXml (R"(<PARAM id="mix" value="0.125"/>)"));
    static_cast<char*> (block.getData())[4] = 0x7f; // length 127 + n·256, far beyond
    static_cast<char*> (block.getData())[5] = 0x7f;

    // The length field claims more text than the block holds, yet the restore still reads what is
    // there.
    restore (block);
    EXPECT_FLOAT_EQ (get ("mix"), 0.125f);
}

TEST_F (StateChunk, NonFiniteAndOutOfRangeValuesLeaveParametersUsable)
{
    restore (makeChunk (stateXml (R"(<PARAM id="outHpA" value="nan"/><PARAM id="mix" value="-nan"/>)"
                                  R"(<PARAM id="outLpA" value="inf"/><PARAM id="outMidGA" value="-1e30"/>)"
                                  R"(<PARAM id="outDeltaA" value="NaN"/><PARAM id="outMidQA" value="abc"/>)")));

    // A NaN lands on each default (20 Hz, mix 1, delta 0), inf lands on the top of the range, and
    // out-of-range numbers are clamped.
    EXPECT_FLOAT_EQ (get ("outHpA"), 20.0f);
    EXPECT_FLOAT_EQ (get ("mix"), 1.0f);
    EXPECT_FLOAT_EQ (get ("outDeltaA"), 0.0f);
    EXPECT_FLOAT_EQ (get ("outLpA"), 20000.0f);

    for (auto* parameter : processor->getParameters())
    {
        // Every normalised value stays finite and within 0 to 1.
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (32);
        EXPECT_GE (parameter->getValue(), 0.0f);
        EXPECT_LE (parameter->getValue(), 1.0f);
    }
}

// Every bad chunk is ignored: same bytes out, no message, baseline untouched.
TEST_F (StateChunk, BadChunksChangeNothing)
{
    set ("outMidGA", 3.0f);
    processor->saveCurrentToSlot (4);
    settle();
    set ("mix", 0.5f);
    // With slot 4 saved and mix changed afterwards, a restore that took effect would show as
    // changed bytes, posted work or a clean state.
    ASSERT_TRUE (processor->isDirty());
    const auto before = chunk();

    const auto valid = makeChunk (stateXml (R"(<PARAM id="mix" value="0.1"/>)", "<PresetBank/>"));
    // Copies the valid chunk with its length field replaced, written little-endian whatever the
    // host's byte order.
    auto withLength = [&] (juce::uint32 length)
    {
        auto block = valid;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (block.getData()) + 4, &littleEndian, 4);
        return block;
    };
    auto bytes = [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); };

    std::string deep;
    // 200000 nested elements that are never closed.
    for (int i = 0; i < 200000; ++i) deep += "<a>";

    // More than any full bank holds: countless attributes on few elements.
    std::string attributes = "<PresetBank>";
    // 1100 elements with 256 attributes each make 281600 attributes.
    for (int element = 0; element < 1100; ++element)
    {
        attributes += "<a";
        for (int i = 0; i < 256; ++i) attributes += " x" + std::to_string (i) + "=\"\"";
        attributes += "/>";
    }

    struct Case { std::string what; juce::MemoryBlock block; };
    std::vector<Case> cases;

    // Every prefix of up to 8 bytes: nothing, part of the header, or the header alone.
    for (size_t size = 0; size <= 8; ++size)
        cases.push_back ({ "first " + std::to_string (size) + " bytes", juce::MemoryBlock (valid.getData(), size) });

    // The 200-level case must fail while the 100 levels in the next test are read; the 17 MiB case
    // must fail by its size alone.
    cases.insert (cases.end(), {
        { "wrong magic", [&] { auto b = valid; static_cast<char*> (b.getData())[0] = 'W'; return b; }() },
        { "length zero", withLength (0) },
        { "length top bit", withLength (0x80000000u | (juce::uint32) (valid.getSize() - 9)) },
        { "raw xml without envelope", bytes (stateXml (R"(<PARAM id="mix" value="0.1"/>)")) },
        { "not xml", makeChunk ("this is not xml") },
        { "unterminated", makeChunk (R"(<TavoState><PARAM id="mix" value="0.1"/>)") },
        { "root PresetBank", makeChunk (R"(<PresetBank currentSlot="3"/>)") },
        { "root of another name", makeChunk (R"(<TavoStateX><PARAM id="mix" value="0.1"/></TavoStateX>)") },
        { "invalid utf-8", makeChunk ("<TavoState><PARAM id=\"mix\" value=\"0.1\xff\"/></TavoState>") },
        { "truncated utf-8 at the end", makeChunk ("<TavoState><PARAM id=\"mix\" value=\"0.1\"/></TavoState>\xf0") },
        { "overlong utf-8", makeChunk ("<TavoState><PARAM id=\"mix\" value=\"\xc0\xaf\"/></TavoState>") },
        { "deeply nested", makeChunk ("<TavoState>" + deep) },
        { "nested past the limit", makeChunk ([] { std::string s = "<TavoState>"; for (int i = 0; i < 200; ++i) s += "<a>"; for (int i = 0; i < 200; ++i) s += "</a>"; return s + "</TavoState>"; }()) },
        { "doctype with entities", makeChunk (R"(<!DOCTYPE TavoState [<!ENTITY a "&a;&a;">]><TavoState><PARAM id="mix" value="&a;"/></TavoState>)") },
        { "processing instruction inside", makeChunk (R"(<TavoState><PARAM id="mix" value="0.1"/>x<?pi?>y</TavoState>)") },
        { "repeated attribute", makeChunk (R"(<TavoState><PARAM id="mix" value="0.1" value="0.9"/></TavoState>)") },
        { "unknown entity", makeChunk (R"(<TavoState><PARAM id="mix" value="&zero;"/></TavoState>)") },
        { "entity with markup", makeChunk (R"(<TavoState>&<PARAM id="mix" value="0.1"/>;</TavoState>)") },
        { "character reference to nothing", makeChunk (R"(<TavoState><PARAM id="mix" value="&#0;"/></TavoState>)") },
        { "too large", makeChunk ("<TavoState>" + std::string (17u << 20, ' ') + "</TavoState>") },
        { "countless tiny elements in the bank", makeChunk (sixteenMebibytesOf ("<a/>", true)) },
        { "countless tiny elements in the state", makeChunk (sixteenMebibytesOf ("<a/>", false)) },
        { "countless attributes in the bank", makeChunk (stateXml ({}, attributes + "</PresetBank>")) },
    });

    for (const auto& c : cases)
    {
        // restoreState must report failure; setStateInformation must then leave the saved bytes,
        // the posted work and the dirty flag as they were.
        EXPECT_FALSE (processor->restoreState (c.block.getData(), (int) c.block.getSize())) << c.what;
        processor->setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_TRUE (chunk() == before) << c.what;
        EXPECT_EQ (settle(), 0) << c.what;
        EXPECT_TRUE (processor->isDirty()) << c.what;
    }
}

TEST_F (StateChunk, ReasonableNestingAndXmlExtrasAreRead)
{
    std::string nested;
    // 100 nested levels, which the reader accepts.
    for (int i = 0; i < 100; ++i) nested += "<n>";
    for (int i = 0; i < 100; ++i) nested += "</n>";

    restore (makeChunk ("\xef\xbb\xbf" "<!-- saved by hand --><?pi x?>\n<TavoState note='it&apos;s &#x263A; &#9731;'>"
                        R"(<PARAM id="mix" value="0.375"/><![CDATA[ignored <text>]]>)" + nested + "</TavoState>"));

    EXPECT_FLOAT_EQ (get ("mix"), 1.0f) << "a byte-order mark is not XML text";

    restore (makeChunk ("<!-- saved by hand --><?pi x?>\n<TavoState note='it&apos;s &#x263A; &#9731;'><!-- a comment -->"
                        R"(<PARAM id="mix" value="0.375"/><![CDATA[ignored <text>]]>)" + nested + "</TavoState>"));

    // Comments, processing instructions before and inside the root, CDATA and 100 nested levels
    // are all read, and the mix value lands.
    EXPECT_FLOAT_EQ (get ("mix"), 0.375f);
    // Entity and character references in the root's attribute are decoded and kept in the tree.
    EXPECT_EQ (processor->apvts.copyState()["note"].toString(), juce::String (juce::CharPointer_UTF8 ("it's \xe2\x98\xba \xe2\x98\x83")));
}

TEST_F (StateChunk, ProcessorDeletedBeforeThePostedCaptureRuns)
{
    restore (chunk());
    processor->saveCurrentToSlot (2);
    processor->loadSlot (2);
    // The fixture's listener is detached so it is not left registered on a deleted processor.
    processor->removeChangeListener (&changes);
    processor.reset();

    settle(); // the posted captures find the processor gone
    // The test passes if settle() returns without touching the deleted processor.
    SUCCEED();
}
