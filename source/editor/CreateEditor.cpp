// The processor's editor is made here, on the editor's side: the engine
// includes nothing above it. Every program that links the processor links
// this file with it, through the processor's virtual table.
#include "TavoAudioProcessorEditor.h"

#include "engine/TavoAudioProcessor.h"

juce::AudioProcessorEditor* TavoAudioProcessor::createEditor()
{
    return new TavoAudioProcessorEditor (*this);
}
