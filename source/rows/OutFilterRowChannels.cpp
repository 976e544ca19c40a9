#include "OutFilterRow.h"

#include "PlotGeometry.h"
#include "engine/ParameterFacts.h"
#include "engine/juce7/ExactParameterValue.h"
#include "engine/TavoAudioProcessor.h"

#include <algorithm>

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Glyph of delta mode 0 (normal), 1 (delta monitor) and 2 (polarity flip).
const juce::String& deltaModeGlyph (int mode)
{
    static const juce::String glyphs[] { utf8 ("\xce\x94"), utf8 ("\xce\x94"), utf8 ("\xc3\x98") };
    return glyphs[mode];
}
} // namespace

//==============================================================================
// Parameter access

juce::RangedAudioParameter* OutFilterRow::parameter (const juce::String& id) const
{
    return apvts->getParameter (id);
}

float OutFilterRow::currentValue (const juce::String& id) const
{
    if (auto* raw = apvts->getRawParameterValue (id))
        return raw->load();

    return 0.0f;
}

void OutFilterRow::userWrite (juce::RangedAudioParameter& p, float normalised)
{
    // The drag's own gestures stay open from the press to the release.
    if (std::find (dragGesturesOfB.begin(), dragGesturesOfB.end(), &p) != dragGesturesOfB.end())
    {
        p.setValueNotifyingHost (normalised);
        return;
    }

    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}

void OutFilterRow::userWriteIfChanged (juce::RangedAudioParameter& p, float normalised)
{
    // A value the tree reports already is no change: no write, no gesture.
    if (valueAfterSetting (p, normalised) != currentValue (p.paramID))
        userWrite (p, normalised);
}

