#pragma once

#include "editor/kit/PendingUpdates.h"
#include "editor/kit/UnifontTextButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

class TavoAudioProcessor;

// The bar across the top of the editor: preset navigation and the list of
// the 128 slots (marked with "* " while the parameters differ from the last
// loaded or saved state), the preset and help menus, undo and redo, the
// performance, logo and tooltips toggles and the power switch.
//
// Bank, undo and file work go straight to the processor on the message
// thread; the panel follows the processor through its change messages, a
// 250 ms poll of isDirty() and a listener on "bypass". Every asynchronous
// answer (menus, dialogs, message boxes, file choosers, delayed focus)
// holds a SafePointer and does nothing once the panel is gone. A change of
// "bypass" on any thread only sets a bit that the panel's own pass on the
// message thread takes up.
//
// The members are split by concern: TopPanel.cpp (bar, list, navigation,
// power), TopPanelDialogs.cpp (the five preset dialogs),
// TopPanelPresetMenu.cpp (preset menu, files, clipboard) and
// TopPanelHelpMenu.cpp (help menu, About box).
class TopPanel : public juce::Component,
                 public juce::ChangeListener,
                 public juce::AudioProcessorValueTreeState::Listener,
                 public juce::Timer
{
public:
    explicit TopPanel (TavoAudioProcessor&);
    ~TopPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // Any thread: only marks the power button for the message thread's next
    // pass; takes no lock and allocates nothing.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    void setUpButton (juce::Button&, const juce::String& text);
    void refreshPresetList();
    void showPresetState (bool modified);
    void stepPreset (int delta);
    void onPresetBoxChanged();

    // Preset dialogs.
    void askSaveOrDiscard (int targetSlot);
    void showSaveAsDialog();
    void showRenameEditDialog (int slot);
    void askDestinationSlot (const juce::String& title, std::function<void (int)> onChosen);
    void confirmOverwriteSlot (int slot, std::function<void()> onConfirmed);

    // Preset menu and its file and clipboard actions.
    void showPresetMenu();
    void onPresetMenuResult (int id);
    void onImportPresetFileChosen (const juce::FileChooser&);
    void onExportPresetFileChosen (const juce::FileChooser&, int slot);
    void onImportBankFileChosen (const juce::FileChooser&);
    void onExportBankFileChosen (const juce::FileChooser&);
    void onReplaceBankConfirmed (int result, const juce::File& bankFile);
    void importPresetIntoSlot (int slot, const juce::File& presetFile);
    void pasteIntoSlot (int slot, const juce::String& clipboardText);
    void rememberChooserFolder (const juce::File& chosen);

    // Help menu.
    void showHelpMenu();
    void onHelpMenuResult (int id);

    TavoAudioProcessor* processor;

    juce::TextButton prevButton;
    juce::TextButton nextButton;
    juce::TextButton menuButton;
    juce::TextButton presetMenuButton;
    juce::TextButton tooltipsButton;
    juce::TextButton undoButton;
    juce::TextButton redoButton;
    juce::TextButton perfButton;
    juce::TextButton logoButton;
    UnifontTextButton powerButton;
    juce::ComboBox presetBox;

    std::function<void (bool)> onTooltipsToggled;
    std::function<void()> onControlsRefreshed;
    std::function<void()> onPresetLoaded;
    std::function<void (bool)> onBrandingToggled;

    // Any thread: a change of "bypass" waits for the panel's next pass.
    bool isPowerPending() const noexcept { return pendingPower.isPending(); }

    // Off screen the panel runs no timer (no modified poll, no power pass);
    // back on screen it shows the modified mark and the power state as they
    // are now at once. A panel starts on screen.
    void setOnScreen (bool on);
    bool isPowerTicking() const noexcept { return pendingPower.isTicking(); }

    bool presetModified = false;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::File lastDirectory;

private:
    // Declared last among the fields: its timer stops before any button goes.
    PendingUpdates pendingPower { [this] (std::uint32_t bits) { if (bits != 0) showPowerState(); } };

    // The power button from "bypass" as it is now.
    void showPowerState();

    // The documents folder, or the home folder where there is none.
    static juce::File defaultChooserFolder();
    // The remembered folder while it is one, else the default.
    juce::File chooserStartFolder() const;
    void launchChooser (const juce::String& title, const juce::File& initialFile, int chooserFlags,
                        std::function<void (TopPanel&, const juce::FileChooser&)> completion);
    void showWarning (const juce::String& title, const juce::String& message);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopPanel)
};
