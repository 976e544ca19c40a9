/*
 * Builds the row's controls, lays them out and takes them down again. The constructor wires each
 * control's callbacks to the row's handlers and registers the row on 27 parameter ids. It then
 * shows the state the parameters already hold without writing any. resized places the tabs, the
 * side-panel buttons and the mix knob at fixed offsets from the row's width and height, and
 * stretches the hidden band sliders over the plot. The destructor stops what other threads or the
 * timer could still reach before the members go: the drag, the timer, the taps, then the
 * listeners.
 */
#include "OutFilterRow.h"

#include "BinaryData.h"
#include "editor/kit/TavoLookAndFeel.h"
#include "engine/TavoAudioProcessor.h"

namespace
{
// Listed in the order of the Band enum, so index i names the slider, its component id and the pair
// in bandParamIds for the same band.
const char* const bandNames[OutFilterRow::numBands] {
    "HP", "HpQ", "F", "G", "Q", "LP", "LpQ", "BassTiltF", "BassTiltG", "TrebTiltF", "TrebTiltG"
};

// Shared by the two channel tabs only, so at most one of them shows as on.
constexpr int channelTabRadioGroup = 1001;

void setButtonColours (juce::Button& button, juce::uint32 off, juce::uint32 on, juce::uint32 textOff, juce::uint32 textOn)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (off));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (on));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (textOff));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (textOn));
}

// Reads the bytes as UTF-8, so the escaped non-ASCII bytes in a literal arrive as characters
// rather than as single bytes.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Decoded once and kept until the module goes. Held from JUCE's image cache
// instead, the picture would keep the cache's timer running for as long as a
// row shows it.
const juce::Image& logoPicture()
{
    // A function-local static: decoded on the first call only, and C++ makes that first
    // initialisation happen once even if two threads race to it.
    static const juce::Image picture = juce::ImageFileFormat::loadFrom (BinaryData::KolmMusicLight740x371_png,
                                                                         BinaryData::KolmMusicLight740x371_pngSize);
    return picture;
}
} // namespace

