#include "TavoAudioProcessor.h"

namespace
{
constexpr size_t maxUndoRecords = 50;
} // namespace

void TavoAudioProcessor::recordUndo (juce::ValueTree state)
{
    if (suppressUndo)
        return;

    undoStack.push_back ({ std::move (state), getCurrentSlot() });

    while (undoStack.size() > maxUndoRecords)
        undoStack.pop_front();

    redoStack.clear();
    sendChangeMessage();
}

void TavoAudioProcessor::pushUndoSnapshot()
{
    if (suppressUndo)
        return;

    recordUndo (apvts.copyState());
}

void TavoAudioProcessor::recordGestureStart()
{
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    // Within one action of the user's only its first gesture records.
    if (onMessageThread && userActionDepth > 0)
    {
        if (userActionRecorded)
            return;

        userActionRecorded = true;
    }

    // Runs under the parameter's listener lock: no apvts lock here (see the
    // lock order in the header).
    auto state = snapshotParameterState();

    if (onMessageThread)
        recordUndo (std::move (state));
    else
        postToMessageThread ([state] (TavoAudioProcessor& processor) { processor.recordUndo (state); });
}

void TavoAudioProcessor::stepHistory (std::deque<UndoEntry>& from, std::deque<UndoEntry>& to)
{
    if (from.empty())
        return;

    const auto slot = getCurrentSlot();
    to.push_back ({ apvts.copyState(), slot });
    auto entry = std::move (from.back());
    from.pop_back();

    replaceParameterState (entry.state);
    setCurrentSlotProperty (entry.slot);

    // The parameters reach the host by themselves; another slot does not.
    if (entry.slot != slot)
        bankChanged();
    else
        sendChangeMessage();
}

void TavoAudioProcessor::undo() { stepHistory (undoStack, redoStack); }
void TavoAudioProcessor::redo() { stepHistory (redoStack, undoStack); }

void TavoAudioProcessor::refreshAllParameters()
{
    suppressUndo = true;

    // Announced, not set: setting a skewed parameter to its own normalised
    // value can move it by a float, and then the state is no longer the same.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->sendValueChangedMessageToListeners (ranged->getValue());

    suppressUndo = false;
    sendChangeMessage();
}

TavoAudioProcessor::UserAction::UserAction (TavoAudioProcessor* p) noexcept : processor (p)
{
    if (processor != nullptr)
        ++processor->userActionDepth;
}

TavoAudioProcessor::UserAction::~UserAction()
{
    if (processor != nullptr && --processor->userActionDepth == 0)
        processor->userActionRecorded = false;
}

void TavoAudioProcessor::GestureListener::parameterValueChanged (int, float) {}

void TavoAudioProcessor::GestureListener::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting)
        owner.recordGestureStart();
}
