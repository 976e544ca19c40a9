/*
 * Tests the processor's undo and redo history, which is driven by parameter gestures. Each gesture
 * end pushes an UndoEntry, holding the parameter state from before the gesture and the current
 * slot, onto undoStack. Undo moves the live state into a redoStack entry and applies the popped
 * one, and redo does the reverse. A new record empties redoStack. A gesture made off the message
 * thread copies the state at once but records it only when posted messages run. A UserAction in
 * scope merges its gestures into one record.
 */
#include "PresetTestSupport.h"

#include <set>
#include <thread>

using namespace tavo::test;

class UndoHistory : public ProcessorFixture
{
protected:
    // Reads the "value" property of the entry's PARAM child with that id; a missing id yields an
    // invalid tree whose null value reads as 0.
    float recorded (const UndoEntry& entry, const char* id) const
    {
        return (float) entry.state.getChildWithProperty ("id", id)["value"];
    }
};

TEST_F (UndoHistory, MixDragUndoesAndRedoes)
{
    auto* mix = processor->apvts.getParameter ("mix");
    mix->beginChangeGesture();
    mix->setValueNotifyingHost (0.8f);
    mix->setValueNotifyingHost (0.3f);
    mix->endChangeGesture();

    ASSERT_EQ (processor->undoStack.size(), 1u);
    // Only the value before the drag (the default 1.0) is kept; the 0.8 and 0.3 steps in between
    // leave no record of their own.
    EXPECT_FLOAT_EQ (recorded (processor->undoStack.back(), "mix"), 1.0f);
    EXPECT_EQ (settle(), 1);

    processor->undo();
    EXPECT_FLOAT_EQ (get ("mix"), 1.0f);
    ASSERT_EQ (processor->redoStack.size(), 1u);
    // Undo stores the state it replaces, so the redo entry holds 0.3 and redo can bring it back.
    EXPECT_FLOAT_EQ (recorded (processor->redoStack.back(), "mix"), 0.3f);
    EXPECT_TRUE (processor->undoStack.empty());

    processor->redo();
    EXPECT_FLOAT_EQ (get ("mix"), 0.3f);
    EXPECT_EQ (processor->undoStack.size(), 1u);
    EXPECT_TRUE (processor->redoStack.empty());
    EXPECT_GE (settle(), 1);
}

TEST_F (UndoHistory, EveryGestureRecordsEvenWithoutAChange)
{
    gesture ("outMidGA", 2.0f);
    gesture ("outMidGA", 4.0f);
    processor->undo();
    ASSERT_EQ (processor->redoStack.size(), 1u);

    auto* gain = processor->apvts.getParameter ("outMidGA");
    // A gesture that moves nothing still records, and like any record it clears redoStack, leaving
    // the first gesture's record plus this one.
    gain->beginChangeGesture();
    gain->endChangeGesture();

    EXPECT_EQ (processor->undoStack.size(), 2u);
    EXPECT_TRUE (processor->redoStack.empty());

    const auto before = processor->apvts.copyState();
    processor->undo();
    EXPECT_TRUE (processor->apvts.copyState().isEquivalentTo (before)) << "undoing it changes nothing visible";
}

TEST_F (UndoHistory, FiftyRecordsAtMost)
{
    // The 51 gestures set values 21 to 71. The 50 limit drops the oldest record, the one holding
    // the default, so the front record holds 21, the value before the second gesture.
    for (int i = 1; i <= 51; ++i)
        gesture ("outHpA", 20.0f + (float) i);

    ASSERT_EQ (processor->undoStack.size(), 50u);
    EXPECT_FLOAT_EQ (recorded (processor->undoStack.front(), "outHpA"), 21.0f) << "the state before the first gesture is gone";

    while (! processor->undoStack.empty())
        processor->undo();

    EXPECT_FLOAT_EQ (get ("outHpA"), 21.0f);
    // Undoing all 50 records moves all of them to redoStack without losing any; redoing them all
    // ends at 71, the last value set.
    EXPECT_EQ (processor->redoStack.size(), 50u);

    // The two lists never hold more than 50 between them; redo does not trim.
    for (int i = 0; i < 50; ++i)
        processor->redo();

    EXPECT_EQ (processor->undoStack.size(), 50u);
    EXPECT_FLOAT_EQ (get ("outHpA"), 71.0f);
}

TEST_F (UndoHistory, NewGestureAfterUndoEmptiesRedo)
{
    gesture ("mix", 0.9f);
    gesture ("mix", 0.8f);
    gesture ("mix", 0.7f);
    processor->undo();
    processor->undo();
    ASSERT_EQ (processor->redoStack.size(), 2u);

    // Three records minus two undos leaves one; this gesture makes it two and discards both redo
    // entries.
    gesture ("msMode", 1.0f);

    EXPECT_TRUE (processor->redoStack.empty());
    EXPECT_EQ (processor->undoStack.size(), 2u);
}

