// The preset menu of the top bar and what its entries do on the editor
// side: the file choosers and the folder they remember, the clipboard, the
// confirmations and one warning box for each failed operation. The reading
// and writing itself is the processor's.
#include "OkCancelBox.h"
#include "Settings.h"
#include "TopPanel.h"
#include "engine/AtomicFile.h"
#include "engine/FileNames.h"
#include "engine/StateTrees.h"
#include "engine/TavoAudioProcessor.h"
#include "engine/XmlInput.h"

namespace
{
using SafePanel = juce::Component::SafePointer<TopPanel>;

// Ids start at 1 because showMenuAsync reports 0 when the menu closes without a choice.
enum PresetMenuItem
{
    save = 1,
    saveAs = 2,
    renameEdit = 3,
    importPreset = 4,
    exportPreset = 5,
    copy = 6,
    paste = 7,
    importBank = 8,
    exportBank = 9
};

constexpr int openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
// warnAboutOverwriting makes the chooser itself ask before an existing file is picked for export.
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;

// The same name is proposed for both bank import and export, inside the remembered folder.
const char* const defaultBankFileName = "default_bank.xml";

juce::String exportFailedMessage (const juce::File& file)
{
    // The causes are tried in order: too long, then a name that is not a file, and any other
    // failure gets the generic message.
    if (fileNames::isTooLong (file))
        return juce::String (juce::CharPointer_UTF8 (
            "Export failed. The file name is too long \xe2\x80\x94 choose a shorter name."));

    if (atomicFile::namesSomethingElse (file))
        return juce::String (juce::CharPointer_UTF8 (
            "Export failed. The name belongs to a folder, a device or a pipe, not a file \xe2\x80\x94 choose another name."));

    return juce::String (juce::CharPointer_UTF8 (
        "Export failed. The file could not be written \xe2\x80\x94 check disk space and permissions."));
}

// The file name proposed for a slot's preset: blanks become "_". Path
// separators, which a name brought in from a file or the clipboard may hold,
// become "_" too, so the proposal stays in the remembered folder. A long
// name is cut back to fit the file system.
juce::String presetFileNameFor (const juce::String& slotName)
{
    // For "My Lead/2" the name becomes "My_Lead_2" and is passed with the ".tavo.xml" suffix to
    // fileNames::fitted.
    return fileNames::fitted (slotName.replaceCharacters (" /\\:", "____"), ".tavo.xml");
}

// Whether the folder can be stored for the next opening: its path must read
// back from the settings file (XML) and name the folder itself. A name with a
// byte that is not UTF-8 reaches JUCE as other characters, naming no folder.
bool isStorableFolder (const juce::File& folder)
{
    return isXmlText (folder.getFullPathName()) && folder.isDirectory();
}
} // namespace

void TopPanel::showPresetMenu()
{
    const auto current = processor->getCurrentSlot();
    const auto used = processor->isSlotUsed (current);
    // Slot 0 turns off Save, Rename, Paste and Import preset. Copy and Export need a used slot,
    // and Save As and both bank items are always on.
    const auto notInit = current != 0;

    juce::PopupMenu menu;
    menu.addItem (save, "Save", notInit);
    menu.addItem (saveAs, "Save As...", true);
    menu.addItem (renameEdit, "Rename/Edit...", notInit && used);
    menu.addSeparator();
    menu.addItem (copy, "Copy", used);
    menu.addItem (paste, "Paste", notInit);
    menu.addSeparator();
    menu.addItem (importPreset, "Import preset...", notInit);
    menu.addItem (exportPreset, "Export preset...", used);
    menu.addSeparator();
    menu.addItem (importBank, "Import bank...", true);
    menu.addItem (exportBank, "Export bank...", true);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetMenuButton),
                        [panel = SafePanel (this)] (int id)
                        {
                            if (panel != nullptr)
                                panel->onPresetMenuResult (id);
                        });
}

void TopPanel::onPresetMenuResult (int id)
{
    // The menu answers later, so each case checks its own condition again against the slot that is
    // current now.
    const auto current = processor->getCurrentSlot();

    switch (id)
    {
        case save:
            if (current == 0)
                break;
            if (processor->isSlotUsed (current))
                confirmOverwriteSlot (current, [this, current] { processor->saveCurrentToSlot (current); });
            else
                processor->saveCurrentToSlot (current);
            break;

        case saveAs:
            showSaveAsDialog();
            break;

        case renameEdit:
            if (current != 0 && processor->isSlotUsed (current))
                showRenameEditDialog (current);
            break;

        case importPreset:
            if (current != 0)
                launchChooser ("Import preset XML", chooserStartFolder(), openFlags,
                               [] (TopPanel& p, const juce::FileChooser& c) { p.onImportPresetFileChosen (c); });
            break;

        case exportPreset:
            // The export proposal is the slot's name made into a file name inside the start
            // folder.
            if (processor->isSlotUsed (current))
                launchChooser ("Export preset to XML",
                               chooserStartFolder().getChildFile (presetFileNameFor (processor->getSlotName (current))), saveFlags,
                               [current] (TopPanel& p, const juce::FileChooser& c) { p.onExportPresetFileChosen (c, current); });
            break;

        case copy:
            if (processor->isSlotUsed (current))
                if (const auto text = processor->copySlotAsText (current); text.isNotEmpty())
                    juce::SystemClipboard::copyTextToClipboard (text);
            break;

        case paste:
        {
            const auto text = juce::SystemClipboard::getTextFromClipboard();
            // An empty clipboard is ignored without a message. Text without "<Slot" gets a
            // warning, and the full check is left to pasteSlotFromText.
            if (text.isEmpty())
                break;

            if (! text.contains ("<Slot"))
            {
                showWarning ("Paste", "Clipboard does not contain a Tavo preset.");
                break;
            }

            // The text is captured now, so a clipboard that changes while the dialogs are open
            // does not change what is pasted.
            askDestinationSlot ("Paste preset into slot...", [this, text] (int slot) { pasteIntoSlot (slot, text); });
            break;
        }

        case importBank:
            launchChooser ("Import preset bank (replaces all slots)", chooserStartFolder().getChildFile (defaultBankFileName),
                           openFlags, [] (TopPanel& p, const juce::FileChooser& c) { p.onImportBankFileChosen (c); });
            break;

        case exportBank:
            launchChooser ("Export preset bank to XML", chooserStartFolder().getChildFile (defaultBankFileName), saveFlags,
                           [] (TopPanel& p, const juce::FileChooser& c) { p.onExportBankFileChosen (c); });
            break;

        default:
            break;
    }
}

