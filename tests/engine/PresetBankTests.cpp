/*
 * Exercises the processor's preset bank: slots are saved, renamed, loaded and selected by number,
 * and each test checks the bank XML, every parameter value, the current slot, the undo stack, the
 * dirty flag and how many posted messages settle() runs. makeBank builds a shared starting bank,
 * and parameterValues snapshots all parameters so a test can prove a call left them alone. Order
 * matters here: isDirty compares against a baseline that a load or save only sets once settle()
 * has run the capture it posted.
 */
#include "PresetTestSupport.h"

#include <functional>

using namespace tavo::test;

// Adds the bank helpers to ProcessorFixture, whose set, get, settle, bankXml and processor the
// tests rely on.
class PresetBank : public ProcessorFixture
{
protected:
    // A bank with slots 3 ("Bright") and 5, a changed parameter state and a
    // clean baseline from the last save.
    void makeBank()
    {
        // Slot 3 stores the treble tilt at 6; the later change to -3 and the msMode switch make
        // slot 5 differ from slot 3 in both, so load tests can tell them apart.
        set ("outTrebTiltGA", 6.0f);
        processor->saveCurrentToSlot (3);
        processor->renameSlot (3, "Bright");
        set ("outTrebTiltGA", -3.0f);
        set ("msMode", 1.0f);
        processor->saveCurrentToSlot (5);
        // Runs the capture posted by the last save, so each test starts with no pending messages
        // and with slot 5 as the clean baseline.
        settle();
    }

    // Values follow getParameters() order, so comparing two vectors checks every parameter in one
    // assertion.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;

        for (auto* parameter : processor->getParameters())
            values.push_back (parameter->getValue());

        return values;
    }
};

TEST_F (PresetBank, OutOfRangeNumbersChangeNothing)
{
    makeBank();
    // Changing mix after the baseline makes the state dirty, so the loop can also prove that
    // out-of-range calls never reset the baseline.
    set ("mix", 0.4f);
    ASSERT_TRUE (processor->isDirty());
    const auto bank = bankXml();
    const auto values = parameterValues();
    const auto current = processor->getCurrentSlot();

    // Covers a negative number, the first number past the top slot, a larger one and the most
    // negative int.
    for (int n : { -1, 128, 200, std::numeric_limits<int>::min() })
    {
        processor->loadSlot (n);
        processor->saveCurrentToSlot (n);
        processor->setCurrentSlot (n);
        processor->renameSlot (n, "x");

        EXPECT_FALSE (processor->isSlotUsed (n)) << n;
        EXPECT_EQ (processor->getSlotName (n), juce::String()) << n;
        EXPECT_EQ (bankXml(), bank) << n;
        EXPECT_EQ (parameterValues(), values) << n;
        EXPECT_EQ (processor->getCurrentSlot(), current) << n;
        EXPECT_TRUE (processor->undoStack.empty()) << n;
        // A settle() count of 0 means none of the four calls posted a message.
        EXPECT_EQ (settle(), 0) << n;
        EXPECT_TRUE (processor->isDirty()) << n << ": the baseline stays";
    }
}

TEST_F (PresetBank, SlotZeroIsTheVirtualInit)
{
    makeBank();
    const auto bank = bankXml();

    // Slot 0 reports used and named "Init" yet has no stored tree, and rename or save to it leaves
    // both the name and the bank XML unchanged.
    EXPECT_TRUE (processor->isSlotUsed (0));
    EXPECT_EQ (processor->getSlotName (0), "Init");
    EXPECT_FALSE (processor->getSlot (0).isValid());

    processor->renameSlot (0, "Mine");
    processor->saveCurrentToSlot (0);

    EXPECT_EQ (processor->getSlotName (0), "Init");
    EXPECT_EQ (bankXml(), bank);
    EXPECT_EQ (settle(), 0);
}

