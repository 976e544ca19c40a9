/*
 * Ties one slider to one RangedAudioParameter. refresh() pushes the parameter's value into the
 * slider with followingParameter set, so sliderValueChanged ignores that change. A user's change
 * goes back as a host-notified write: inside the gesture counted by openGestures when one is open,
 * or else inside its own begin/end pair.
 */
#include "ParameterSliderAttachment.h"

ParameterSliderAttachment::ParameterSliderAttachment (juce::RangedAudioParameter& p, juce::Slider& s)
    : parameter (p), slider (s)
{
    // Texts go through the parameter's own parsing and formatting in 0..1, converted to and from
    // the slider's denormalised value.
    slider.valueFromTextFunction = [&p] (const juce::String& text) { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, p.convertFrom0to1 (p.getDefaultValue()));

    // The slider maps through the parameter's own range, so that both snap
    // and skew alike.
    auto range = p.getNormalisableRange();

    // Each lambda holds a copy of the parameter's range and takes start and end from the call.
    // Conversion and snapping therefore use the parameter's own skew and interval within whatever
    // limits the slider passes in.
    juce::NormalisableRange<double> sliderRange {
        (double) range.start, (double) range.end,
        [range] (double start, double end, double normalised) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertFrom0to1 ((float) normalised);
        },
        [range] (double start, double end, double mapped) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertTo0to1 ((float) mapped);
        },
        [range] (double start, double end, double mapped) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.snapToLegalValue ((float) mapped);
        }
    };
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    refresh();
    // Runs the slider's own valueChanged once even when refresh() found nothing to change. Nothing
    // is written back, because the attachment is not yet a listener.
    slider.valueChanged();
    slider.addListener (this);
}

ParameterSliderAttachment::~ParameterSliderAttachment()
{
    slider.removeListener (this);

    // Forcing the count to 1 lets endGesture close the single host gesture however deeply begins
    // were nested, so no begin is left unmatched.
    if (openGestures > 0)
    {
        openGestures = 1;
        endGesture();
    }
}

void ParameterSliderAttachment::refresh()
{
    const auto value = (double) parameter.convertFrom0to1 (parameter.getValue());

    // The comparison is in the slider's denormalised units. An equal value returns before any
    // notification is sent.
    if (slider.getValue() == value)
        return;

    const juce::ScopedValueSetter<bool> following (followingParameter, true);
    slider.setValue (value, juce::sendNotificationSync);
}

void ParameterSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (followingParameter)
        return;

    const auto normalised = parameter.convertTo0to1 ((float) slider.getValue());

    // A write of the value the parameter already holds is skipped.
    if (parameter.getValue() == normalised)
        return;

    if (openGestures > 0)
    {
        parameter.setValueNotifyingHost (normalised);
        return;
    }

    // Outside any drag or owner gesture, each write gets its own begin/end pair, as a double-click
    // reset does.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

void ParameterSliderAttachment::beginGesture()
{
    // Only the outermost begin reaches the host: two begins and two ends make one gesture. An end
    // at a count of zero is ignored.
    if (openGestures++ == 0)
        parameter.beginChangeGesture();
}

void ParameterSliderAttachment::endGesture()
{
    if (openGestures > 0 && --openGestures == 0)
        parameter.endChangeGesture();
}

void ParameterSliderAttachment::sliderDragStarted (juce::Slider*)
{
    beginGesture();
}

void ParameterSliderAttachment::sliderDragEnded (juce::Slider*)
{
    endGesture();
}
