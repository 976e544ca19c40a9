// Temporary: bank, exchange, undo and state entry points until they land.
#include "TavoAudioProcessor.h"

// Each of these entry points does nothing or returns a fixed empty, false or zero result, so no
// slot reads as stored and only slot 0 counts as used.
void removeParamsWithIds (juce::ValueTree, const juce::StringArray&) {}
juce::ValueTree buildSlotTree (int, const juce::ValueTree&, SlotGetter) { return {}; }
bool importSlotTree (int, juce::ValueTree, juce::ValueTree&, SlotGetter) { return false; }

int TavoAudioProcessor::getCurrentSlot() const { return 0; }
void TavoAudioProcessor::setCurrentSlot (int) {}
bool TavoAudioProcessor::isSlotUsed (int n) const { return n == 0; }
juce::String TavoAudioProcessor::getSlotName (int) const { return {}; }
void TavoAudioProcessor::renameSlot (int, const juce::String&) {}
juce::ValueTree TavoAudioProcessor::getSlot (int) const { return {}; }
void TavoAudioProcessor::loadSlot (int) {}
void TavoAudioProcessor::saveCurrentToSlot (int) {}
bool TavoAudioProcessor::isDirty() { return false; }
void TavoAudioProcessor::captureCleanBaseline() {}
bool TavoAudioProcessor::importBankFromFile (const juce::File&) { return false; }
bool TavoAudioProcessor::exportBankToFile (const juce::File&) { return false; }
bool TavoAudioProcessor::importSlotFromFile (int, const juce::File&) { return false; }
bool TavoAudioProcessor::exportSlotToFile (int, const juce::File&) { return false; }
juce::String TavoAudioProcessor::copySlotAsText (int) { return {}; }
bool TavoAudioProcessor::pasteSlotFromText (int, const juce::String&) { return false; }
void TavoAudioProcessor::pushUndoSnapshot() {}
void TavoAudioProcessor::undo() {}
void TavoAudioProcessor::redo() {}
void TavoAudioProcessor::refreshAllParameters() {}
// Parameter value changes and gestures reach these handlers and are ignored.
void TavoAudioProcessor::GestureListener::parameterValueChanged (int, float) {}
void TavoAudioProcessor::GestureListener::parameterGestureChanged (int, bool) {}

void TavoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Saves the whole apvts state, bypass and any children included, as XML in JUCE's binary
    // envelope; when the state yields no XML, destData is left as it was.
    auto state = apvts.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TavoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that does not parse, or whose root tag differs from the live state's type, is ignored
    // and the current state kept; otherwise it replaces the state as it is.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (apvts.state.getType()))
            apvts.replaceState (juce::ValueTree::fromXml (*xml));
}
