#pragma once

#include "DragAwareTooltipWindow.h"
#include "OnScreenWatcher.h"
#include "TopPanel.h"
#include "editor/kit/TavoLookAndFeel.h"
#include "rows/OutFilterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TavoAudioProcessor;

// The plug-in's window: the top bar and the filter row laid out once on a
// design surface of 1220 x 636 units, which one uniform transform scales to
// the window's width. The window keeps the surface's aspect ratio between
// three quarters and twice the design size; its scale is stored in the
// settings file ("uiScale") after every resize and used at the next opening.
//
// While the editor lives its look-and-feel is JUCE's default one, so that
// menus and dialogs outside the editor draw with it too; closing any editor
// clears that default.
//
// An editor that is not on screen (not yet placed, hidden by its host, its
// host's window unmapped) runs no timer of its own and has no tooltip
// window; on screen again it shows the current values at once.
//
// Message thread only.
class TavoAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TavoAudioProcessorEditor (TavoAudioProcessor&);
    ~TavoAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Called as the editor goes on or off screen.
    void setOnScreen (bool on);

    static constexpr int designSurfaceWidth = 1220;
    static constexpr int designSurfaceHeight = 636;
    static constexpr float minimumScale = 0.75f;
    static constexpr float maximumScale = 2.0f;

    // Fields, constructed in this order and destroyed in reverse.
    TavoAudioProcessor& audioProcessor;
    TavoLookAndFeel lookAndFeel;
    juce::Component content;
    int designWidth = 0;
    int designHeight = 0;
    TopPanel topPanel;
    OutFilterRow filterRow;
    // Only while on screen: its timer and the global mouse listener it adds
    // would run all the time.
    std::unique_ptr<DragAwareTooltipWindow> tooltipWindow;
    int tooltipDelayMs = 700;
    // Declared last: the panels are complete when it first reports.
    OnScreenWatcher onScreenWatcher { *this, [this] (bool on) { setOnScreen (on); } };

private:
    void applyTooltipsEnabled (bool on);
    void repaintFilterRow();
    void applyBranding (bool on);
    void applyDisplayMode (bool showInput, bool showOutput);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavoAudioProcessorEditor)
};
