#pragma once

#include "engine/juce7/JuceInternals.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Binds a slider to a parameter as juce::SliderParameterAttachment does (the
// parameter's range, skew, texts and default; a drag of the slider is one
// change gesture), but listens to nothing: the slider follows the parameter
// only when its owner calls refresh() on the message thread. JUCE's own
// attachment is a parameter listener that posts a message from whichever
// thread changes the parameter, the audio thread among them.
//
// Every value it writes lies inside a change gesture: the slider's drag, one
// its owner holds open (beginGesture), or else one of its own around that
// single write (a double-click's reset, say).
//
// Message thread only.
class ParameterSliderAttachment : private juce::Slider::Listener
{
public:
    // Sets the slider to the parameter's value, with a synchronous notification.
    ParameterSliderAttachment (juce::RangedAudioParameter&, juce::Slider&);
    ~ParameterSliderAttachment() override;

    // The slider takes the parameter's value when it shows another one, with a
    // synchronous notification that writes nothing back.
    void refresh();

    // True while the slider is being set to the parameter's value: a value
    // change seen then comes from the parameter, not from the slider's user.
    bool isFollowingParameter() const noexcept { return followingParameter; }

    // A gesture for a drag that the owner runs through the slider (the
    // slider's own drags open one too); they nest into one gesture, which is
    // ended when the attachment goes while it is still open.
    void beginGesture();
    void endGesture();

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    bool followingParameter = false;
    int openGestures = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSliderAttachment)
};