// bandParamIds is filled in Band order, matching bandSliders and bandNames. stateOwner comes from
// a dynamic_cast and is null when the tree belongs to another processor.
OutFilterRow::OutFilterRow (juce::AudioProcessorValueTreeState& parameters,
                            const juce::String& hpA, const juce::String& hpB,
                            const juce::String& hpQA, const juce::String& hpQB,
                            const juce::String& midFA, const juce::String& midFB,
                            const juce::String& midGA, const juce::String& midGB,
                            const juce::String& midQA, const juce::String& midQB,
                            const juce::String& lpA, const juce::String& lpB,
                            const juce::String& lpQA, const juce::String& lpQB,
                            const juce::String& deltaA, const juce::String& deltaB,
                            const juce::String& bassTiltFA, const juce::String& bassTiltFB,
                            const juce::String& bassTiltGA, const juce::String& bassTiltGB,
                            const juce::String& trebTiltFA, const juce::String& trebTiltFB,
                            const juce::String& trebTiltGA, const juce::String& trebTiltGB,
                            const juce::String& eqModeXA, const juce::String& eqModeXB)
    : apvts (&parameters),
      bandParamIds { { hpA, hpB }, { hpQA, hpQB }, { midFA, midFB }, { midGA, midGB }, { midQA, midQB },
                     { lpA, lpB }, { lpQA, lpQB }, { bassTiltFA, bassTiltFB }, { bassTiltGA, bassTiltGB },
                     { trebTiltFA, trebTiltFB }, { trebTiltGA, trebTiltGB } },
      deltaParamIds { deltaA, deltaB },
      eqModeParamIds { eqModeXA, eqModeXB },
      stateOwner (dynamic_cast<TavoAudioProcessor*> (&parameters.processor))
{
    for (int i = 0; i < numBands; ++i)
    {
        auto& slider = bandSliders[i];
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setName (bandNames[i]);
        slider.setComponentID (bandNames[i]);
        // The sliders never take the mouse; addChildComponent leaves them hidden, and plot drags
        // reach them through setBandSliderValue.
        slider.setInterceptsMouseClicks (false, false);
        // i is captured by value, so each slider reports its own band.
        slider.onValueChange = [this, i] { onBandSliderValueChanged (i); };
        addChildComponent (slider);
    }

    setUpChannelTab (channelTabA, channelColourA);
    setUpChannelTab (channelTabB, channelColourB);
    channelTabA.setRadioGroupId (channelTabRadioGroup);
    channelTabB.setRadioGroupId (channelTabRadioGroup);
    // Set by code with no notification, so construction runs no tab handler; A is the channel
    // shown first.
    channelTabA.setToggleState (true, juce::dontSendNotification);
    channelTabA.onClick = [this] { onTabAClicked(); };
    channelTabA.onDoubleClick = [this] { onTabADoubleClicked(); };
    channelTabB.onClick = [this] { onTabBClicked(); };
    channelTabB.onDoubleClick = [this] { onTabBDoubleClicked(); };
    addAndMakeVisible (channelTabA);
    addAndMakeVisible (channelTabB);

    linkButton.setClickingTogglesState (true);
    // linked is still false here, so the button starts off until adoptParameterState decides the
    // link from the values.
    linkButton.setToggleState (linked, juce::dontSendNotification);
    setButtonColours (linkButton, 0xff283840, 0xff50a8a0, 0xffd4a84a, 0xff283840);
    linkButton.setTooltip ("on: link channels. off: restore previous. double click reset just these to their default");
    linkButton.onClick = [this] { onLinkClicked(); };
    linkButton.onDoubleClick = [this] { onLinkDoubleClicked(); };
    addAndMakeVisible (linkButton);

    setUpDeltaButton (deltaButtonA);
    setUpDeltaButton (deltaButtonB);
    updateDeltaTooltips();
    deltaButtonA.onClick = [this] { onDeltaAClicked(); };
    deltaButtonA.onDoubleClick = [this] { onDeltaADoubleClicked(); };
    deltaButtonB.onClick = [this] { onDeltaBClicked(); };
    deltaButtonB.onDoubleClick = [this] { onDeltaBDoubleClicked(); };

    setUpEqModeButton (eqModeButtonA);
    setUpEqModeButton (eqModeButtonB);
    eqModeButtonA.onClick = [this] { onEqModeAClicked(); };
    eqModeButtonB.onClick = [this] { onEqModeBClicked(); };

    // Registration comes before the state is read below, so a change made after that read still
    // sets a bit in pendingChanges.
    forEachListenedId ([this] (const juce::String& id) { apvts->addParameterListener (id, this); });

    // Opening changes nothing the user set: the row shows the channels as
    // they are, linked only where linking would not change B.
    rebuildAttachments();
    adoptParameterState();

    setButtonColours (msModeButton, 0xff1c2a32, 0xff80d8d0, 0xffc8d8d0, 0xff121b20);
    msModeButton.setClickingTogglesState (true);
    msModeButton.setTooltip ("L/R = normal stereo. M/S = left tab EQs the mid (center), right tab the side (stereo edges).");
    // A tree without "msMode" reads 0 here, so the button shows L/R.
    msModeButton.setToggleState (currentValue (parameterIds::msMode) > 0.5f, juce::dontSendNotification);
    msModeButton.onClick = [this] { onMsModeClicked(); };
    addAndMakeVisible (msModeButton);

    mixSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    mixSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mixSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff2c4450));
    mixSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff4a8a8a));
    mixSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffe4ecf8));
    mixSlider.setTooltip (utf8 ("mix \xe2\x80\x94 L/R mode: dry against EQ'd, default 100%. M/S mode: mono (left end) "
                                "to sides (right end), default 50% = neutral. Level stays flat across the travel."));
    addAndMakeVisible (mixSlider);
    // Without a "mix" parameter the knob stays unattached and writes nothing.
    if (auto* mix = parameter (parameterIds::mix))
        mixAttachment = std::make_unique<ParameterSliderAttachment> (*mix, mixSlider);

    setUpMixLabel (mixLeftLabel, juce::Justification::centredLeft);
    setUpMixLabel (mixRightLabel, juce::Justification::centredRight);

    yinYangDrawable = juce::Drawable::createFromImageData (BinaryData::yinyang_svg, BinaryData::yinyang_svgSize);
    // Copies of a juce::Image share their pixel data, so every row draws from the one picture
    // decoded in logoPicture.
    logoImage = logoPicture();
}

OutFilterRow::~OutFilterRow()
{
    // Closes any gestures a drag left open before anything else goes.
    endDrag();
    stopTimer();

    // The audio thread stops feeding taps that no row shows.
    for (auto* tap : { inputAnalyser, outputAnalyser })
        if (tap != nullptr)
            tap->enabled.exchange (false);

    // After this no thread calls parameterChanged: removal waits for a call
    // that is running.
    forEachListenedId ([this] (const juce::String& id) { apvts->removeParameterListener (id, this); });
}

