/*
 * Keeps the preset bank: a tree of Slot children, each with a number, a name and one
 * parameter-state child, plus the current slot number as a property of the bank. Every read or
 * write of the bank takes bankLock, and findSlot expects its caller to hold it. Loading replaces
 * the parameter state but keeps bypass; saving stores the live state without bypass; both then
 * post a capture of the clean baseline that isDirty compares against. Each change ends in
 * bankChanged, which tells listeners and the host; posted work runs on the message thread only
 * while the processor is still alive.
 */
#include "ParameterFacts.h"
#include "StateLimits.h"
#include "StateTrees.h"
#include "TavoAudioProcessor.h"

#include <optional>

using namespace stateTrees;

namespace
{
// The parameter state as the bank and the clean baseline hold it: without "bypass".
juce::ValueTree copyStateWithoutBypass (juce::AudioProcessorValueTreeState& apvts)
{
    auto state = apvts.copyState();
    removeParamsWithIds (state, { parameterIds::bypass });
    return state;
}
} // namespace

void removeParamsWithIds (juce::ValueTree tree, const juce::StringArray& ids)
{
    // Walks from the last child down so that removing child i leaves the indices still to visit
    // unchanged; only PARAM children are removed, and ids are matched case-sensitively.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if (child.hasType (paramType) && ids.contains (child.getProperty (idId).toString(), false))
            tree.removeChild (i, nullptr);
    }
}

// Returns the first Slot child whose index equals n, or an invalid tree when none matches; a child
// without an index reads as -1 and so never matches. Callers hold bankLock.
juce::ValueTree TavoAudioProcessor::findSlot (int n) const
{
    for (const auto& child : presetBank)
        if (child.hasType (slotType) && (int) child.getProperty (indexId, -1) == n)
            return child;

    return {};
}

SlotGetter TavoAudioProcessor::slotGetter() const
{
    // The getter captures this, so it must not outlive the processor; it locks bankLock itself,
    // which a caller already holding that CriticalSection may re-enter.
    return [this] (int n) { return getSlot (n); };
}

void TavoAudioProcessor::setCurrentSlotProperty (int n)
{
    const juce::ScopedLock sl (bankLock);
    presetBank.setProperty (currentSlotId, n, nullptr);
}

int TavoAudioProcessor::getCurrentSlot() const
{
    const juce::ScopedLock sl (bankLock);
    // A bank without the property reads as slot 0, Init.
    return (int) presetBank.getProperty (currentSlotId, 0);
}

void TavoAudioProcessor::setCurrentSlot (int n)
{
    // Accepts 0 to 127; any other number is ignored and nobody is notified.
    if (! isSlotNumber (n))
        return;

    setCurrentSlotProperty (n);
    bankChanged();
}

bool TavoAudioProcessor::isSlotUsed (int n) const
{
    // Init is always available as slot 0, though it is never stored in the bank.
    if (n == 0)
        return true;

    return isStoredSlotNumber (n) && getSlot (n).isValid();
}

juce::String TavoAudioProcessor::getSlotName (int n) const
{
    if (n == 0)
        return "Init";

    if (! isStoredSlotNumber (n))
        return {};

    const juce::ScopedLock sl (bankLock);
    // A slot that is missing or has no name yields an empty string.
    return findSlot (n).getProperty (nameId).toString();
}

void TavoAudioProcessor::renameSlot (int n, const juce::String& name)
{
    if (! isStoredSlotNumber (n))
        return;

    {
        const juce::ScopedLock sl (bankLock);
        auto slot = findSlot (n);

        if (! slot.isValid())
            return;

        // A name is kept as one the state chunk can carry, and within what a
        // slot and the bank may hold (else the slot keeps its name).
        const auto* oldName = slot.getPropertyPointer (nameId);
        // The optional tells a missing name apart from an empty one, so a refused rename can put
        // back exactly what was there.
        const auto previous = oldName != nullptr ? std::optional<juce::var> (*oldName) : std::nullopt;
        slot.setProperty (nameId, withXmlCharactersOnly (name), nullptr);

        // Both limits are measured with the new name in place; on failure the old name is restored
        // and no change is announced.
        if (! stateLimits::slotFits (slot) || ! stateLimits::bankFits (presetBank))
        {
            if (previous.has_value())
                slot.setProperty (nameId, *previous, nullptr);
            else
                slot.removeProperty (nameId, nullptr);

            return;
        }
    }

    // Announced outside the lock, only after the rename has held.
    bankChanged();
}