TEST_F (PresetBank, LoadingInitRestoresDefaultsKeepsBypassAndRecordsOnce)
{
    makeBank();
    set ("bypass", 1.0f);
    set ("outHpA", 300.0f);
    // Captured so the single undo record can be checked against the state before the load,
    // including bypass at 1 and outHpA at 300.
    const auto before = processor->apvts.copyState();

    processor->loadSlot (0);

    // Every parameter must be back at its default except bypass, which keeps the 1 set above.
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto expected = ranged->paramID == "bypass" ? 1.0f : ranged->getDefaultValue();
        EXPECT_FLOAT_EQ (ranged->getValue(), expected) << ranged->paramID;
    }

    EXPECT_EQ (processor->getCurrentSlot(), 0);
    // The whole load is one undo record, not one per changed parameter.
    ASSERT_EQ (processor->undoStack.size(), 1u);
    EXPECT_TRUE (processor->undoStack.back().state.isEquivalentTo (before));
    // The record remembers slot 5, the slot made current by makeBank's last save, so undo can
    // return to it.
    EXPECT_EQ (processor->undoStack.back().slot, 5);
    EXPECT_GE (settle(), 1);
}

TEST_F (PresetBank, LoadingAStoredSlotBringsItsValuesButNotBypass)
{
    makeBank();
    set ("bypass", 1.0f);

    // Slot 3 was saved before msMode was set, so it brings msMode 0; bypass stays at whatever the
    // instance held, 1 here and 0 for the second load.
    processor->loadSlot (3);
    EXPECT_FLOAT_EQ (get ("outTrebTiltGA"), 6.0f);
    EXPECT_FLOAT_EQ (get ("msMode"), 0.0f);
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
    EXPECT_EQ (processor->getCurrentSlot(), 3);

    set ("bypass", 0.0f);
    processor->loadSlot (5);
    EXPECT_FLOAT_EQ (get ("outTrebTiltGA"), -3.0f);
    EXPECT_FLOAT_EQ (get ("msMode"), 1.0f);
    EXPECT_FLOAT_EQ (get ("bypass"), 0.0f);
}

TEST_F (PresetBank, SavingNamesKeepsNamesAndAppendsLast)
{
    // A first save to an unnamed slot names it "Slot 12" and makes it current.
    processor->saveCurrentToSlot (12);
    EXPECT_EQ (processor->getSlotName (12), "Slot 12");
    EXPECT_EQ (processor->getCurrentSlot(), 12);

    processor->saveCurrentToSlot (7);
    processor->renameSlot (12, "  Warm  ");
    set ("mix", 0.5f);
    // Re-saving keeps the name exactly, spaces included, and moves the slot to the end of the
    // bank's children, so slot 7 becomes the first Slot element.
    processor->saveCurrentToSlot (12);

    EXPECT_EQ (processor->getSlotName (12), "  Warm  ");
    EXPECT_EQ (bankXml().find ("<Slot index=\"7\" name=\"Slot 7\">"), bankXml().find ("<Slot"))
        << "the re-saved slot moved to the end";
    // The saved state's first child holds each parameter as a PARAM with id and value text.
    EXPECT_EQ (processor->getSlot (12).getChild (0).getChildWithProperty ("id", "mix")["value"].toString(), "0.5");
    EXPECT_TRUE (processor->undoStack.empty()) << "saving records nothing";

    // Renaming to an empty string sticks; a later save does not put a default name back.
    processor->renameSlot (12, "");
    processor->saveCurrentToSlot (12);
    EXPECT_EQ (processor->getSlotName (12), "") << "an empty name is kept";
}

TEST_F (PresetBank, StoredSlotsLeaveBypassOut)
{
    set ("bypass", 1.0f);
    // Saving while bypassed stores a slot whose single TavoState child has 28 PARAM entries and no
    // bypass entry.
    processor->saveCurrentToSlot (1);

    const auto slot = processor->getSlot (1);
    EXPECT_EQ ((int) slot["index"], 1);
    ASSERT_EQ (slot.getNumChildren(), 1);
    EXPECT_TRUE (slot.getChild (0).hasType ("TavoState"));
    EXPECT_EQ (slot.getChild (0).getNumChildren(), 28);
    EXPECT_FALSE (slot.getChild (0).getChildWithProperty ("id", "bypass").isValid());
}

