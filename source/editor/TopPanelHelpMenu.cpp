// The help menu of the top bar: links to the maker's pages, "Refresh
// controls" and the About box.
#include "TopPanel.h"
#include "engine/TavoAudioProcessor.h"

namespace
{
// Ids start at 1 because showMenuAsync reports 0 when the menu closes without a choice.
enum HelpMenuItem
{
    makerSite = 1,
    productPage = 2,
    helpWiki = 3,
    videoChannel = 4,
    community = 5,
    bugReports = 6,
    updates = 7,
    about = 8,
    refreshControls = 9
};

struct Link
{
    int id;
    const char* text;
    const char* address;
};

// videoChannel has no entry, so linkFor gives null for it and choosing it opens nothing.
const Link links[] {
    { makerSite, "Kolm Music", "https://kolm.net/" },
    { productPage, "Tavo", "https://kolm.net/tavo/" },
    { helpWiki, "Help", "https://kolm.net/tavo/wiki/" },
    { community, "Community", "https://kolm.net/tavo/forum/" },
    { bugReports, "Report a bug or suggest a feature", "https://kolm.net/tavo/issues/" },
    { updates, "Check for updates", "https://kolm.net/tavo/downloads/" },
};

// A linear search over the table; it gives null for any id without a link, which onHelpMenuResult
// uses to tell links from the other items.
const Link* linkFor (int id)
{
    for (auto& link : links)
        if (link.id == id)
            return &link;

    return nullptr;
}

juce::String aboutText()
{
    // The version macro is joined to the literal by the compiler as adjacent string literals.
    return juce::StringArray { "Tavo v" JucePlugin_VersionString,
                               "A stereo equaliser for mid/side and left/right work.",
                               "Made by Kolm.Net.",
                               "",
                               "Contact: TBA" }
        .joinIntoString ("\n");
}
} // namespace

void TopPanel::showHelpMenu()
{
    juce::PopupMenu menu;
    // Each id passed to linkFor here has an entry in links, so the result is dereferenced without
    // a null check.
    menu.addItem (makerSite, linkFor (makerSite)->text);
    menu.addItem (productPage, linkFor (productPage)->text);
    menu.addItem (helpWiki, linkFor (helpWiki)->text);
    menu.addItem (videoChannel, "Tavo on YouTube (TBA)");
    menu.addItem (community, linkFor (community)->text);
    menu.addItem (bugReports, linkFor (bugReports)->text);
    menu.addItem (updates, linkFor (updates)->text);
    menu.addSeparator();
    menu.addItem (refreshControls, "Refresh controls");
    menu.addSeparator();
    menu.addItem (about, "About");

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                        [panel = juce::Component::SafePointer<TopPanel> (this)] (int id)
                        {
                            if (panel != nullptr)
                                panel->onHelpMenuResult (id);
                        });
}

void TopPanel::onHelpMenuResult (int id)
{
    // Link ids are tried first; only ids without a link reach the tests below.
    if (auto* link = linkFor (id))
    {
        juce::URL (link->address).launchInDefaultBrowser();
        return;
    }

    if (id == refreshControls)
    {
        // The callback runs after the processor refresh, so the editor repaints from refreshed
        // values.
        processor->refreshAllParameters();
        if (onControlsRefreshed)
            onControlsRefreshed();
    }
    else if (id == about)
    {
        // The box is shown without blocking and is tied to this panel as its associated component.
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "About Tavo", aboutText(), "OK", this);
    }
}