juce::ValueTree TavoAudioProcessor::getSlot (int n) const
{
    const juce::ScopedLock sl (bankLock);
    // Returns the bank's own child, not a copy, so edits to it change the bank.
    return findSlot (n);
}

void TavoAudioProcessor::loadSlot (int n)
{
    if (! isSlotNumber (n))
        return;

    // With the baseline cleared, isDirty reports false until the capture posted below runs.
    cleanBaseline = {};

    const auto* bypassValue = apvts.getRawParameterValue (parameterIds::bypass);
    // Bypass is read before the state is replaced and set back afterwards, so loading a preset
    // leaves bypass as it was; without the parameter, 0 is used.
    const float bypass = bypassValue != nullptr ? bypassValue->load() : 0.0f;

    juce::ValueTree newState;

    if (n == 0)
    {
        newState = initState.createCopy();
    }
    else
    {
        const juce::ScopedLock sl (bankLock);
        const auto content = findSlot (n).getChild (0);
        // The stored content must have the live state's root type, taken from stateShape when
        // valid and otherwise from initState; anything else counts as no content.
        const auto liveType = stateShape.isValid() ? stateShape.getType() : initState.getType();

        if (content.isValid() && content.hasType (liveType))
            newState = content.createCopy();
    }

    if (! newState.isValid())
    {
        // Not stored, or stored without a parameter state: only selected.
        setCurrentSlotProperty (n);
        bankChanged();
        return;
    }

    // The snapshot is pushed before replacing, so undo returns to the state that was live before
    // loading.
    pushUndoSnapshot();
    replaceParameterState (newState);

    if (auto* bypassParameter = apvts.getParameter (parameterIds::bypass))
        bypassParameter->setValueNotifyingHost (bypass);

    // The baseline is captured later on the message thread, after the new state and bypass are in
    // place.
    postCleanBaselineCapture();
    setCurrentSlotProperty (n);
    bankChanged();
}

void TavoAudioProcessor::saveCurrentToSlot (int n)
{
    if (! isStoredSlotNumber (n))
        return;

    auto state = copyStateWithoutBypass (apvts);

    // Kept as the text that every state save writes, as a restored bank holds
    // it: formatting 3500 numbers would otherwise dominate each save.
    for (auto param : state)
        if (const auto* value = param.getPropertyPointer (valueId); value != nullptr && value->isDouble())
            param.setProperty (valueId, value->toString(), nullptr);

    {
        const juce::ScopedLock sl (bankLock);
        auto old = findSlot (n);

        // Overwriting keeps the slot's existing name; a fresh slot gets the default, e.g. "Slot 5"
        // for n = 5.
        const auto name = old.isValid() ? old.getProperty (nameId).toString() : defaultSlotName (n);

        // A new Slot tree replaces the old one instead of editing it, so a refused store leaves
        // the old slot untouched.
        juce::ValueTree slot (slotType);
        slot.setProperty (indexId, n, nullptr);
        slot.setProperty (nameId, name, nullptr);
        slot.appendChild (state, nullptr);

        // A parameter state at the limit of a slot, or a bank at its own, is not stored.
        if (! stateLimits::storeSlot (presetBank, old, slot))
            return;

        // Set directly while the lock is held; the slot becomes current only when it was actually
        // stored.
        presetBank.setProperty (currentSlotId, n, nullptr);
    }

    postCleanBaselineCapture();
    bankChanged();
}

bool TavoAudioProcessor::isDirty()
{
    if (! cleanBaseline.isValid())
        return false;

    // Bypass is left out of both sides, so toggling it never makes the state dirty.
    return ! copyStateWithoutBypass (apvts).isEquivalentTo (cleanBaseline);
}

void TavoAudioProcessor::captureCleanBaseline()
{
    cleanBaseline = copyStateWithoutBypass (apvts);
}

void TavoAudioProcessor::bankChanged()
{
    sendChangeMessage();
    // Flags a non-parameter state change so the host learns that the saved state differs.
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void TavoAudioProcessor::postCleanBaselineCapture()
{
    postToMessageThread ([] (TavoAudioProcessor& processor) { processor.captureCleanBaseline(); });
}

void TavoAudioProcessor::postToMessageThread (std::function<void (TavoAudioProcessor&)> work)
{
    // The lambda keeps its own shared copy of the token, so it stays valid after the processor is
    // gone; under its lock, a null processor means the work is dropped.
    juce::MessageManager::callAsync ([token = alive.shared, work = std::move (work)]
    {
        const juce::ScopedLock sl (token->lock);

        if (token->processor != nullptr)
            work (*token->processor);
    });
}
