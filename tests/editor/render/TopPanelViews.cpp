#include "TopPanelViews.h"

#include "MessagePump.h"
#include "editor/TopPanel.h"
#include "engine/TavoAudioProcessor.h"

#include <vector>

namespace
{
const juce::Colour background { 0xff0c1318 };
const juce::Colour caption { 0xffc8d8d0 };

juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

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
        modified.apvts.getParameter ("outMidGA")->setValueNotifyingHost (0.8f);
        modified.apvts.getParameter ("bypass")->setValueNotifyingHost (1.0f);

        for (auto* panel : { &plainPanel, &modifiedPanel })
            addAndMakeVisible (*panel);
        modifiedPanel.perfButton.setToggleState (true, juce::dontSendNotification);
        modifiedPanel.logoButton.setToggleState (false, juce::dontSendNotification);

        setSize (1220, 150);
        plainPanel.setBounds (0, 30, 1220, 38);
        modifiedPanel.setBounds (0, 100, 1220, 38);

        // The panels follow the processors through change messages and posted calls.
        tavo::test::pumpMessages (100);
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

// A pop-up menu drawn item by item with the look-and-feel, as PopupMenu draws it.
class MenuSample : public juce::Component
{
public:
    MenuSample (std::vector<std::pair<juce::String, bool>> itemsIn) : items (std::move (itemsIn))
    {
        auto& lnf = getLookAndFeel();
        int height = 8, width = 0;
        for (auto& [text, enabled] : items)
        {
            int w = 0, h = 0;
            lnf.getIdealPopupMenuItemSize (text, text.isEmpty(), -1, w, h);
            width = juce::jmax (width, w + 30);
            height += h;
        }
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override
    {
        auto& lnf = getLookAndFeel();
        lnf.drawPopupMenuBackground (g, getWidth(), getHeight());

        int y = 4;
        for (auto& [text, enabled] : items)
        {
            int w = 0, h = 0;
            lnf.getIdealPopupMenuItemSize (text, text.isEmpty(), -1, w, h);
            lnf.drawPopupMenuItem (g, { 0, y, getWidth(), h }, text.isEmpty(), enabled, false, false, false, text, {},
                                   nullptr, nullptr);
            y += h;
        }
    }

private:
    std::vector<std::pair<juce::String, bool>> items;
};

class DialogsView : public juce::Component
{
public:
    DialogsView()
    {
        // The windows size themselves within their parent: room first, the real size after.
        setSize (3000, 3000);

        auto* prompt = add (new juce::AlertWindow ("Preset modified", "This preset has been modified.",
                                                   juce::MessageBoxIconType::QuestionIcon));
        prompt->addButton ("Save as new preset", 1);
        prompt->addButton ("Overwrite current", 2);
        prompt->addButton ("Discard", 3);

        auto* saveAs = add (new juce::AlertWindow ("Save preset as...", "Pick a slot (1-127) and a name.",
                                                   juce::MessageBoxIconType::QuestionIcon));
        saveAs->addTextEditor ("slot", "4", "Slot (1-127):");
        saveAs->addTextEditor ("name", "Slot 4", "Name:");
        saveAs->addButton ("Save", 1);
        saveAs->addButton ("Cancel", 0);

        auto* rename = add (new juce::AlertWindow ("Rename/Edit preset", "Rename/Edit slot 3",
                                                   juce::MessageBoxIconType::QuestionIcon));
        rename->addTextEditor ("name", "My Bass Lead", "Name:");
        rename->addButton ("OK", 1);
        rename->addButton ("Cancel", 0);

        auto* destination = add (new juce::AlertWindow ("Paste preset into slot...", "Destination slot (1-127):",
                                                        juce::MessageBoxIconType::QuestionIcon));
        destination->addTextEditor ("slot", "4");
        destination->addButton ("OK", 1);
        destination->addButton ("Cancel", 0);

        auto* overwrite = add (new juce::AlertWindow ("Overwrite preset slot?", "Overwrite slot 3 (\"My Bass Lead\")?",
                                                      juce::MessageBoxIconType::QuestionIcon));
        overwrite->addButton ("Overwrite", 1);
        overwrite->addButton ("Cancel", 0);

        auto* replace = add (new juce::AlertWindow ("Replace entire preset bank?",
                                                    "This will erase all 4 used slot(s) and replace them with the file's contents. Continue?",
                                                    juce::MessageBoxIconType::WarningIcon));
        replace->addButton ("Replace", 1);
        replace->addButton ("Cancel", 0);

        auto* exportFailed = add (new juce::AlertWindow ("Export preset",
                                                         utf8 ("Export failed. The file could not be written \xe2\x80\x94 check disk space and permissions."),
                                                         juce::MessageBoxIconType::WarningIcon));
        exportFailed->addButton ("OK", 0);

        auto* about = add (new juce::AlertWindow ("About Tavo", "Tavo v1.0.0\nA stereo equaliser for mid/side and left/right work.\nMade by Kolm.Net.\n\nContact: TBA",
                                                  juce::MessageBoxIconType::InfoIcon));
        about->addButton ("OK", 0);

        auto* presetMenu = add (new MenuSample ({ { "Save", true }, { "Save As...", true }, { "Rename/Edit...", true }, { {}, true },
                                                  { "Copy", true }, { "Paste", true }, { {}, true },
                                                  { "Import preset...", true }, { "Export preset...", true }, { {}, true },
                                                  { "Import bank...", true }, { "Export bank...", true } }));
        auto* presetMenuAtInit = add (new MenuSample ({ { "Save", false }, { "Save As...", true }, { "Rename/Edit...", false }, { {}, true },
                                                        { "Copy", true }, { "Paste", false }, { {}, true },
                                                        { "Import preset...", false }, { "Export preset...", true }, { {}, true },
                                                        { "Import bank...", true }, { "Export bank...", true } }));
        auto* helpMenu = add (new MenuSample ({ { "Kolm Music", true }, { "Tavo", true }, { "Help", true },
                                                { "Tavo on YouTube (TBA)", true }, { "Community", true },
                                                { "Report a bug or suggest a feature", true }, { "Check for updates", true }, { {}, true },
                                                { "Refresh controls", true }, { {}, true }, { "About", true } }));

        // Three columns, each filled from the top.
        const std::vector<std::vector<juce::Component*>> columns {
            { prompt, saveAs, rename },
            { destination, overwrite, replace, exportFailed },
            { about, presetMenu, presetMenuAtInit, helpMenu },
        };
        int x = 10, bottom = 0;
        for (auto& column : columns)
        {
            int y = 10, widest = 0;
            for (auto* c : column)
            {
                c->setTopLeftPosition (x, y);
                y += c->getHeight() + 10;
                widest = juce::jmax (widest, c->getWidth());
            }
            x += widest + 10;
            bottom = juce::jmax (bottom, y);
        }
        setSize (x, bottom);
    }

    void paint (juce::Graphics& g) override { g.fillAll (background); }

private:
    template <typename C>
    C* add (C* c)
    {
        parts.emplace_back (c);
        addAndMakeVisible (c);
        return c;
    }

    std::vector<std::unique_ptr<juce::Component>> parts;
};
} // namespace

std::unique_ptr<juce::Component> makeTopPanelView() { return std::make_unique<TopPanelView>(); }
std::unique_ptr<juce::Component> makeTopPanelDialogsView()
{
    // An AlertWindow lays itself out against the screen it would appear on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    return std::make_unique<DialogsView>();
}
