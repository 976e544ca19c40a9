#pragma once

#include "ResponseCurveEvaluator.h"
#include "SpectrumTrace.h"
#include "editor/kit/DoubleClickTextButton.h"
#include "editor/kit/DragTooltipProvider.h"
#include "editor/kit/PendingUpdates.h"
#include "editor/kit/TavoSlider.h"
#include "editor/kit/UnifontDoubleClickTextButton.h"
#include "editor/kit/juce7/ParameterSliderAttachment.h"
#include "engine/ParameterFacts.h"
#include "engine/SpectrumAnalyser.h"
#include "engine/TavoAudioProcessor.h"
#include "rows/render/CachedLayer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class DragHandle; // PlotHandles.h

// The panel below the top bar: the plot of both channels' responses over the
// live spectra, the channel tabs at its left edge and the side panel with the
// channel controls. The row edits channel A or B (selectedChannel); while
// linked, channel B follows every change the user makes to A.
//
// The row writes parameters only for the user's own actions, each write
// inside a change gesture, and each action one undo record (a
// TavoAudioProcessor::UserAction). What comes from outside (host automation,
// a preset load, a state restore, undo or redo) is shown, never answered with
// a write: the row takes its link state from the values instead, linked only
// in L/R mode with B equal to A, and a link whose B is set apart from A ends.
// Opening writes nothing either.
//
// Every plot drag reaches the parameters through eleven hidden band sliders
// whose attachments address the selected channel; buttons, link, copy and
// reset write parameters by id. A parameter the tree lacks is skipped
// everywhere.
//
// Parameter changes on other threads, the audio thread among them, only set
// bits (pendingChanges); the message thread takes them all in one pass
// (handleParameterChanges), where the sliders also follow their parameters.
//
// The code is split by concern:
//   OutFilterRow.cpp          construction, layout, destruction
//   OutFilterRowChannels.cpp  channel selection, link and M/S, delta, filter
//                             mode, resets, the parameter listener
//   OutFilterRowPainting.cpp  paint: the plot's layers, curves and readout
//   OutFilterRowMouse.cpp     handle drags, double-click resets, the
//                             right-click menu, hover readout and tooltips
//   OutFilterRowSpectrum.cpp  the spectrum switches, timer and traces
// The plot's coordinate maps are free functions in PlotGeometry.h, the
// handles' drawing and hit tests in PlotHandles.h, the response maths in
// ResponseCurves.h.
//
// Message thread, except parameterChanged (any thread).
class OutFilterRow : public juce::Component,
                     public juce::TooltipClient,
                     public DragTooltipProvider,
                     public juce::AudioProcessorValueTreeState::Listener,
                     public juce::Timer
{
public:
    // The ids come in A/B pairs: HP freq, HP Q, Mid freq, Mid gain, Mid Q, LP
    // freq, LP Q, delta, Bass tilt freq, Bass tilt gain, Treb tilt freq, Treb
    // tilt gain, EQ mode. Writes no parameter: opens linked when "msMode" is
    // off and B equals A, else unlinked with A selected.
    OutFilterRow (juce::AudioProcessorValueTreeState& parameters,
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
                  const juce::String& eqModeXA, const juce::String& eqModeXB);

    // Stops the timer, switches both taps off, then leaves the 27 listener
    // registrations before any member goes.
    ~OutFilterRow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // The values of the handle under the mouse, with a hint; "" elsewhere.
    juce::String getTooltip() override;
    bool isDragging() override;
    juce::String getDragTooltip() override;

    // Any thread: compares the id and sets bits for the message thread's
    // next pass; touches no control, takes no lock and allocates nothing.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void timerCallback() override;

    // (58, 0, width - 258, height) and (width - 192, 0, 134, height).
    juce::Rectangle<int> getPlotBounds() const;
    juce::Rectangle<int> getSidePanelBounds() const;

    //==============================================================================
    // Channel controls (OutFilterRowChannels.cpp)

    void selectChannel (int channel);
    void rebuildAttachments();
    void setLinked (bool on);
    void setMsMode (bool ms);

    void updateDeltaButtons();
    void updateEqModeButtons();
    void updateDeltaTooltips();

    // Back to the parameters' defaults. A channel's reset covers its eleven
    // bands and its filter mode, not its delta mode.
    void resetChannel (int channel);
    void resetBothChannels();
    void resetBell (int channel);
    void resetBandParameter (int band, int channel);

    void saveChannelBValues();
    void restoreChannelBValues();
    void copyChannelAToB();

    // B's eleven bands, delta and filter mode hold A's values. A pair with a
    // side missing counts with the missing side read as 0, or not at all.
    enum class MissingSide { readAsZero, ignored };
    bool channelsEqual (MissingSide = MissingSide::readAsZero) const;
    // Band `band` of B := A's, when B does not hold it already.
    void mirrorBand (int band);

    // The message thread's pass over the parameter changes since the last
    // one (bits of PendingChange); runs at every tick of pendingChanges.
    // Shows them and writes nothing.
    void handleParameterChanges (std::uint32_t bits);
    // After the state was replaced as a whole: the link state, the mode's
    // texts and B's saved values from the parameters as they are now,
    // writing none of them.
    void adoptParameterState();

    void setDeltaMode (int channel, float mode);
    void resetDeltaMode (int channel);

    void onTabAClicked();
    void onTabBClicked();
    void onTabADoubleClicked();
    void onTabBDoubleClicked();
    void onLinkClicked();
    void onLinkDoubleClicked();
    void onDeltaAClicked();
    void onDeltaADoubleClicked();
    void onDeltaBClicked();
    void onDeltaBDoubleClicked();
    void onEqModeAClicked();
    void onEqModeBClicked();
    void onMsModeClicked();
    void onBandSliderValueChanged (int band);

    //==============================================================================
    // The plot (OutFilterRowPainting.cpp). Every value is read afresh from
    // the parameter tree; the curves run over every pixel column of the area
    // they are given, into the 10-px margins beside the band.
    void drawPlot (juce::Graphics&, juce::Rectangle<int> plot);
    void drawXModeCurve (juce::Graphics&, juce::Rectangle<float> area, float bassFreq, float bassGain,
                         float midFreq, float midGain, float midQ, float trebFreq, float trebGain,
                         juce::Colour colour, float thickness);
    void drawPModeCurve (juce::Graphics&, juce::Rectangle<float> area, float hpFreq, float lpFreq,
                         float midFreq, float midGain, float midQ, float hpQ, float lpQ,
                         juce::Colour colour, float thickness);
    // One half ("yin" or "yang") of the embedded drawing, 28 px across, centred on (x, y).
    void drawYinYangHandle (juce::Graphics&, juce::StringRef id, float x, float y);
    void drawHoverReadout (juce::Graphics&, juce::Rectangle<int> plot);

    // One tap's levels as a filled trace over the inner band, -90 dB on its
    // bottom edge and 0 dB on its top (OutFilterRowSpectrum.cpp).
    void drawSpectrum (juce::Graphics&, juce::Rectangle<float> band, juce::Rectangle<int> plot,
                       const SpectrumAnalyser& tap, juce::Colour colour);

    //==============================================================================
    // Plot editing (OutFilterRowMouse.cpp). Edits go through the hidden band
    // sliders or write parameters directly; a drag holds its gestures open
    // from the press on a handle to the release.

    // Through the slider, which limits the value to its parameter's range.
    void setBandSliderValue (int band, float value);
    // Bands, delta and filter mode of one channel onto the other.
    void copyChannel (int from, int to);
    // 1, 2 copy a channel; 3 .. 6 choose the shown spectra through
    // onDisplayModeChanged; anything else does nothing.
    void onPopupMenuResult (int result);
    // What getTooltip says for the mouse at a point of the row.
    juce::String getTooltipAt (juce::Point<int> position);

    //==============================================================================
    // Display switches, called by the editor (OutFilterRowSpectrum.cpp and
    // OutFilterRowPainting.cpp)
    void setAnalysers (SpectrumAnalyser* input, SpectrumAnalyser* output);
    // Showing a spectrum switches its tap on (clearing its levels), hiding it
    // switches the tap off; the 33 ms timer runs while either is shown, and
    // neither runs while the row is off screen.
    void setShowInSpec (bool on);
    void setShowOutSpec (bool on);
    void updateSpectrumTimer();
    // Processes the shown taps and gives the parts of the plot whose pixels
    // their new levels change (the whole plot when the traces cannot be
    // compared with the ones drawn last); the timer repaints just these.
    juce::RectangleList<int> refreshSpectra();
    // Watermark and logo; repaints only on a change.
    void setShowBranding (bool show);

    // Off screen the row runs no timer and no tap takes samples; back on
    // screen it shows the parameters as they are now at once. A row starts
    // on screen.
    void setOnScreen (bool on);

    //==============================================================================
    static constexpr int numBands = 11;

    // Band indices, in the order of bandSliders and bandParamIds.
    enum Band
    {
        hpFreqBand, hpQBand, midFreqBand, midGainBand, midQBand, lpFreqBand, lpQBand,
        bassTiltFreqBand, bassTiltGainBand, trebTiltFreqBand, trebTiltGainBand
    };

    static constexpr juce::uint32 channelColourA = 0xffa0d8d0;
    static constexpr juce::uint32 channelColourB = 0xffe8d090;

    //==============================================================================
    // Fields. Construction runs in this order and destruction in reverse, so
    // every attachment goes before its slider.

    std::function<void (bool showInput, bool showOutput)> onDisplayModeChanged;

    juce::AudioProcessorValueTreeState* apvts;
    juce::String bandParamIds[numBands][2];
    juce::String deltaParamIds[2];
    juce::String eqModeParamIds[2];

    std::unique_ptr<juce::Drawable> yinYangDrawable;
    juce::Image logoImage;

    // The processor's taps, written by the editor; not owned.
    SpectrumAnalyser* inputAnalyser = nullptr;
    SpectrumAnalyser* outputAnalyser = nullptr;

    bool showBranding = true;
    bool showInputSpectrum = false;
    bool showOutputSpectrum = false;
    bool onScreen = true;

    bool hoverActive = false;
    float hoverFreq = 0.0f;
    float hoverGainDb = 0.0f;
    int hoverX = 0, hoverY = 0;

    // Never visible, never hit by the mouse; they only carry plot drags.
    TavoSlider bandSliders[numBands];
    std::unique_ptr<ParameterSliderAttachment> bandAttachments[numBands];

    DoubleClickTextButton channelTabA { "A" };
    DoubleClickTextButton channelTabB { "B" };
    DoubleClickTextButton linkButton { "Link" };
    juce::TextButton msModeButton;
    TavoSlider mixSlider;
    juce::Label mixLeftLabel;
    juce::Label mixRightLabel;
    std::unique_ptr<ParameterSliderAttachment> mixAttachment;
    UnifontDoubleClickTextButton deltaButtonA;
    UnifontDoubleClickTextButton deltaButtonB;
    juce::TextButton eqModeButtonA { "P" };
    juce::TextButton eqModeButtonB { "P" };

    // Live only in the row; every opening takes them from the values.
    bool linked = false;
    bool relinkAfterMsMode = false;
    int selectedChannel = 0;
    int channelBeforeLink = 0;
    bool msModeActive = false;
    // B's normalised band values as they were when linking (or when the row
    // opened or the state was replaced); unlinking gives them back exactly.
    float savedChannelBValues[numBands] {};

    // Plot drag state; dragHandle holds a handle code, 0 = none.
    int dragHandle = 0;
    int dragStartX = 0, dragStartY = 0;
    // HP freq, LP freq, Mid freq, Mid gain, Mid Q, HP Q, LP Q, Bass tilt
    // freq, Bass tilt gain, Treb tilt freq, Treb tilt gain.
    float dragStartValues[numBands] { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, parameterDefaults::passQ, parameterDefaults::passQ,
                                      0.0f, 0.0f, 0.0f, 0.0f };
    int wingSide = 0;
    float wingStartOffset = 20.0f;
    float wingMinOffset = 9.0f;
    float wingMaxOffset = 50.0f;

    // The curves' per-column frequencies and trigonometry, kept between paints.
    ResponseCurveEvaluator curveEvaluator;

    // The spectra's points and, per tap (input, output), the trace the plot
    // was last painted with, which the next refresh compares its levels to.
    struct DrawnTrace
    {
        std::vector<float> ys;
        int layoutGeneration = 0;
        bool valid = false;
    };

    SpectrumTraceLayout traceLayout;
    DrawnTrace drawnTraces[2];

    // The layers under the spectra (band, stop bands, 0 dB line, watermark)
    // and the selected bell's shaded band, kept as pictures between paints.
    CachedLayer backdropLayer;
    CachedLayer bellBandLayer;

    // What parameterChanged hands to the message thread.
    enum PendingChange : std::uint32_t
    {
        bandChanged = 1u << 0,
        deltaChanged = 1u << 1,
        eqModeChanged = 1u << 2,
        msModeChanged = 1u << 3,
        // The change came while the state was being replaced as a whole.
        stateReplaced = 1u << 4
    };

    // The processor whose state replacements the row tells apart from
    // edits, and which groups the gestures of one action into one undo
    // record; null for a tree of another processor.
    TavoAudioProcessor* stateOwner = nullptr;

    // The drag's gestures, open from the press on a handle to the release:
    // the selected channel's bands through their attachments, B's directly.
    std::optional<TavoAudioProcessor::UserAction> dragAction;
    std::vector<int> dragGestureBands;
    std::vector<juce::RangedAudioParameter*> dragGesturesOfB;

    // Declared last: its timer stops before any control goes.
    PendingUpdates pendingChanges { [this] (std::uint32_t bits) { handleParameterChanges (bits); } };

private:
    // One channel's eleven band values (in band order) and filter mode, as
    // the parameter tree holds them now.
    struct ChannelValues
    {
        float band[numBands];
        bool xMode;

        float operator[] (int index) const noexcept { return band[index]; }
    };

    ChannelValues readChannel (int channel) const;
    // The channel's handle under p for a press or a double-click, by its mode.
    static DragHandle handleAt (juce::Point<int> p, juce::Rectangle<int> plot, const ChannelValues&);
    // One shown tap's trace, kept in drawnTraces for the next refresh.
    void drawShownSpectrum (juce::Graphics&, juce::Rectangle<float> band, juce::Rectangle<int> plot, int tapIndex,
                            juce::Colour);
    void fillAndStrokeTrace (juce::Graphics&, const std::vector<float>& ys, juce::Colour colour) const;
    void drawChannelCurve (juce::Graphics&, juce::Rectangle<int> plot, const ChannelValues&, juce::Colour, float thickness);
    // The name and the logo over the inner band.
    void drawWatermark (juce::Graphics&, juce::Rectangle<float> band);
    void showPopupMenu();

    void setUpChannelTab (DoubleClickTextButton& button, juce::uint32 onColour);
    void setUpDeltaButton (UnifontDoubleClickTextButton& button);
    void setUpEqModeButton (juce::TextButton& button);
    void setUpMixLabel (juce::Label& label, juce::Justification justification);

    // The 27 ids the row listens to, in the order of registration.
    void forEachListenedId (const std::function<void (const juce::String&)>& visit) const;

    // Parameter access by id; a missing parameter reads as 0 and takes no write.
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    float currentValue (const juce::String& id) const;

    // Writes for the user: inside a change gesture (its own, or the drag's
    // open on that parameter). The forms by id write nothing, and open no
    // gesture, where the tree would report the value it reports now.
    void userWrite (juce::RangedAudioParameter&, float normalised);
    void userWriteIfChanged (juce::RangedAudioParameter&, float normalised);
    void writePlainValue (const juce::String& id, float value);
    void writeDefault (const juce::String& id);
    void writeSwitch (const juce::String& id, bool on);
    // `to` := `from`'s value exactly (writing nothing when it holds it already).
    void copyParameter (const juce::String& from, const juce::String& to);
    // After a write to A's parameter of the pair: B's follows while linked.
    void followAWhileLinked (const juce::String (&ids)[2]);
    // One action of the user's: one undo record for all it writes.
    TavoAudioProcessor::UserAction userAction() const;

    void beginDrag();
    // Closes the drag's gestures; dragHandle becomes 0.
    void endDrag();

    int nextDeltaMode (int channel) const;

    // What shows the link state and the M/S mode, writing no parameter.
    void showLinkState();
    void showMsMode (bool ms);
    // The sliders take their parameters' values.
    void refreshAttachments();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutFilterRow)
};