TEST_F (PresetBank, BypassNeverMakesTheStateModified)
{
    // isDirty stays false until a load, save or restore has set a baseline, whatever the
    // parameters do.
    EXPECT_FALSE (processor->isDirty()) << "no baseline before the first load, save or restore";
    set ("mix", 0.3f);
    EXPECT_FALSE (processor->isDirty());

    processor->loadSlot (0);
    EXPECT_FALSE (processor->isDirty()) << "false between a load and its capture";
    settle();

    // Bypass is left out of the comparison, so toggling it never dirties the state.
    set ("bypass", 1.0f);
    EXPECT_FALSE (processor->isDirty());
    set ("outMidQB", 3.0f);
    EXPECT_TRUE (processor->isDirty());
    // Putting outMidQB back to the value Init gave it makes the state clean again: the check
    // compares values, not the history of changes.
    set ("outMidQB", 0.7f);
    EXPECT_FALSE (processor->isDirty());

    set ("outDeltaB", 2.0f);
    processor->saveCurrentToSlot (2);
    // The save posts its capture, so the old Init baseline applies until settle() runs it.
    EXPECT_TRUE (processor->isDirty()) << "a save keeps the old baseline until its posted capture runs";
    settle();
    EXPECT_FALSE (processor->isDirty());
}

TEST_F (PresetBank, SelectingAnEmptySlotOnlySelects)
{
    makeBank();
    processor->loadSlot (3);
    settle();
    const auto values = parameterValues();
    const auto undoRecords = processor->undoStack.size();

    // Loading an unstored slot only selects it: parameters and undo stack stay, one message is
    // posted, and the baseline is dropped.
    processor->loadSlot (40);

    EXPECT_EQ (processor->getCurrentSlot(), 40);
    EXPECT_EQ (parameterValues(), values);
    EXPECT_EQ (processor->undoStack.size(), undoRecords);
    EXPECT_EQ (settle(), 1);

    set ("outLpA", 900.0f);
    EXPECT_FALSE (processor->isDirty()) << "no baseline until the next load, save or restore";

    // Saving to the selected slot gives it the default name and, once settled, a new baseline that
    // the later outLpA change departs from.
    processor->saveCurrentToSlot (processor->getCurrentSlot());
    EXPECT_EQ (processor->getSlotName (40), "Slot 40");
    settle();
    set ("outLpA", 1900.0f);
    EXPECT_TRUE (processor->isDirty());
}

TEST_F (PresetBank, SlotsWithoutAParameterStateAreOnlySelected)
{
    // The first child must be named exactly TavoState, case included, for a slot to count as a
    // parameter state.
    const struct { const char* what; const char* text; } cases[] = {
        { "foreign first child", R"(<Slot name="Other"><Foreign><PARAM id="mix" value="0.1"/></Foreign></Slot>)" },
        { "state type in other case", R"(<Slot name="Case"><tavostate><PARAM id="mix" value="0.1"/></tavostate></Slot>)" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (processor->pasteSlotFromText (8, c.text)) << c.what;
        settle();

        processor->loadSlot (8);

        EXPECT_EQ (processor->getCurrentSlot(), 8) << c.what;
        // mix keeps the value it had, since nothing in the pasted slot is applied.
        EXPECT_FLOAT_EQ (get ("mix"), 1.0f) << c.what;
        EXPECT_TRUE (processor->undoStack.empty()) << c.what;
        EXPECT_EQ (settle(), 1) << c.what;
    }
}

TEST_F (PresetBank, SetCurrentSlotSelectsWithoutLookingAtTheBank)
{
    // setCurrentSlot takes 40 though nothing is stored there, and 0, posting one message each
    // time.
    processor->setCurrentSlot (40);
    EXPECT_EQ (processor->getCurrentSlot(), 40);
    EXPECT_EQ (settle(), 1);

    processor->setCurrentSlot (0);
    EXPECT_EQ (processor->getCurrentSlot(), 0);
    EXPECT_EQ (settle(), 1);
}

TEST_F (PresetBank, DuplicateIndexesResolveToTheFirstInChildOrder)
{
    // The restored bank holds two slots numbered 9 and three entries whose index is spaced,
    // missing or not a number.
    restore (makeChunk (R"(<TavoState><PresetBank currentSlot="0">)"
                        R"(<Slot index="9" name="first"><TavoState><PARAM id="mix" value="0.2"/></TavoState></Slot>)"
                        R"(<Slot index="9" name="second"><TavoState><PARAM id="mix" value="0.8"/></TavoState></Slot>)"
                        R"(<Slot index=" 9" name="spaced"/><Slot name="no index"/><Slot index="nine"/>)"
                        R"(</PresetBank></TavoState>)"));

    // Lookup by number takes the first matching Slot child, so name, load and rename all use
    // "first".
    EXPECT_EQ (processor->getSlot (9)["name"].toString(), "first");
    EXPECT_EQ (processor->getSlotName (9), "first");
    processor->loadSlot (9);
    EXPECT_FLOAT_EQ (get ("mix"), 0.2f);

    processor->renameSlot (9, "renamed");
    // "second" is still in the XML after the rename, so only the first match was changed.
    EXPECT_NE (bankXml().find (R"(name="second")"), std::string::npos) << "only the first is touched";
    EXPECT_EQ (processor->getSlotName (9), "renamed");
}

TEST_F (PresetBank, RemoveParamsWithIdsTakesEveryExactMatch)
{
    // Ids differ from "bypass" by case or a trailing space, "bypass" appears twice, and a
    // non-PARAM child carries the same id.
    juce::ValueTree tree ("TavoState");

    for (auto* id : { "bypass", "mix", "Bypass", "bypass", "bypass " })
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        tree.appendChild (param, nullptr);
    }

    juce::ValueTree notAParam ("Other");
    notAParam.setProperty ("id", "bypass", nullptr);
    tree.appendChild (notAParam, nullptr);

    // Removes each PARAM child whose id equals a listed id exactly, both duplicates included;
    // other types are kept whatever their id.
    removeParamsWithIds (tree, { "bypass" });

    juce::StringArray left;
    // Building "type:id" strings in child order checks both what was kept and its order.
    for (const auto& child : tree)
        left.add (child.getType().toString() + ":" + child["id"].toString());

    EXPECT_EQ (left, juce::StringArray ({ "PARAM:mix", "PARAM:Bypass", "PARAM:bypass ", "Other:bypass" }));
}

