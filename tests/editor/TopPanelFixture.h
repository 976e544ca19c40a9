#pragma once

#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "editor/TopPanel.h"
#include "engine/TavoAudioProcessor.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavo::test
{
// A top bar on a real processor, in a real window (menus and dialogs are
// real desktop windows too). The program runs with HOME in a temporary
// folder and with recording stand-ins for "zenity" (the file chooser) and
// "xdg-open" (the browser) first on PATH.
class PanelTest : public WithTavoLookAndFeel
{
public:
    static juce::File home();

protected:
    PanelTest();
    ~PanelTest() override;

    // Runs the message loop for a while, or until the condition holds.
    static void settle (int milliseconds = 60);
    static bool waitUntil (const std::function<bool()>& condition, int milliseconds = patientMs);

    // Stores the current parameters into each slot under the name, then
    // loads `current` and waits for its clean baseline.
    void fillSlots (const std::vector<std::pair<int, const char*>>& slots, int current);
    // Moves a band parameter and waits until the panel shows the marker.
    void editUntilMarked();
    bool markerShown() const { return panel->presetBox.getText().startsWith ("* "); }

    void openNewPanel();
    void closePanel() { panel.reset(); }
    // A new processor with a new panel on it, the performance toggle off.
    void restart();

    // Opens the menu of the button and presses the item.
    void choose (juce::Button& menuButton, const juce::String& item);

    // Dialogs: the topmost modal AlertWindow, found as the user sees it.
    static juce::AlertWindow* waitForAlert (int milliseconds = patientMs);
    static std::vector<juce::AlertWindow*> openAlerts();
    static juce::TextButton* buttonOf (juce::AlertWindow&, const juce::String& text);
    static juce::StringArray buttonTextsOf (juce::AlertWindow&);
    static juce::String messageOf (juce::AlertWindow&);
    static void type (juce::AlertWindow&, const juce::String& field, const juce::String& text);
    static void press (juce::AlertWindow&, const juce::String& buttonText);
    // Escape, through the window's peer to whatever has the focus in it.
    static void pressEscape (juce::AlertWindow&);

    // Menus: the open pop-up menu's items, read and pressed through their
    // accessibility handlers (a disabled item offers no press).
    struct MenuItem
    {
        juce::String text;
        bool enabled;
    };
    static std::vector<MenuItem> openMenuItems (int milliseconds = patientMs);
    static void pick (const juce::String& itemText);

    // The file chooser stand-in answers with this file, or cancels.
    static void chooserWillAnswer (const juce::File&);
    static void chooserWillAnswer (const std::string& pathBytes); // any bytes, as a file system may hold
    static void chooserWillCancel();
    struct ChooserRun
    {
        juce::String folder;     // the folder it was started in
        juce::StringArray args;
    };
    static std::vector<ChooserRun> chooserRuns();
    static juce::StringArray launchedAddresses();

    static juce::File scratch(); // a fresh folder for this test's files

    std::unique_ptr<TavoAudioProcessor> processor;
    std::unique_ptr<TopPanel> panel;
    juce::Component window;
};
} // namespace tavo::test