TEST_F (UndoHistory, LoadsAreUndoneWithTheirSlotNumber)
{
    set ("outLpA", 8000.0f);
    processor->saveCurrentToSlot (3);
    set ("outLpA", 3000.0f);
    processor->saveCurrentToSlot (1);
    set ("outLpA", 5000.0f);
    ASSERT_EQ (processor->getCurrentSlot(), 1);

    // The load is recorded with slot 1, the slot current before it, so undo brings back both the
    // unsaved 5000 and slot 1, and redo brings back slot 3.
    processor->loadSlot (3);
    ASSERT_FLOAT_EQ (get ("outLpA"), 8000.0f);

    processor->undo();
    EXPECT_FLOAT_EQ (get ("outLpA"), 5000.0f);
    EXPECT_EQ (processor->getCurrentSlot(), 1);

    processor->redo();
    EXPECT_FLOAT_EQ (get ("outLpA"), 8000.0f);
    EXPECT_EQ (processor->getCurrentSlot(), 3);
}

TEST_F (UndoHistory, UndoAndRedoCarryBypass)
{
    gesture ("bypass", 1.0f);
    processor->undo();
    EXPECT_FLOAT_EQ (get ("bypass"), 0.0f);
    processor->redo();
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
}

TEST_F (UndoHistory, MidSideClickMakesTwoRecords)
{
    set ("mix", 0.6f);

    // The M/S button: a gesture on msMode, then one on mix.
    gesture ("msMode", 1.0f);
    gesture ("mix", 0.5f);
    ASSERT_EQ (processor->undoStack.size(), 2u);

    // The records come off newest first, so the first undo restores only mix and msMode stays 1.
    processor->undo();
    EXPECT_FLOAT_EQ (get ("mix"), 0.6f);
    EXPECT_FLOAT_EQ (get ("msMode"), 1.0f);

    processor->undo();
    EXPECT_FLOAT_EQ (get ("mix"), 0.6f);
    EXPECT_FLOAT_EQ (get ("msMode"), 0.0f);
}

// One action of the user's that moves several parameters, each in a gesture
// of its own, is one record: one undo takes all of it back. Actions nest and
// come one after the other; a gesture on another thread meanwhile is its own.
TEST_F (UndoHistory, TheGesturesOfOneUserActionMakeOneRecord)
{
    set ("outMidFA", 1000.0f);
    set ("outMidGA", 3.0f);
    const auto before = processor->apvts.copyState();

    {
        // The inner action and the three gestures in the outer action's scope make one record. The
        // gesture from the other thread is recorded when settle runs posted messages, so it comes
        // after the action's record.
        TavoAudioProcessor::UserAction action (processor.get());
        gesture ("outMidFA", 2000.0f);
        {
            TavoAudioProcessor::UserAction inner (processor.get());
            gesture ("outMidGA", -4.0f);
        }
        gesture ("outMidFB", 2000.0f);
        std::thread ([this] { gesture ("outLpQB", 3.0f); }).join();
    }
    settle();
    ASSERT_EQ (processor->undoStack.size(), 2u) << "the action's one record, and the other thread's";

    {
        TavoAudioProcessor::UserAction action (processor.get());
        gesture ("outMidGB", 6.0f);
    }
    gesture ("mix", 0.5f);
    EXPECT_EQ (processor->undoStack.size(), 4u) << "a second action, then a gesture outside any";

    // These three undos take back mix, then the second action, then the other thread's record.
    // outMidFA keeps 2000 until the fourth undo reaches the first action's record.
    processor->undo();
    processor->undo();
    processor->undo();
    EXPECT_FLOAT_EQ (get ("outMidFA"), 2000.0f) << "the other thread's record came after the action's";
    processor->undo();
    EXPECT_TRUE (processor->apvts.copyState().isEquivalentTo (before));

    // A null processor's action is no action.
    TavoAudioProcessor::UserAction none (nullptr);
    // With a null processor, the action groups nothing, so each gesture adds its own record to the
    // now empty undoStack.
    gesture ("outMidQA", 2.0f);
    gesture ("outMidQB", 2.0f);
    EXPECT_EQ (processor->undoStack.size(), 2u);
}

TEST_F (UndoHistory, EditsWithoutGesturesAndStateRestoresRecordNothing)
{
    // Plain sets, bank edits, slot changes, pastes and restores change state without a gesture, so
    // neither list grows.
    set ("outMidFA", 1000.0f);
    processor->saveCurrentToSlot (2);
    processor->renameSlot (2, "x");
    processor->setCurrentSlot (5);
    processor->pasteSlotFromText (6, R"(<Slot><TavoState/></Slot>)");
    restore (chunk());

    EXPECT_TRUE (processor->undoStack.empty());
    EXPECT_TRUE (processor->redoStack.empty());
}

