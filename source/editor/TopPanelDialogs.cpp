// The preset dialogs of the top bar: save-or-discard, save as, rename, the
// destination slot and the overwrite confirmation. Each is shown without
// blocking; its answer runs later and does nothing once the panel is gone
// (the dialog windows are desktop windows and outlive a closed editor).
#include "OkCancelBox.h"
#include "TopPanel.h"
#include "engine/StateTrees.h"
#include "engine/TavoAudioProcessor.h"

#include <limits>

namespace
{
using SafePanel = juce::Component::SafePointer<TopPanel>;
using SafeWindow = juce::Component::SafePointer<juce::AlertWindow>;

// A leading decimal integer, as typed: "12", " 12" and "12abc" give 12;
// text without one gives 0, and so does a number beyond 32 bits, which
// every range test then rejects.
int readSlotField (const juce::String& text)
{
    // Leading blanks are skipped, so " 12" reads as 12.
    auto t = text.getCharPointer();
    while (t.isWhitespace())
        ++t;

    bool negative = false;
    // At most one sign is taken; "-3" gives -3, which is left for the range test to reject.
    if (*t == '+' || *t == '-')
        negative = t.getAndAdvance() == '-';

    juce::int64 value = 0;
    while (t.isDigit())
    {
        value = value * 10 + (t.getAndAdvance() - '0');
        // The cap is one past int max so that the lowest int, written with a minus, still parses.
        // Any longer run of digits returns 0 at once, so the 64-bit value never overflows.
        if (value > (juce::int64) std::numeric_limits<int>::max() + 1)
            return 0;
    }

    value = negative ? -value : value;
    // After the sign, the only value left to reject is the positive one just past int max, which
    // gives 0.
    if (value > std::numeric_limits<int>::max())
        return 0;

    return (int) value;
}

int lowestFreeSlot (const TavoAudioProcessor& processor)
{
    // The search starts at 1, so slot 0 is never proposed. A return of 0 means every slot is used,
    // and callers read it as "none free".
    for (int slot = 1; slot <= stateTrees::lastSlot; ++slot)
        if (! processor.isSlotUsed (slot))
            return slot;

    return 0;
}

// JUCE 7's AlertWindow has no getButton: its buttons are its direct children.
juce::Button* findButton (juce::AlertWindow& window, const juce::String& text)
{
    // The search is by button text, so the text given must match the one passed to addButton
    // exactly.
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == text)
                return button;

    return nullptr;
}

// Shown modal without blocking: the answer reaches the callback once, then
// the window deletes itself.
void showModal (juce::AlertWindow* window, std::function<void (int)> onAnswer)
{
    // The last argument deletes the window once it is dismissed, so callers must not keep the raw
    // pointer past that; the callbacks below reach it only through SafeWindow.
    window->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onAnswer)), true);
}

// The field gets the focus once the window has settled on screen.
void focusFieldLater (juce::AlertWindow* window, const juce::String& field)
{
    // The SafePointer is null if the window was already answered and deleted within the 150 ms,
    // and getTextEditor is null for an unknown field name; either case skips the focus.
    juce::Timer::callAfterDelay (150, [safe = SafeWindow (window), field]
    {
        if (safe != nullptr)
            if (auto* editor = safe->getTextEditor (field))
                editor->grabKeyboardFocus();
    });
}

juce::AlertWindow* makeQuestion (const juce::String& title, const juce::String& message)
{
    return new juce::AlertWindow (title, message, juce::MessageBoxIconType::QuestionIcon);
}

void addOkAndCancel (juce::AlertWindow& window, const juce::String& ok)
{
    // Return answers 1 and Escape answers 0; the callbacks act only on 1.
    window.addButton (ok, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}
} // namespace

void TopPanel::askSaveOrDiscard (int targetSlot)
{
    // The slot is captured now, so "Overwrite current" saves the slot that was modified even if
    // the current slot changes before the answer.
    const auto slotAtPrompt = processor->getCurrentSlot();

    auto* window = makeQuestion ("Preset modified", "This preset has been modified.");
    window->addButton ("Save as new preset", 1);
    window->addButton ("Overwrite current", 2);
    window->addButton ("Discard", 3);

    // Slot 0 cannot be overwritten from here, in line with the preset menu, which offers no Save
    // for slot 0.
    if (slotAtPrompt == 0)
        if (auto* overwrite = findButton (*window, "Overwrite current"))
            overwrite->setEnabled (false);

    showModal (window, [panel = SafePanel (this), targetSlot, slotAtPrompt] (int answer)
    {
        if (panel == nullptr)
            return;

        // The answers are as follows. 1 only opens Save As, and the target is not loaded. 2 saves
        // and then falls through to load like 3. 3 loads the target and drops the edits. Any other
        // answer leaves everything as it is.
        switch (answer)
        {
            case 1:
                panel->showSaveAsDialog();
                break;

            case 2:
                panel->processor->saveCurrentToSlot (slotAtPrompt);
                [[fallthrough]];

            case 3:
                panel->processor->loadSlot (targetSlot);
                if (panel->onPresetLoaded)
                    panel->onPresetLoaded();
                break;

            default:
                break;
        }
    });
}

