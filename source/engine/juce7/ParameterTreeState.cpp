// What the parameter tree (AudioProcessorValueTreeState) does with a state it
// is given, and what its copyState would write, worked out from how JUCE's
// tree behaves: it offers neither.
#include "ExactParameterValue.h"
#include "engine/NumberText.h"
#include "engine/StateTrees.h"
#include "engine/TavoAudioProcessor.h"

#include <cmath>
#include <map>
#include <vector>

using namespace stateTrees;

namespace
{
// Where a parameter ends when it is handed `target`, whatever it held before,
// and the normalised value that takes it there.
struct Landing
{
    float normalised, value;
};

Landing landingFor (const juce::RangedAudioParameter& parameter, float target)
{
    if (std::isfinite (target))
        if (const auto exact = normalisedValueLandingOn (parameter, target))
            return { *exact, target };

    // Out of range, between steps, or a float no normalised value reaches.
    const auto plain = parameter.convertTo0to1 (target);
    return { plain, valueAfterSetting (parameter, plain) };
}
} // namespace

void TavoAudioProcessor::replaceParameterState (const juce::ValueTree& newState)
{
    ++stateReplacements;
    const juce::ScopeGuard replaced { [this] { --stateReplacements; } };

    // apvts connects every child that carries an "id", whatever its type, and
    // the last child with a given id wins; everything below follows that rule.
    auto state = newState;

    // Each child that names a parameter gets its value as a number, read by
    // our reader: apvts would read the text with JUCE's, which is undefined
    // on some texts, and would keep the text as it came ("586.455)9" lands on
    // 586.455), where a parameter that moved saves the number's own text. So
    // the saved text does not depend on what the instance held. "nan" counts
    // as missing (it would reach the parameter, the host and the filters),
    // which gives the parameter its default, as apvts does for a PARAM
    // without a value.
    std::map<juce::String, juce::ValueTree> connected;

    for (auto child : state)
    {
        const auto* value = child.getPropertyPointer (valueId);
        const auto number = value != nullptr ? (float) numberText::toDouble (*value) : 0.0f;

        if (value != nullptr && std::isnan (number))
            child.removeProperty (valueId, nullptr);

        if (const auto* id = child.getPropertyPointer (idId); id != nullptr && apvts.getParameter (id->toString()) != nullptr)
        {
            if (value != nullptr && ! std::isnan (number))
                child.setProperty (valueId, number, nullptr);

            connected[id->toString()] = child;
        }
    }

    // Before the tree is installed, each parameter's child is made to carry
    // the value the parameter will hold. apvts only writes a value back once
    // the parameter has moved, so the text of one it could not take (out of
    // range, between steps), or no value at all, would otherwise stay or go
    // depending on what the instance held before, and so would the saved bytes.
    // A parameter no child names gets its PARAM here, in the order apvts
    // would append it, with the default that apvts would give it.
    std::vector<std::pair<juce::RangedAudioParameter*, Landing>> landings;

    for (auto* parameter : parametersInStateOrder)
    {
        auto& child = connected[parameter->paramID];

        if (! child.isValid())
        {
            child = juce::ValueTree (paramType);
            child.setProperty (idId, parameter->paramID, nullptr);
            state.appendChild (child, nullptr);
        }

        const auto* value = child.getPropertyPointer (valueId);
        const auto target = value != nullptr ? (float) *value : parameter->convertFrom0to1 (parameter->getDefaultValue());
        const auto landing = landingFor (*parameter, target);

        if (value == nullptr || (float) *value != landing.value)
            child.setProperty (valueId, landing.value, nullptr);

        landings.push_back ({ parameter, landing });
    }

    apvts.replaceState (state);

    for (const auto& [parameter, landing] : landings)
        if (apvts.getRawParameterValue (parameter->paramID)->load() != landing.value)
            parameter->setValueNotifyingHost (landing.normalised);

    // Taken after the replacement so that it matches the tree apvts holds.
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