TEST_F (UndoHistory, RefreshResendsEveryValueAndRecordsNothing)
{
    gesture ("mix", 0.4f);
    gesture ("mix", 0.2f);
    processor->undo();
    settle();

    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indexes.insert (index); ++calls; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> indexes;
        int calls = 0;
    } host;

    // Among the defaults are values on skewed ranges that land a float away
    // when sent back through their normalised form as they read.
    std::vector<float> before;
    // Each parameter's value is read before the refresh so that skewed values can be checked to
    // come back unchanged after the round trip.
    for (auto* parameter : processor->getParameters())
        before.push_back (get (dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID.toRawUTF8()));
    const auto chunkBefore = chunk();

    processor->addListener (&host);
    processor->refreshAllParameters();
    processor->removeListener (&host);

    // 29 calls over 29 distinct indexes means each parameter is sent exactly once.
    EXPECT_EQ (host.calls, 29);
    EXPECT_EQ (host.indexes.size(), 29u);
    EXPECT_EQ (processor->undoStack.size(), 1u);
    EXPECT_EQ (processor->redoStack.size(), 1u);

    for (int i = 0; i < 29; ++i)
        EXPECT_EQ (get (dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[i])->paramID.toRawUTF8()),
                   before[(size_t) i]) << i;
    EXPECT_EQ (chunk(), chunkBefore);

    EXPECT_EQ (settle(), 1);
}

TEST_F (UndoHistory, EmptyListsDoNothing)
{
    gesture ("mix", 0.4f);
    processor->undo();
    settle();

    // Undo on an empty undoStack leaves redoStack as it is, and the second redo below finds
    // nothing to apply.
    processor->undo();
    EXPECT_EQ (processor->redoStack.size(), 1u);
    EXPECT_EQ (settle(), 0);

    processor->redo();
    processor->redo();
    EXPECT_EQ (processor->undoStack.size(), 1u);
    EXPECT_EQ (settle(), 1);
}

TEST_F (UndoHistory, UndoLeavesTheBaselineAlone)
{
    processor->saveCurrentToSlot (1);
    settle();
    gesture ("outTrebTiltFB", 9000.0f);
    EXPECT_TRUE (processor->isDirty());

    processor->undo();
    // isDirty compares against the state saved to slot 1, so undoing back to it clears the flag
    // and redo sets it again.
    EXPECT_FALSE (processor->isDirty()) << "back at the saved state";
    processor->redo();
    EXPECT_TRUE (processor->isDirty());
}

// The gesture record is built from the live values and the state's last
// layout; it must equal what copyState gives, extras from a restore included.
TEST_F (UndoHistory, GestureRecordEqualsTheFullParameterState)
{
    // The chunk carries an attribute, an element and a PARAM with an id that matches no parameter.
    // The record must keep all of them, as copyState does.
    restore (makeChunk (R"(<TavoState custom="kept"><PARAM id="mix" value="0.25"/><Extra a="1"><B/></Extra>)"
                        R"(<PARAM id="unknown" value="3"/></TavoState>)"));
    set ("outMidGB", -7.5f);
    set ("outDeltaA", 2.0f);
    const auto expected = processor->apvts.copyState();

    gesture ("outMidGB", 3.0f);

    ASSERT_EQ (processor->undoStack.size(), 1u);
    EXPECT_TRUE (processor->undoStack.back().state.isEquivalentTo (expected))
        << processor->undoStack.back().state.toXmlString() << "\n" << expected.toXmlString();
}

TEST_F (UndoHistory, GestureOffTheMessageThreadCopiesAtOnceAndRecordsLater)
{
    set ("outLpQA", 2.0f);
    processor->setCurrentSlot (4);
    settle();

    std::thread automation ([this]
    {
        gesture ("outLpQA", 6.0f);
    });
    automation.join();

    // The other thread's gesture has copied its state but not yet recorded it; running posted
    // messages in settle adds the record.
    EXPECT_TRUE (processor->undoStack.empty()) << "recorded on the message thread";
    EXPECT_EQ (settle(), 1);

    ASSERT_EQ (processor->undoStack.size(), 1u);
    // The record holds 2.0, the value when the gesture began, and slot 4, the slot current then.
    EXPECT_FLOAT_EQ (recorded (processor->undoStack.back(), "outLpQA"), 2.0f);
    EXPECT_EQ (processor->undoStack.back().slot, 4);

    // Posted records find nothing once the processor is gone.
    std::thread ([this] { gesture ("mix", 0.5f); }).join();
    // The fixture's change listener is detached before the processor is destroyed. The posted
    // record then runs in settle with no processor to write to.
    processor->removeChangeListener (&changes);
    processor.reset();
    settle();
}