// Deltas, filter modes and "msMode" first, then both sides of the eleven bands: 2 + 2 + 1 + 22 =
// 27 ids. The destructor walks the same list, so every registration is undone.
void OutFilterRow::forEachListenedId (const std::function<void (const juce::String&)>& visit) const
{
    visit (deltaParamIds[0]);
    visit (deltaParamIds[1]);
    visit (eqModeParamIds[0]);
    visit (eqModeParamIds[1]);
    visit (parameterIds::msMode);

    for (auto& ids : bandParamIds)
    {
        visit (ids[0]);
        visit (ids[1]);
    }
}

void OutFilterRow::setUpChannelTab (DoubleClickTextButton& button, juce::uint32 onColour)
{
    // A tab's toggle state changes only where code sets it, not on a click by itself.
    button.setClickingTogglesState (false);
    setButtonColours (button, 0xff283840, onColour, 0xffd4a84a, 0xff283840);
}

void OutFilterRow::setUpDeltaButton (UnifontDoubleClickTextButton& button)
{
    setButtonColours (button, 0xff3e3418, 0xffd4a84a, 0xffd4a84a, 0xff0c1318);
    button.setComponentID ("unifont");
    button.setClickingTogglesState (false);
    addAndMakeVisible (button);
}

void OutFilterRow::setUpEqModeButton (juce::TextButton& button)
{
    // Unlike the tabs and delta buttons, the filter-mode button flips its own state on each click.
    button.setClickingTogglesState (true);
    setButtonColours (button, 0xff3e3418, 0xffd4a84a, 0xffd4a84a, 0xff0c1318);
    button.setTooltip ("P=HP/LP Pass filters, X=tilt EQ");
    addAndMakeVisible (button);
}

void OutFilterRow::setUpMixLabel (juce::Label& label, juce::Justification justification)
{
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffc8d8d0));
    label.setFont (getUiFont (12.0f));
    addAndMakeVisible (label);
}

juce::Rectangle<int> OutFilterRow::getPlotBounds() const
{
    // For a row 1000 px wide, the plot runs from x = 58 to 800 and the side panel from 808 to 942,
    // leaving a 58 px margin at each outer edge.
    return { 58, 0, getWidth() - 258, getHeight() };
}

juce::Rectangle<int> OutFilterRow::getSidePanelBounds() const
{
    return { getWidth() - 192, 0, 134, getHeight() };
}

void OutFilterRow::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // While linked the tabs keep their place, hidden.
    if (linked)
    {
        // Hidden rather than moved: their bounds stay as last set, so unlinking shows them where
        // they were.
        channelTabA.setVisible (false);
        channelTabB.setVisible (false);
    }
    else
    {
        channelTabA.setVisible (true);
        channelTabB.setVisible (true);
        // Each tab is centred on a quarter of the height; with h = 200 the tabs sit at y = 36 and
        // y = 136.
        channelTabA.setBounds (7, h / 4 - 14, 44, 28);
        channelTabB.setBounds (7, (3 * h) / 4 - 14, 44, 28);
    }

    deltaButtonA.setBounds (w - 147, 16, 44, 44);
    eqModeButtonA.setBounds (w - 147, 66, 44, 44);
    // A 94 px knob centred on the middle of the height. The mix labels sit just under it, "msMode"
    // 19 px lower, and the link button ends 6 px above it (h / 2 - 81 + 28 = h / 2 - 53).
    mixSlider.setBounds (w - 172, h / 2 - 47, 94, 94);
    mixLeftLabel.setBounds (w - 172, h / 2 + 47, 47, 13);
    mixRightLabel.setBounds (w - 125, h / 2 + 47, 47, 13);
    msModeButton.setBounds (w - 172, h / 2 + 66, 94, 28);
    linkButton.setBounds (w - 172, h / 2 - 81, 94, 28);
    deltaButtonB.setBounds (w - 147, h - 110, 44, 44);
    eqModeButtonB.setBounds (w - 147, h - 60, 44, 44);

    // While linked, B follows A, so only A's delta and filter-mode buttons stay in view.
    deltaButtonB.setVisible (! linked);
    eqModeButtonB.setVisible (! linked);

    // Every band slider covers the whole plot; they carry drags and are never seen, so they may
    // overlap.
    for (auto& slider : bandSliders)
        slider.setBounds (getPlotBounds());
}
