#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look-and-feel: the four embedded faces (Averia Gruesa Libre
// becomes the default face of all text), the tooltip colours and drawing, the
// rotary and linear sliders, and the font of text buttons (Unifont for those
// whose component id is "unifont"). Panels set every other colour themselves.
//
// Each face draws the characters it lacks from Unifont and then from an
// embedded emoji face (FallbackTypeface), so no text shows a missing-glyph
// box; the faces keep their own names and measurements.
class TavoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavoLookAndFeel();
    ~TavoLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    // Each stays empty when its data was refused; everything that uses one
    // then falls back to the default font. All but Unifont fall back to
    // Unifont and the emoji face, Unifont to the emoji face.
    juce::Typeface::Ptr uiTypeface;         // Averia Gruesa Libre
    juce::Typeface::Ptr condensedTypeface;  // Barlow Condensed
    juce::Typeface::Ptr brandingTypeface;   // Amarna
    juce::Typeface::Ptr unifontTypeface;    // Unifont

private:
    juce::Font getTooltipFont() const;
    juce::TextLayout layoutTooltip (const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavoLookAndFeel)
};

// Fonts of the embedded faces, taken from JUCE's current default
// look-and-feel; a plain font of the default face when that is not a
// TavoLookAndFeel or lacks the face.
juce::Font getUiFont (float height);
juce::Font getBrandingFont (float height);
juce::Font getUnifontFont (float height);
