#include "TavoSlider.h"

TavoSlider::TavoSlider()
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

void TavoSlider::mouseDown (const juce::MouseEvent& e)
{
    mouseIsDown = true;
    setVelocityBasedMode (e.mods.isShiftDown());
    juce::Slider::mouseDown (e);
}

void TavoSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Decided anew on every event, so pressing or releasing shift mid-drag
    // switches between fine and ordinary dragging.
    if (e.mods.isShiftDown())
    {
        setVelocityModeParameters (0.1, 1, 0.0, true, juce::ModifierKeys::ctrlAltCommandModifiers);
        setVelocityBasedMode (true);
    }
    else
    {
        setVelocityBasedMode (false);
    }

    juce::Slider::mouseDrag (e);
}

void TavoSlider::mouseUp (const juce::MouseEvent& e)
{
    mouseIsDown = false;
    juce::Slider::mouseUp (e);
}

void TavoSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // Deliberately not the base's double-click: the owner's resetValue wins.
    // JUCE delivers double-clicks to disabled components too.
    if (isEnabled())
        setValue (resetValue, juce::sendNotificationSync);
}

juce::String TavoSlider::getTooltip()
{
    return mouseIsDown ? getDragTooltip() : juce::Slider::getTooltip();
}

bool TavoSlider::isDragging()
{
    return mouseIsDown;
}

juce::String TavoSlider::getDragTooltip()
{
    return juce::String (getValue(), 2);
}