juce::File TopPanel::defaultChooserFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Falls back to the home folder when there is no documents folder.
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File TopPanel::chooserStartFolder() const
{
    // Checked on every use, so a remembered folder removed in the meantime falls back to the
    // default.
    return lastDirectory.isDirectory() ? lastDirectory : defaultChooserFolder();
}

void TopPanel::launchChooser (const juce::String& title, const juce::File& initialFile, int chooserFlags,
                              std::function<void (TopPanel&, const juce::FileChooser&)> completion)
{
    // The chooser is kept as a member because it must stay alive until launchAsync answers. A new
    // launch replaces, and so destroys, any previous chooser.
    fileChooser = std::make_unique<juce::FileChooser> (title, initialFile, "*.xml");
    fileChooser->launchAsync (chooserFlags, [panel = SafePanel (this), completion] (const juce::FileChooser& chooser)
    {
        if (panel != nullptr)
            completion (*panel, chooser);
    });
}

void TopPanel::rememberChooserFolder (const juce::File& chosen)
{
    // The in-memory folder is updated even when it cannot be stored, so later choosers in this
    // session still start there.
    lastDirectory = chosen.getParentDirectory();

    // The settings file is written only for a folder that reads back as itself.
    if (! isStorableFolder (lastDirectory))
        return;

    getSettings()->setValue ("lastFileChooserDir", lastDirectory.getFullPathName());
    getSettings()->saveIfNeeded();
}

void TopPanel::onImportPresetFileChosen (const juce::FileChooser& chooser)
{
    const auto file = chooser.getResult();
    // A cancelled chooser gives an empty File.
    if (file == juce::File())
        return;

    // The folder is remembered before the destination dialog, so it is kept even if that dialog is
    // cancelled.
    rememberChooserFolder (file);
    askDestinationSlot ("Import preset into slot...", [this, file] (int slot) { importPresetIntoSlot (slot, file); });
}

void TopPanel::onExportPresetFileChosen (const juce::FileChooser& chooser, int slot)
{
    const auto file = chooser.getResult();
    if (file == juce::File())
        return;

    rememberChooserFolder (file);
    if (! processor->exportSlotToFile (slot, file))
        showWarning ("Export preset", exportFailedMessage (file));
}

void TopPanel::onImportBankFileChosen (const juce::FileChooser& chooser)
{
    const auto file = chooser.getResult();
    if (file == juce::File())
        return;

    rememberChooserFolder (file);

    int used = 0;
    // Used slots from 1 to lastSlot are counted for the message; slot 0 is not counted.
    for (int slot = 1; slot <= stateTrees::lastSlot; ++slot)
        if (processor->isSlotUsed (slot))
            ++used;

    const auto message = juce::String::formatted (
        "This will erase all %d used slot(s) and replace them with the file's contents. Continue?", used);

    juce::AlertWindow::showAsync (makeOkCancelOptions (juce::MessageBoxIconType::WarningIcon, "Replace entire preset bank?",
                                                       message, "Replace", "Cancel", this),
                                  [panel = SafePanel (this), file] (int answer)
                                  {
                                      if (panel != nullptr)
                                          panel->onReplaceBankConfirmed (answer, file);
                                  });
}

void TopPanel::onExportBankFileChosen (const juce::FileChooser& chooser)
{
    const auto file = chooser.getResult();
    if (file == juce::File())
        return;

    rememberChooserFolder (file);
    if (! processor->exportBankToFile (file))
        showWarning ("Export bank", exportFailedMessage (file));
}

void TopPanel::onReplaceBankConfirmed (int result, const juce::File& bankFile)
{
    // Only answer 1 (the "Replace" button) imports; a failed import gets one warning.
    if (result == 1 && ! processor->importBankFromFile (bankFile))
        showWarning ("Import bank", "File is not a valid Tavo preset bank.");
}

void TopPanel::importPresetIntoSlot (int slot, const juce::File& presetFile)
{
    // A successful import is loaded at once, which makes the target slot the current one.
    if (processor->importSlotFromFile (slot, presetFile))
        processor->loadSlot (slot);
    else
        showWarning ("Import preset",
                     "Could not import preset. The file may be missing, malformed, or from an incompatible version.");
}

void TopPanel::pasteIntoSlot (int slot, const juce::String& clipboardText)
{
    // As with a file import, a successful paste is loaded at once.
    if (processor->pasteSlotFromText (slot, clipboardText))
        processor->loadSlot (slot);
    else
        showWarning ("Paste", "Could not import the preset. The clipboard content may be from an incompatible version.");
}

void TopPanel::showWarning (const juce::String& title, const juce::String& message)
{
    // Every warning box is shown without blocking and is tied to this panel as its associated
    // component.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK", this);
}
