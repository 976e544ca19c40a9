#include "TavoAudioProcessor.h"
#include "ParameterFacts.h"
#include "ParameterLayout.h"
#include "StateTrees.h"

#include <algorithm>

TavoAudioProcessor::TavoAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, stateTrees::stateType, createParameterLayout()),
      presetBank (stateTrees::presetBankType)
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parametersInStateOrder.push_back (ranged);

    std::sort (parametersInStateOrder.begin(), parametersInStateOrder.end(),
               [] (auto* a, auto* b) { return a->paramID.compare (b->paramID) < 0; });

    // The factory state goes through the same landing as any state handed
    // over, so that a fresh instance holds and saves what every other one
    // given the same chunk or preset does (the frequency defaults are already
    // made where they land: see ParameterLayout).
    replaceParameterState (apvts.copyState());

    initState = apvts.copyState();
    presetBank.setProperty (stateTrees::currentSlotId, 0, nullptr);
    gestureListener = std::make_unique<GestureListener> (*this);

    for (auto* parameter : getParameters())
        parameter->addListener (gestureListener.get());

    stageParameters.bind (apvts);
}

TavoAudioProcessor::~TavoAudioProcessor()
{
    if (gestureListener != nullptr)
        for (auto* parameter : getParameters())
            parameter->removeListener (gestureListener.get());
}

const juce::String TavoAudioProcessor::getName() const { return "Tavo"; }
double TavoAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TavoAudioProcessor::acceptsMidi() const { return false; }
bool TavoAudioProcessor::producesMidi() const { return false; }
bool TavoAudioProcessor::isMidiEffect() const { return false; }
bool TavoAudioProcessor::hasEditor() const { return true; }
int TavoAudioProcessor::getNumPrograms() { return 1; }
int TavoAudioProcessor::getCurrentProgram() { return 0; }
void TavoAudioProcessor::setCurrentProgram (int) {}
// Hosts show the one program in a program list, and Steinberg's validator
// fails a program without a name.
const juce::String TavoAudioProcessor::getProgramName (int) { return "Default"; }
void TavoAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::StringArray TavoAudioProcessor::parameterIds() const
{
    juce::StringArray ids;

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->paramID);

    return ids;
}

juce::AudioProcessorParameter* TavoAudioProcessor::getBypassParameter() const
{
    return apvts.getParameter (parameterIds::bypass);
}

bool TavoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == output;
}

void TavoAudioProcessor::prepareToPlay (double sampleRate, int)
{
    outStage.prepare (sampleRate);
}

void TavoAudioProcessor::releaseResources()
{
    outStage.reset();
}

// Hosts call this between blocks, never during one: CLAP's reset on the audio
// thread, the VST3 client's setProcessing (false) in step with process. So
// the stage needs no lock. It clears what a re-activation clears, the
// filters' states; the coefficients and the spectrum taps stay.
void TavoAudioProcessor::reset()
{
    outStage.reset();
}

void TavoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    inputAnalyser.push (buffer);

    if (stageParameters.bypass != nullptr && stageParameters.bypass->load() > 0.5f)
    {
        outputAnalyser.push (buffer);
        return;
    }

    outStage.process (buffer, stageParameters);
    outputAnalyser.push (buffer);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TavoAudioProcessor();
}
