#include "TavoAudioProcessorEditor.h"

#include "Settings.h"
#include "editor/kit/juce7/JuceDisplayErrors.h"
#include "engine/NumberText.h"
#include "engine/ParameterFacts.h"
#include "engine/TavoAudioProcessor.h"

#include <charconv>
#include <cmath>

namespace
{
const juce::Colour editorBackground { 0xff0c1318 };

constexpr auto& idsA = parameterIds::channelA;
constexpr auto& idsB = parameterIds::channelB;

// A text that is no number reads as 0 and so as the smallest scale. Read by
// our number reader, as JUCE's is undefined on some texts.
float storedScale()
{
    auto s = (float) numberText::toDouble (getSettings()->getValue ("uiScale", "1"));

    if (std::isnan (s))
        s = 0.0f;

    return juce::jlimit (TavoAudioProcessorEditor::minimumScale, TavoAudioProcessorEditor::maximumScale, s);
}

// JUCE 7 writes a double with 15 significant digits, which does not read back
// as the same double (1586 / 1220 as a float would come back as
// 1.29999995231628); the shortest text that does is kept instead.
juce::String doubleText (double value)
{
    char text[32] {};
    const auto end = std::to_chars (text, text + sizeof (text) - 1, value).ptr;
    return juce::String (text, (size_t) (end - text));
}
} // namespace

TavoAudioProcessorEditor::TavoAudioProcessorEditor (TavoAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      topPanel (p),
      filterRow (p.apvts,
                 idsA.hpFreq, idsB.hpFreq, idsA.hpQ, idsB.hpQ, idsA.midFreq, idsB.midFreq,
                 idsA.midGain, idsB.midGain, idsA.midQ, idsB.midQ, idsA.lpFreq, idsB.lpFreq,
                 idsA.lpQ, idsB.lpQ, idsA.delta, idsB.delta, idsA.bassTiltFreq, idsB.bassTiltFreq,
                 idsA.bassTiltGain, idsB.bassTiltGain, idsA.trebTiltFreq, idsB.trebTiltFreq,
                 idsA.trebTiltGain, idsB.trebTiltGain, idsA.eqModeX, idsB.eqModeX)
{
    // Before any window of ours exists: an error of JUCE's own on its X
    // connection must never reach the host's handler.
    JuceDisplayErrors::absorbOnJuceDisplay();

    // Off screen until the host shows it.
    topPanel.setOnScreen (false);
    filterRow.setOnScreen (false);

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);

    addAndMakeVisible (content);
    content.addAndMakeVisible (topPanel);
    content.addAndMakeVisible (filterRow);

    topPanel.onTooltipsToggled = [this] (bool on) { applyTooltipsEnabled (on); };
    topPanel.onPresetLoaded = [this] { repaintFilterRow(); };
    topPanel.onControlsRefreshed = [this] { repaintFilterRow(); };

    // The display switches below touch the taps, so the row has them first.
    filterRow.setAnalysers (&audioProcessor.inputAnalyser, &audioProcessor.outputAnalyser);

    topPanel.onBrandingToggled = [this] (bool on) { applyBranding (on); };
    filterRow.setShowBranding (topPanel.logoButton.getToggleState());

    filterRow.setShowInSpec (getSettings()->getBoolValue ("optShowInSpec", true));
    filterRow.setShowOutSpec (getSettings()->getBoolValue ("optShowOutSpec", true));
    filterRow.onDisplayModeChanged = [this] (bool showInput, bool showOutput) { applyDisplayMode (showInput, showOutput); };

    designWidth = designSurfaceWidth;
    designHeight = designSurfaceHeight;

    // Laid out once, in design units; resizing only changes the transform.
    content.setBounds (0, 0, designWidth, designHeight);
    auto area = content.getLocalBounds();
    area.removeFromTop (20);
    topPanel.setBounds (area.removeFromTop (38));
    area.removeFromBottom (58);
    filterRow.setBounds (area);

    setResizable (true, true);

    if (auto* limits = getConstrainer())
    {
        limits->setFixedAspectRatio ((double) designWidth / (double) designHeight);
        limits->setSizeLimits (designWidth * 3 / 4, designHeight * 3 / 4, designWidth * 2, designHeight * 2);
    }

    const auto s = storedScale();
    setSize ((int) std::round ((float) designWidth * s), (int) std::round ((float) designHeight * s));
}

TavoAudioProcessorEditor::~TavoAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
    // Whichever editor made it the default: the look-and-feel that is about to go
    // must not stay JUCE's default.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void TavoAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (editorBackground);
}

void TavoAudioProcessorEditor::resized()
{
    // A window with no width (a host hiding it, say) has no scale to apply or keep.
    if (designWidth == 0 || getWidth() <= 0)
        return;

    const auto s = (float) getWidth() / (float) designWidth;
    content.setTransform (juce::AffineTransform::scale (s));

    getSettings()->setValue ("uiScale", doubleText ((double) s));
    getSettings()->saveIfNeeded();
}

void TavoAudioProcessorEditor::setOnScreen (bool on)
{
    topPanel.setOnScreen (on);
    filterRow.setOnScreen (on);

    if (! on)
    {
        tooltipWindow.reset();
        return;
    }

    if (tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<DragAwareTooltipWindow> (this);
        tooltipWindow->setMillisecondsBeforeTipAppears (tooltipDelayMs);
    }
}

void TavoAudioProcessorEditor::applyTooltipsEnabled (bool on)
{
    tooltipDelayMs = on ? 700 : DragAwareTooltipWindow::neverShowTipsMs;

    if (tooltipWindow != nullptr)
        tooltipWindow->setMillisecondsBeforeTipAppears (tooltipDelayMs);
}

void TavoAudioProcessorEditor::repaintFilterRow()
{
    filterRow.repaint();
}

void TavoAudioProcessorEditor::applyBranding (bool on)
{
    filterRow.setShowBranding (on);
}

void TavoAudioProcessorEditor::applyDisplayMode (bool showInput, bool showOutput)
{
    getSettings()->setValue ("optShowInSpec", showInput);
    getSettings()->setValue ("optShowOutSpec", showOutput);
    getSettings()->saveIfNeeded();

    filterRow.setShowInSpec (showInput);
    filterRow.setShowOutSpec (showOutput);
}