void TopPanel::showSaveAsDialog()
{
    const auto free = lowestFreeSlot (*processor);
    // With every slot from 1 up already used, slot 1 is proposed.
    const auto proposed = free != 0 ? free : 1;

    auto* window = makeQuestion ("Save preset as...", "Pick a slot (1-127) and a name.");
    window->addTextEditor ("slot", juce::String (proposed), "Slot (1-127):");
    window->addTextEditor ("name", stateTrees::defaultSlotName (proposed), "Name:");
    addOkAndCancel (*window, "Save");

    showModal (window, [panel = SafePanel (this), safeWindow = SafeWindow (window)] (int answer)
    {
        if (panel == nullptr || safeWindow == nullptr || answer != 1)
            return;

        // The fields are read inside the callback, which still sees the window before it deletes
        // itself; SafeWindow guards the case where it is already gone.
        const auto slot = readSlotField (safeWindow->getTextEditorContents ("slot"));
        const auto name = safeWindow->getTextEditorContents ("name").trim();

        // A number that isStoredSlotNumber rejects, including the 0 that readSlotField gives for
        // unreadable text, ends the answer without saving.
        if (! stateTrees::isStoredSlotNumber (slot))
            return;

        panel->processor->saveCurrentToSlot (slot);
        // A blank name skips renameSlot, leaving the slot with whatever name the save gave it.
        if (name.isNotEmpty())
            panel->processor->renameSlot (slot, name);
        // Only after saving does the saved slot become the current one.
        panel->processor->setCurrentSlot (slot);
    });
    // The slot field is already filled, so focus goes to the name.
    focusFieldLater (window, "name");
}

void TopPanel::showRenameEditDialog (int slot)
{
    auto* window = makeQuestion ("Rename/Edit preset", juce::String::formatted ("Rename/Edit slot %d", slot));
    window->addTextEditor ("name", processor->getSlotName (slot), "Name:");
    addOkAndCancel (*window, "OK");

    showModal (window, [panel = SafePanel (this), safeWindow = SafeWindow (window), slot] (int answer)
    {
        if (panel == nullptr || safeWindow == nullptr || answer != 1)
            return;

        const auto name = safeWindow->getTextEditorContents ("name").trim();
        // A blank entry keeps the old name.
        if (name.isNotEmpty())
            panel->processor->renameSlot (slot, name);
    });
    focusFieldLater (window, "name");
}

void TopPanel::askDestinationSlot (const juce::String& title, std::function<void (int)> onChosen)
{
    // The proposal is the current slot, but at least 1, or the lowest free slot when that one is
    // used. From slot 0, with 1 used and 5 the first free slot, it proposes 5; with all used it
    // keeps the used slot, which the confirmation below then asks about.
    auto proposed = juce::jmax (1, processor->getCurrentSlot());
    if (processor->isSlotUsed (proposed))
        if (const auto free = lowestFreeSlot (*processor); free != 0)
            proposed = free;

    auto* window = makeQuestion (title, "Destination slot (1-127):");
    window->addTextEditor ("slot", juce::String (proposed));
    addOkAndCancel (*window, "OK");

    showModal (window, [panel = SafePanel (this), safeWindow = SafeWindow (window), onChosen] (int answer)
    {
        if (panel == nullptr || safeWindow == nullptr || answer != 1)
            return;

        const auto slot = readSlotField (safeWindow->getTextEditorContents ("slot"));
        if (! stateTrees::isStoredSlotNumber (slot))
            return;

        // A used slot gets a second question, and onChosen runs only if it is confirmed; a free
        // slot goes straight through.
        if (panel->processor->isSlotUsed (slot))
            panel->confirmOverwriteSlot (slot, [onChosen, slot] { onChosen (slot); });
        else
            onChosen (slot);
    });
    focusFieldLater (window, "slot");
}

void TopPanel::confirmOverwriteSlot (int slot, std::function<void()> onConfirmed)
{
    // For slot 3 named "Pad" this reads: Overwrite slot 3 ("Pad")?
    const auto message = juce::String::formatted ("Overwrite slot %d (", slot) + "\"" + processor->getSlotName (slot)
                       + "\"" + ")?";

    juce::AlertWindow::showAsync (makeOkCancelOptions (juce::MessageBoxIconType::QuestionIcon, "Overwrite preset slot?",
                                                       message, "Overwrite", "Cancel", this),
                                  [panel = SafePanel (this), onConfirmed] (int answer)
                                  {
                                      // Only answer 1 (the "Overwrite" button) runs the action.
                                      if (panel != nullptr && answer == 1)
                                          onConfirmed();
                                  });
}