// What JUCE's VST3 client hears: every change of the bank or of the current
// slot reaches the processor's listeners as a state change without a
// parameter change (the client then tells the host the project is modified).
TEST_F (PresetBank, BankAndSlotChangesReachTheHostAsStateChanges)
{
    // count tallies state changes without a parameter change; other tallies any other flag, which
    // must stay 0.
    struct StateChanges : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            count += details.nonParameterStateChanged ? 1 : 0;
            other += details.parameterInfoChanged || details.programChanged || details.latencyChanged ? 1 : 0;
        }
        int count = 0, other = 0;
    } stateChanges;

    processor->addListener (&stateChanges);
    makeBank();
    // makeBank's two saves and one rename each report one state change.
    EXPECT_EQ (stateChanges.count, 3) << "two saves and a rename";

    const juce::String slot = R"(<Slot name="Pasted"><TavoState><PARAM id="mix" value="0.5"/></TavoState></Slot>)";

    struct Step { const char* what; std::function<void()> run; int count; };
    // Steps run in order and build on each other: the undo reverses the Init load and returns to
    // the slot it recorded, the redo re-applies it, and rename acts on the slot just pasted.
    const Step steps[] = {
        { "load", [&] { processor->loadSlot (3); }, 1 },
        { "load Init", [&] { processor->loadSlot (0); }, 1 },
        { "select an empty slot", [&] { processor->setCurrentSlot (40); }, 1 },
        { "undo to another slot", [&] { processor->undo(); }, 1 },
        { "redo", [&] { processor->redo(); }, 1 },
        { "paste", [&] { processor->pasteSlotFromText (8, slot); }, 1 },
        { "rename", [&] { processor->renameSlot (8, "Eight"); }, 1 },
        { "undo within one slot", [&] { set ("mix", 0.3f); processor->saveCurrentToSlot (8); stateChanges.count = 0;
                                        // The count is reset after the save so only the gesture
                                        // and an undo that stays within slot 8 are counted, and
                                        // they report nothing.
                                        gesture ("mix", 0.6f); processor->undo(); }, 0 },
        { "out of range", [&] { processor->loadSlot (128); processor->saveCurrentToSlot (0); processor->renameSlot (0, "x"); }, 0 },
        { "refused paste", [&] { processor->pasteSlotFromText (9, "<Other/>"); }, 0 },
        { "copy", [&] { processor->copySlotAsText (8); }, 0 },
        { "host restore", [&] { restore (chunk()); }, 0 },
    };

    for (const auto& step : steps)
    {
        // Reset before each step so its count is its own.
        stateChanges.count = 0;
        step.run();
        EXPECT_EQ (stateChanges.count, step.count) << step.what;
    }

    // No step raised parameter-info, program or latency changes.
    EXPECT_EQ (stateChanges.other, 0);
    processor->removeListener (&stateChanges);
}
