/*
 * Builds two top-bar pictures for the render tool. One shows two panels on processors given the
 * same preset bank, the second of them modified, bypassed and with toggles changed, each under a
 * caption. The other opens the panel's dialogs, message boxes and menus for real in a temporary
 * desktop window, captures each as it appears and lays the captures out in three columns. Both
 * views pump the message loop after changing processors, since the panels learn of changes through
 * posted calls and change messages.
 */
#include "TopPanelViews.h"

#include "DesktopShots.h"
#include "MessagePump.h"
#include "editor/TopPanel.h"
#include "engine/TavoAudioProcessor.h"

#include <functional>
#include <vector>

namespace
{
const juce::Colour background { 0xff0c1318 };
const juce::Colour caption { 0xffc8d8d0 };

// A bank with a few named slots, slot 3 current.
void fillBank (TavoAudioProcessor& processor)
{
    const std::pair<int, const char*> slots[] { { 1, "Warm Master" }, { 2, "" }, { 3, "My Bass Lead" }, { 7, "Side Air" } };
    for (auto& [slot, name] : slots)
    {
        processor.saveCurrentToSlot (slot);
        processor.renameSlot (slot, name);
    }
    processor.loadSlot (3);
}

class TopPanelView : public juce::Component
{
public:
    TopPanelView()
    {
        fillBank (plain);
        fillBank (modified);
        // The loads' clean baselines are taken by posted calls.
        tavo::test::pumpMessages (100);
        // setValueNotifyingHost takes a normalised value here, so 0.8 is a position on the
        // parameter's range, not a gain in dB.
        modified.apvts.getParameter ("outMidGA")->setValueNotifyingHost (0.8f);
        modified.apvts.getParameter ("bypass")->setValueNotifyingHost (1.0f);

        for (auto* panel : { &plainPanel, &modifiedPanel })
            addAndMakeVisible (*panel);
        // dontSendNotification changes only how the buttons look, without running their click
        // handlers against the processor.
        modifiedPanel.perfButton.setToggleState (true, juce::dontSendNotification);
        modifiedPanel.logoButton.setToggleState (false, juce::dontSendNotification);

        setSize (1220, 150);
        // Each panel sits under its caption line: captions at y = 6 and 76, panels at y = 30 and
        // 100.
        plainPanel.setBounds (0, 30, 1220, 38);
        modifiedPanel.setBounds (0, 100, 1220, 38);

        // The panels follow the processors through change messages and posted calls.
        tavo::test::pumpMessages (100);
        // Calling the timer directly makes the panel read the processor now rather than waiting
        // for a timer tick.
        modifiedPanel.timerCallback();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
        g.setColour (caption);
        g.setFont (15.0f);
        g.drawText ("Slot 3 loaded, one undo step", 20, 6, 600, 20, juce::Justification::centredLeft);
        g.drawText ("Modified, performance on, logo off, bypassed", 20, 76, 600, 20, juce::Justification::centredLeft);
    }

private:
    TavoAudioProcessor plain, modified;
    TopPanel plainPanel { plain }, modifiedPanel { modified };
};

// The panel's real dialogs, message boxes and menus, each opened on a real
// processor, pictured as it stands on screen and closed again.
class DialogsView : public juce::Component
{
public:
    DialogsView()
    {
        fillBank (processor);
        tavo::test::pumpMessages (100);

        // The dialogs and menus need a real window of this process, with focus, as their owner
        // while they are open.
        host.setBounds (0, 0, 1220, 38);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
        panel.setBounds (host.getLocalBounds());
        host.addAndMakeVisible (panel);
        // A menu stays open only while a window of the process has the focus.
        host.toFront (true);

        capture ([this] { panel.askSaveOrDiscard (4); });
        capture ([this] { panel.showSaveAsDialog(); });
        capture ([this] { panel.showRenameEditDialog (3); });
        capture ([this] { panel.askDestinationSlot ("Paste preset into slot...", [] (int) {}); });
        capture ([this] { panel.confirmOverwriteSlot (3, [] {}); });
        capture ([this] { panel.onHelpMenuResult (8); });
        capture ([this] { panel.showPresetMenu(); });
        // The preset menu is captured once with slot 3 loaded and once after loading slot 0, with
        // messages pumped between so the panel follows the load.
        processor.loadSlot (0);
        tavo::test::pumpMessages (100);
        capture ([this] { panel.showPresetMenu(); });
        capture ([this] { panel.showHelpMenu(); });
        host.removeFromDesktop();

        // Three columns, each filled from the top.
        const auto columnOf = [] (size_t i) { return i < 3 ? 0 : i < 6 ? 1 : 2; };
        int x = 10, bottom = 0;
        for (int column = 0; column < 3; ++column)
        {
            int y = 10, widest = 0;
            for (size_t i = 0; i < shots.size(); ++i)
                if (columnOf (i) == column)
                {
                    shots[i].area = shots[i].area.withPosition (x, y);
                    y += shots[i].area.getHeight() + 10;
                    widest = juce::jmax (widest, shots[i].area.getWidth());
                }
            // Each column starts 10 px right of the widest shot before it, so after the loop x is
            // the right edge plus a 10 px margin.
            x += widest + 10;
            bottom = juce::jmax (bottom, y);
        }
        setSize (x, bottom);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
        for (auto& shot : shots)
            g.drawImage (shot.image, shot.area.toFloat());
    }

private:
    void capture (const std::function<void()>& open) { captureNewWindows (shots, open); }

    TavoAudioProcessor processor;
    juce::Component host;
    TopPanel panel { processor };
    std::vector<DesktopShot> shots;
};
} // namespace

std::unique_ptr<juce::Component> makeTopPanelView() { return std::make_unique<TopPanelView>(); }
std::unique_ptr<juce::Component> makeTopPanelDialogsView()
{
    // The dialogs and menus are desktop windows.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    return std::make_unique<DialogsView>();
}
