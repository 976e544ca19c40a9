#include "ExactParameterValue.h"
#include "StateTrees.h"
#include "TavoAudioProcessor.h"

#include <cmath>
#include <map>

using namespace stateTrees;

namespace
{
constexpr size_t maxUndoRecords = 50;
} // namespace

void TavoAudioProcessor::replaceParameterState (const juce::ValueTree& newState)
{
    ++stateReplacements;
    const juce::ScopeGuard replaced { [this] { --stateReplacements; } };

    // apvts connects every child that carries an "id", whatever its type, and
    // the last child with a given id wins; everything below follows that rule.

    // JUCE reads "nan" as a NaN value and would hand it to the parameter (and
    // the host and the filters); such a value counts as missing, which gives
    // the parameter its default, as apvts does for a PARAM without a value.
    for (auto child : newState)
        if (const auto* value = child.getPropertyPointer (valueId); value != nullptr && std::isnan ((float) *value))
            child.removeProperty (valueId, nullptr);

    // apvts hands each parameter its value through the normalised range; on a
    // skewed range that round trip can land a float away (one frequency in
    // about three hundred), so a fresh instance would hold, and save, a
    // neighbour of the saved value. Where a normalised value a few floats away
    // gives the saved value exactly, the parameter gets that one instead.
    std::map<juce::String, float> wanted;

    for (const auto& child : newState)
    {
        if (! child.hasProperty (idId))
            continue;

        const auto id = child.getProperty (idId).toString();

        if (const auto* value = child.getPropertyPointer (valueId))
            wanted[id] = (float) *value;
        else
            wanted.erase (id);
    }

    apvts.replaceState (newState);

    for (const auto& [id, target] : wanted)
        if (auto* parameter = apvts.getParameter (id); parameter != nullptr && std::isfinite (target)
                                                       && apvts.getRawParameterValue (id)->load() != target)
            if (const auto exact = normalisedValueLandingOn (*parameter, target))
                parameter->setValueNotifyingHost (*exact);

    // Taken after the replacement so that it includes the children apvts adds
    // for parameters the new tree did not mention.
    auto shape = apvts.copyState();
    const juce::ScopedLock sl (bankLock);
    stateShape = shape;
}

juce::ValueTree TavoAudioProcessor::snapshotParameterState() const
{
    juce::ValueTree snapshot;

    {
        const juce::ScopedLock sl (bankLock);
        snapshot = (stateShape.isValid() ? stateShape : initState).createCopy();
    }

    // What copyState's flush would write: the live value wherever it differs,
    // into the child apvts connected (the last one carrying the id).
    juce::StringArray connected;

    for (int i = snapshot.getNumChildren(); --i >= 0;)
    {
        auto child = snapshot.getChild (i);
        const auto id = child.getProperty (idId).toString();
        const auto* parameter = apvts.getParameter (id);

        if (parameter == nullptr || connected.contains (id))
            continue;

        connected.add (id);

        // A PARAM without a value stands for the default; the flush only fills
        // it in once the parameter has moved.
        const float live = apvts.getRawParameterValue (id)->load();
        const auto* stored = child.getPropertyPointer (valueId);
        const float reference = stored != nullptr ? (float) *stored
                                                  : parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (reference != live)
            child.setProperty (valueId, live, nullptr);
    }

    return snapshot;
}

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
    // Runs under the parameter's listener lock: no apvts lock here (see the
    // lock order in the header).
    auto state = snapshotParameterState();

    if (juce::MessageManager::existsAndIsCurrentThread())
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

void TavoAudioProcessor::GestureListener::parameterValueChanged (int, float) {}

void TavoAudioProcessor::GestureListener::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting)
        owner.recordGestureStart();
}