void OutFilterRow::writePlainValue (const juce::String& id, float value)
{
    if (auto* p = parameter (id))
    {
        const auto& range = p->getNormalisableRange();
        userWriteIfChanged (*p, range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}

void OutFilterRow::writeDefault (const juce::String& id)
{
    if (auto* p = parameter (id))
        userWriteIfChanged (*p, p->getDefaultValue());
}

void OutFilterRow::writeSwitch (const juce::String& id, bool on)
{
    if (auto* p = parameter (id))
        userWriteIfChanged (*p, on ? 1.0f : 0.0f);
}

void OutFilterRow::copyParameter (const juce::String& from, const juce::String& to)
{
    // Exactly: the source's normalised value as it is could land a float away.
    if (auto* source = parameter (from))
        if (auto* destination = parameter (to))
            if (const auto value = valueCopying (*source, *destination))
                userWrite (*destination, *value);
}

void OutFilterRow::followAWhileLinked (const juce::String (&ids)[2])
{
    if (linked)
        copyParameter (ids[0], ids[1]);
}

TavoAudioProcessor::UserAction OutFilterRow::userAction() const
{
    return TavoAudioProcessor::UserAction (stateOwner);
}

//==============================================================================
// Channel selection and band mirroring

void OutFilterRow::selectChannel (int channel)
{
    selectedChannel = channel;
    channelTabA.setToggleState (channel == 0, juce::dontSendNotification);
    channelTabB.setToggleState (channel == 1, juce::dontSendNotification);
    rebuildAttachments();
    updateDeltaButtons();
    updateEqModeButtons();
    repaint();
}

void OutFilterRow::rebuildAttachments()
{
    // The drag's gestures belong to the attachments that go.
    endDrag();

    // A new attachment sets its slider to the parameter's value synchronously,
    // so onBandSliderValueChanged runs for every slider whose value changes.
    for (int i = 0; i < numBands; ++i)
    {
        bandAttachments[i].reset();

        if (auto* p = parameter (bandParamIds[i][selectedChannel]))
            bandAttachments[i] = std::make_unique<ParameterSliderAttachment> (*p, bandSliders[i]);
    }
}

void OutFilterRow::refreshAttachments()
{
    for (auto& attachment : bandAttachments)
        if (attachment != nullptr)
            attachment->refresh();

    if (mixAttachment != nullptr)
        mixAttachment->refresh();
}

void OutFilterRow::onBandSliderValueChanged (int band)
{
    // A value the user set through the slider (a plot drag) reaches B in the
    // same call; one the slider only took over from the parameter is shown.
    if (linked && bandAttachments[band] != nullptr && ! bandAttachments[band]->isFollowingParameter())
        mirrorBand (band);

    repaint();
}

void OutFilterRow::mirrorBand (int band)
{
    copyParameter (bandParamIds[band][0], bandParamIds[band][1]);
}

bool OutFilterRow::channelsEqual (MissingSide missing) const
{
    const auto same = [this, missing] (const juce::String (&ids)[2])
    {
        auto* a = parameter (ids[0]);
        auto* b = parameter (ids[1]);

        if (a != nullptr && b != nullptr)
            return holdsValueOf (*b, *a);

        return missing == MissingSide::ignored || currentValue (ids[0]) == currentValue (ids[1]);
    };

    return std::all_of (std::begin (bandParamIds), std::end (bandParamIds), same)
        && same (deltaParamIds) && same (eqModeParamIds);
}

//==============================================================================
// Link

void OutFilterRow::setLinked (bool on)
{
    if (on == linked)
    {
        linkButton.setToggleState (on, juce::dontSendNotification);
        return;
    }

    const auto action = userAction();
    linked = on;
    linkButton.setToggleState (on, juce::dontSendNotification);

    if (on)
    {
        channelBeforeLink = selectedChannel;
        saveChannelBValues();
        copyChannelAToB();

        if (selectedChannel == 1)
            selectChannel (0);
    }
    else
    {
        restoreChannelBValues();
        selectChannel (channelBeforeLink);
    }

    showLinkState();
}

void OutFilterRow::showLinkState()
{
    linkButton.setToggleState (linked, juce::dontSendNotification);
    channelTabB.setEnabled (! linked);
    // resized() shows or hides the tabs.
    deltaButtonB.setVisible (! linked);
    eqModeButtonB.setVisible (! linked);
    updateDeltaTooltips();
    resized();
    repaint();
}

void OutFilterRow::saveChannelBValues()
{
    for (int i = 0; i < numBands; ++i)
        if (auto* p = parameter (bandParamIds[i][1]))
            savedChannelBValues[i] = p->getValue();
}

void OutFilterRow::restoreChannelBValues()
{
    const auto action = userAction();

    for (int i = 0; i < numBands; ++i)
        if (auto* p = parameter (bandParamIds[i][1]))
            if (const auto value = valueReporting (*p, savedChannelBValues[i]))
                userWrite (*p, *value);
}

void OutFilterRow::copyChannelAToB()
{
    const auto action = userAction();

    for (auto& ids : bandParamIds)
        copyParameter (ids[0], ids[1]);

    copyParameter (deltaParamIds[0], deltaParamIds[1]);
    copyParameter (eqModeParamIds[0], eqModeParamIds[1]);
}

//==============================================================================
// M/S mode

void OutFilterRow::setMsMode (bool ms)
{
    const auto action = userAction();
    msModeActive = ms;

    if (ms)
    {
        relinkAfterMsMode = linked;

        // Polarity flip has no meaning on mid and side.
        for (int channel = 0; channel < 2; ++channel)
            if ((int) currentValue (deltaParamIds[channel]) == 2)
                resetDeltaMode (channel);

        if (linked)
            linkButton.setToggleState (false, juce::sendNotification);
    }
    else if (relinkAfterMsMode && ! linked)
    {
        linkButton.setToggleState (true, juce::sendNotification);
    }

    showMsMode (ms);
}

void OutFilterRow::showMsMode (bool ms)
{
    // No link is made in M/S mode.
    linkButton.setEnabled (! ms);
    linkButton.setAlpha (ms ? 0.4f : 1.0f);

    const auto letterA = channelLetter (ms, false);
    const auto letterB = channelLetter (ms, true);
    channelTabA.setButtonText (letterA);
    channelTabB.setButtonText (letterB);
    channelTabA.setTooltip ("Channel " + letterA + ". Double-click to reset " + letterA + "'s filter to defaults.");
    channelTabB.setTooltip ("Channel " + letterB + ". Double-click to reset " + letterB + "'s filter to defaults.");
    updateDeltaTooltips();

    msModeButton.setToggleState (ms, juce::dontSendNotification);
    msModeButton.setButtonText (ms ? "M/S" : "L/R");
    mixLeftLabel.setText (ms ? "Mono" : "Dry", juce::dontSendNotification);
    mixRightLabel.setText (ms ? "Sides" : "Wet", juce::dontSendNotification);
    mixSlider.resetValue = ms ? 0.5 : 1.0;
    repaint();
}

//==============================================================================
// Delta and filter mode

int OutFilterRow::nextDeltaMode (int channel) const
{
    const int current = (int) currentValue (deltaParamIds[channel]);

    if (current == 0)
        return 1;

    return (current == 1 && ! msModeActive) ? 2 : 0;
}

void OutFilterRow::setDeltaMode (int channel, float mode)
{
    const auto action = userAction();
    writePlainValue (deltaParamIds[channel], mode);

    if (channel == 0)
        followAWhileLinked (deltaParamIds);
}

void OutFilterRow::resetDeltaMode (int channel)
{
    setDeltaMode (channel, 0.0f);
}

void OutFilterRow::onDeltaAClicked()
{
    // While linked B takes A's next mode, whatever its own was.
    setDeltaMode (0, (float) nextDeltaMode (0));
}

void OutFilterRow::onDeltaADoubleClicked()
{
    resetDeltaMode (0);
}

void OutFilterRow::onDeltaBClicked()
{
    setDeltaMode (1, (float) nextDeltaMode (1));
}

void OutFilterRow::onDeltaBDoubleClicked()
{
    resetDeltaMode (1);
}

void OutFilterRow::updateDeltaButtons()
{
    UnifontDoubleClickTextButton* buttons[] { &deltaButtonA, &deltaButtonB };

    for (int channel = 0; channel < 2; ++channel)
    {
        if (parameter (deltaParamIds[channel]) == nullptr)
            continue;

        const int mode = juce::jlimit (0, 2, (int) currentValue (deltaParamIds[channel]));
        buttons[channel]->setToggleState (mode != 0, juce::dontSendNotification);
        buttons[channel]->setButtonText (deltaModeGlyph (mode));
    }

    deltaButtonA.repaint();
    deltaButtonB.repaint();
}

void OutFilterRow::updateDeltaTooltips()
{
    const auto cycle = utf8 ("click to cycle \xe2\x80\x94 ")
                     + (msModeActive ? "delta monitor" : "delta monitor / polarity flip");

    if (linked)
    {
        deltaButtonA.setTooltip (cycle + " (both channels). Double-click to reset.");
        return;
    }

    deltaButtonA.setTooltip ("Ch " + channelLetter (msModeActive, false) + ": " + cycle + ". Double-click to reset.");
    deltaButtonB.setTooltip ("Ch " + channelLetter (msModeActive, true) + ": " + cycle + ". Double-click to reset.");
}

void OutFilterRow::onEqModeAClicked()
{
    const auto action = userAction();
    writeSwitch (eqModeParamIds[0], eqModeButtonA.getToggleState());
    followAWhileLinked (eqModeParamIds);
}

void OutFilterRow::onEqModeBClicked()
{
    writeSwitch (eqModeParamIds[1], eqModeButtonB.getToggleState());
}

void OutFilterRow::updateEqModeButtons()
{
    juce::TextButton* buttons[] { &eqModeButtonA, &eqModeButtonB };

    for (int channel = 0; channel < 2; ++channel)
    {
        if (parameter (eqModeParamIds[channel]) == nullptr)
            continue;

        const bool on = currentValue (eqModeParamIds[channel]) > 0.5f;
        buttons[channel]->setToggleState (on, juce::dontSendNotification);
        buttons[channel]->setButtonText (on ? "X" : "P");
    }

    repaint();
}

//==============================================================================
// M/S button and the tabs and Link

void OutFilterRow::onMsModeClicked()
{
    // Two actions, two undo records: the mode with what the row does about
    // it (delta modes, the link), then the mix.
    const bool on = msModeButton.getToggleState();

    if (auto* ms = parameter (parameterIds::msMode))
    {
        const auto action = userAction();
        userWrite (*ms, on ? 1.0f : 0.0f);
        setMsMode (on);
    }

    if (auto* mix = parameter (parameterIds::mix))
    {
        const auto action = userAction();
        const auto& range = mix->getNormalisableRange();
        userWrite (*mix, range.convertTo0to1 (range.snapToLegalValue (on ? 0.5f : 1.0f)));
    }
}

void OutFilterRow::onTabAClicked() { selectChannel (0); }

void OutFilterRow::onTabBClicked()
{
    if (! linked)
        selectChannel (1);
}

void OutFilterRow::onTabADoubleClicked() { resetChannel (0); }

void OutFilterRow::onTabBDoubleClicked()
{
    if (! linked)
        resetChannel (1);
}

void OutFilterRow::onLinkClicked() { setLinked (linkButton.getToggleState()); }

void OutFilterRow::onLinkDoubleClicked() { resetBothChannels(); }

//==============================================================================
// Resets

void OutFilterRow::resetChannel (int channel)
{
    const auto action = userAction();

    for (int band = 0; band < numBands; ++band)
        resetBandParameter (band, channel);

    writeDefault (eqModeParamIds[channel]);

    if (channel == 0)
        followAWhileLinked (eqModeParamIds);
}

void OutFilterRow::resetBothChannels()
{
    const auto action = userAction();
    resetChannel (0);
    resetChannel (1);
}

void OutFilterRow::resetBell (int channel)
{
    const auto action = userAction();

    for (int band : { midFreqBand, midGainBand, midQBand })
        resetBandParameter (band, channel);
}

void OutFilterRow::resetBandParameter (int band, int channel)
{
    const auto action = userAction();
    writeDefault (bandParamIds[band][channel]);

    if (channel == 0)
        followAWhileLinked (bandParamIds[band]);
}

//==============================================================================
// Parameter changes

void OutFilterRow::parameterChanged (const juce::String& parameterID, float)
{
    std::uint32_t bits = bandChanged;

    if (parameterID == deltaParamIds[0] || parameterID == deltaParamIds[1])
        bits = deltaChanged;
    else if (parameterID == eqModeParamIds[0] || parameterID == eqModeParamIds[1])
        bits = eqModeChanged;
    else if (parameterID == parameterIds::msMode)
        bits = msModeChanged;

    // The replacing thread calls this while the replacement runs.
    if (stateOwner != nullptr && stateOwner->isReplacingState())
        bits |= stateReplaced;

    pendingChanges.post (bits);
}

void OutFilterRow::handleParameterChanges (std::uint32_t bits)
{
    refreshAttachments();

    if (bits == 0)
        return;

    // Changes from outside (or the row's own, coming back) are only shown:
    // nothing here writes a parameter.
    if ((bits & stateReplaced) != 0)
    {
        // Whatever else came meanwhile: the state as it is now.
        adoptParameterState();
        return;
    }

    // Only a change of the mode: the pass sees the value as it is now. The
    // user's click has shown it already.
    if ((bits & msModeChanged) != 0)
    {
        if (const bool ms = currentValue (parameterIds::msMode) > 0.5f; ms != msModeActive)
        {
            // Shown as a replacement is: linked in L/R where B equals A. A link
            // that M/S ends is made again by the user's click back to L/R.
            const bool wasLinked = linked;
            adoptParameterState();
            relinkAfterMsMode = ms && wasLinked;
            return;
        }
    }

    if ((bits & deltaChanged) != 0)
        updateDeltaButtons();

    if ((bits & eqModeChanged) != 0)
        updateEqModeButtons();

    // B set apart from A (by the host, say) is no longer linked to it. A
    // pair the link cannot copy for want of a side has no say.
    if (linked && ! channelsEqual (MissingSide::ignored))
    {
        linked = false;
        saveChannelBValues();
        showLinkState();
    }

    repaint();
}

void OutFilterRow::adoptParameterState()
{
    // A drag does not outlast a replacement of what it was changing.
    endDrag();

    const bool ms = currentValue (parameterIds::msMode) > 0.5f;
    const bool nowLinked = ! ms && channelsEqual();

    msModeActive = ms;
    relinkAfterMsMode = false;
    saveChannelBValues();

    if (nowLinked && ! linked)
        channelBeforeLink = selectedChannel;

    linked = nowLinked;

    if (linked && selectedChannel != 0)
        selectChannel (0);

    refreshAttachments();
    updateDeltaButtons();
    updateEqModeButtons();
    showMsMode (ms);
    showLinkState();
}
