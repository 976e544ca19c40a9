/*
 * Builds the top bar's controls and keeps them in step with the processor. The constructor styles
 * each button through setUpButton and wires its click to a processor call, a settings write or one
 * of the editor's callbacks. It then registers for change messages and for "bypass", and starts a
 * 250 ms timer. A change message rebuilds the whole slot list and the undo/redo state. The timer
 * only re-reads isDirty() and redraws the "* " mark when it changed. A "bypass" change is posted
 * to pendingPower and drawn later by showPowerState, and setOnScreen pauses or resumes both the
 * timer and that pass.
 */
#include "TopPanel.h"

#include "Settings.h"
#include "engine/ParameterFacts.h"
#include "engine/StateTrees.h"
#include "engine/TavoAudioProcessor.h"

namespace
{
const juce::Colour panelBackground { 0xff0c1318 };

// The plain const char* constructor of juce::String expects ASCII, so the non-ASCII button glyphs
// and texts below are passed through this as UTF-8 bytes.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

// Builds the combo box text for a slot: its number zero-padded to three digits, two spaces, then
// the name, "(empty)" for an unused slot or "(unnamed)" for a used slot with an empty name; slot 7
// named "Air" gives "007  Air".
juce::String itemText (const TavoAudioProcessor& processor, int slot)
{
    auto text = juce::String::formatted ("%03d  ", slot);

    if (! processor.isSlotUsed (slot))
        return text + "(empty)";

    const auto name = processor.getSlotName (slot);
    return text + (name.isEmpty() ? juce::String ("(unnamed)") : name);
}
} // namespace

TopPanel::TopPanel (TavoAudioProcessor& p)
    : processor (&p),
      lastDirectory (defaultChooserFolder())
{
    setUpButton (prevButton, "<");
    setUpButton (nextButton, ">");

    setUpButton (menuButton, utf8 ("\xe2\x98\xb0")); // U+2630
    menuButton.setComponentID ("unifont");

    setUpButton (presetMenuButton, utf8 ("\xf0\x9f\x93\x9a")); // U+1F4DA
    presetMenuButton.setTooltip ("preset management");
    presetMenuButton.onClick = [this] { showPresetMenu(); };

    setUpButton (undoButton, utf8 ("\xe2\x86\xa9")); // U+21A9
    undoButton.setComponentID ("unifont");
    undoButton.setTooltip ("Undo, CTRL-Z");
    undoButton.onClick = [this] { processor->undo(); };

    setUpButton (redoButton, utf8 ("\xe2\x86\xaa")); // U+21AA
    redoButton.setComponentID ("unifont");
    redoButton.setTooltip ("Redo, CTRL-Y");
    redoButton.onClick = [this] { processor->redo(); };

    setUpButton (powerButton, utf8 ("\xe2\x8f\xbb")); // U+23FB
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip (utf8 ("power \xe2\x80\x94 lit means the plugin is engaged; unlit is a true bypass."));
    // The button is drawn from the parameter before the click handler and the listener below
    // exist, so it starts out matching "bypass".
    showPowerState();
    powerButton.onClick = [this]
    {
        // getParameter gives null for an unknown ID; the click then changes only the button's own
        // look.
        if (auto* bypass = processor->apvts.getParameter (parameterIds::bypass))
        {
            bypass->beginChangeGesture();
            // Lit means engaged, so a lit button writes 0 (not bypassed) and an unlit one writes
            // 1; the begin/end pair lets the host record the click as one gesture.
            bypass->setValueNotifyingHost (powerButton.getToggleState() ? 0.0f : 1.0f);
            bypass->endChangeGesture();
        }
    };
    // Must be undone in the destructor, or the parameter would still call into a freed panel.
    processor->apvts.addParameterListener (parameterIds::bypass, this);

    setUpButton (tooltipsButton, "?");
    tooltipsButton.setClickingTogglesState (true);
    // The tooltips toggle always starts on; unlike the perf and logo toggles it is not read from
    // the settings file.
    tooltipsButton.setToggleState (true, juce::dontSendNotification);
    tooltipsButton.setTooltip ("tooltips on/off.");
    tooltipsButton.onClick = [this]
    {
        if (onTooltipsToggled)
            onTooltipsToggled (tooltipsButton.getToggleState());
    };

    setUpButton (perfButton, "P");
    perfButton.setClickingTogglesState (true);
    perfButton.setTooltip ("performance mode -- skip the save/discard dialog when switching presets");
    // Performance mode is kept in the settings file and saved on every click; stepPreset and
    // onPresetBoxChanged read the toggle to skip the save/discard dialog.
    perfButton.setToggleState (getSettings()->getBoolValue ("optPerfMode", false), juce::dontSendNotification);
    perfButton.onClick = [this]
    {
        getSettings()->setValue ("optPerfMode", perfButton.getToggleState());
        getSettings()->saveIfNeeded();
    };

    setUpButton (logoButton, "L");
    logoButton.setClickingTogglesState (true);
    logoButton.setToggleState (getSettings()->getBoolValue ("optShowBranding", true), juce::dontSendNotification);
    logoButton.setTooltip ("logo on/off");
    logoButton.onClick = [this]
    {
        const auto on = logoButton.getToggleState();
        getSettings()->setValue ("optShowBranding", on);
        getSettings()->saveIfNeeded();

        if (onBrandingToggled)
            onBrandingToggled (on);
    };

    prevButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (+1); };
    menuButton.onClick = [this] { showHelpMenu(); };

    presetBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff121b20));
    presetBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffc8d8d0));
    presetBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff272f34));
    presetBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffc8d8d0));
    // Every change the code makes to the box passes dontSendNotification, so only a choice by the
    // user reaches onPresetBoxChanged.
    presetBox.onChange = [this] { onPresetBoxChanged(); };
    addAndMakeVisible (presetBox);

    processor->addChangeListener (this);

    // A stored path replaces the default only while it is absolute and still names a folder; an
    // empty value, a relative path or a removed folder keeps the initialiser's default.
    const auto remembered = getSettings()->getValue ("lastFileChooserDir");
    if (remembered.isNotEmpty() && juce::File::isAbsolutePath (remembered) && juce::File (remembered).isDirectory())
        lastDirectory = juce::File (remembered);

    // refreshPresetList fills all slots, selects the current one and sets undo/redo;
    // presetModified is still false here, so the first mark comes from the timer.
    startTimer (250);
    refreshPresetList();
}

TopPanel::~TopPanel()
{
    // The timer stops first so no tick runs while the panel is being torn down, and both
    // registrations are removed so the processor no longer calls into the panel once it is gone.
    stopTimer();
    processor->apvts.removeParameterListener (parameterIds::bypass, this);
    processor->removeChangeListener (this);
}

void TopPanel::setUpButton (juce::Button& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c2a32));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff80d8d0));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffc8d8d0));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121b20));
    addAndMakeVisible (button);
}

void TopPanel::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
}

// Each button is a 28 px square at fixed offsets from the left edge, from 45 % (d) or 50 % (e) of
// the width, or from the right edge. For w = 1220, d = 549 and e = 581: presets menu at 459, perf
// at 490, undo at 581, redo at 612, logo at 652, tooltips at 1072, power at 1103 and menu at 1134.
void TopPanel::resized()
{
    const auto w = getWidth();
    // Four pixels are kept off the bottom, and the height is clamped at zero for a panel under 4
    // px tall.
    const auto h = juce::jmax (getHeight() - 4, 0);
    // y = h/2 - 12 centres a 28 px button 2 px below the middle, the same centre the box gets from
    // (h - boxHeight)/2 + 2.
    const auto y = h / 2 - 12;
    const auto d = (int) ((float) w * 0.45f);
    const auto e = (int) ((float) w * 0.5f) - 29;

    const std::pair<juce::Button*, int> lefts[] {
        { &prevButton, 58 },         { &nextButton, 87 },
        { &presetMenuButton, d - 90 }, { &perfButton, d - 59 },
        { &undoButton, e },          { &redoButton, e + 31 },   { &logoButton, e + 71 },
        { &tooltipsButton, w - 148 }, { &powerButton, w - 117 }, { &menuButton, w - 86 },
    };
    for (auto& [button, x] : lefts)
        button->setBounds (x, y, 28, 28);

    const auto boxHeight = juce::jmin (h, 22);
    // The box runs from x 118 to 211 px short of d; at w = 1220 it is 338 wide and ends at 456, 3
    // px before the presets menu button. It is never narrower than 120.
    presetBox.setBounds (118, (h - boxHeight) / 2 + 2, juce::jmax (d - 211, 120), boxHeight);
}

// Rebuilds every item from slot 0 to lastSlot. Item ids are slot + 1 because a ComboBox uses id 0
// for "nothing selected".
void TopPanel::refreshPresetList()
{
    const auto current = processor->getCurrentSlot();

    presetBox.clear (juce::dontSendNotification);
    for (int slot = 0; slot <= stateTrees::lastSlot; ++slot)
        presetBox.addItem (itemText (*processor, slot), slot + 1);
    presetBox.setSelectedId (current + 1, juce::dontSendNotification);

    const auto canUndo = ! processor->undoStack.empty();
    undoButton.setEnabled (canUndo);
    // The undo and redo buttons are lit whenever their stack holds an entry; they do not toggle on
    // click.
    undoButton.setToggleState (canUndo, juce::dontSendNotification);

    const auto canRedo = ! processor->redoStack.empty();
    redoButton.setEnabled (canRedo);
    redoButton.setToggleState (canRedo, juce::dontSendNotification);
}

void TopPanel::showPresetState (bool modified)
{
    // Selecting the slot again first restores the plain item text, so the mark is never doubled:
    // "005  Lead" becomes "* 005  Lead" and never "* * 005  Lead".
    presetBox.setSelectedId (processor->getCurrentSlot() + 1, juce::dontSendNotification);

    // No item carries the marked text, so the box shows it with nothing selected.
    if (modified)
        presetBox.setText ("* " + presetBox.getText(), juce::dontSendNotification);
}

void TopPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshPresetList();
    // The flag is updated here as well, so the next tick does not redraw a mark this call has just
    // drawn.
    presetModified = processor->isDirty();
    showPresetState (presetModified);
}

void TopPanel::timerCallback()
{
    // The box text is rewritten only when the mark must appear or go, not on every tick.
    const auto modified = processor->isDirty();

    if (modified != presetModified)
    {
        presetModified = modified;
        showPresetState (modified);
    }
}

void TopPanel::setOnScreen (bool on)
{
    if (! on)
    {
        // Pausing keeps a pending "bypass" change for the next time the panel is on screen.
        stopTimer();
        pendingPower.pause();
        return;
    }

    // Repeated "on" reports do nothing while the timer runs, including the first one for a panel
    // whose constructor already started it.
    if (isTimerRunning())
        return;

    pendingPower.resume();
    // The tick runs once at once, so the mark is current before the next 250 ms have passed.
    timerCallback();
    startTimer (250);
}

void TopPanel::stepPreset (int delta)
{
    // Wide enough for any current slot and step: the processor keeps its slot
    // in range, but the sum must not overflow if one ever is not.
    const auto current = processor->getCurrentSlot();
    const auto target = (int) juce::jlimit ((juce::int64) 0, (juce::int64) stateTrees::lastSlot,
                                            (juce::int64) current + delta);

    // A step past either end clamps onto the current slot and loads nothing; at slot 0, -1 gives
    // 0.
    if (target == current)
        return;

    // Loading is then left to the dialog's answer.
    if (presetModified && ! perfButton.getToggleState())
    {
        askSaveOrDiscard (target);
        return;
    }

    // onPresetLoaded runs after every load from here, so the editor can follow the new values.
    processor->loadSlot (target);
    if (onPresetLoaded)
        onPresetLoaded();
}

void TopPanel::onPresetBoxChanged()
{
    const auto id = presetBox.getSelectedId();
    // Id 0 is JUCE's "no item selected", which leaves no slot to load.
    if (id <= 0)
        return;

    const auto target = id - 1;
    const auto current = processor->getCurrentSlot();

    if (presetModified && target != current && ! perfButton.getToggleState())
    {
        // The box already shows the new choice. It is put back to the current slot with its mark
        // while the dialog is open, and the dialog's answer does the load.
        presetBox.setSelectedId (current + 1, juce::dontSendNotification);
        showPresetState (true);
        askSaveOrDiscard (target);
        return;
    }

    processor->loadSlot (target);
    if (onPresetLoaded)
        onPresetLoaded();
}

void TopPanel::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID == parameterIds::bypass)
        pendingPower.post (1);
}

void TopPanel::showPowerState()
{
    // getRawParameterValue gives null for an unknown ID. Below 0.5 counts as not bypassed, which
    // lights the button.
    if (auto* bypass = processor->apvts.getRawParameterValue (parameterIds::bypass))
        powerButton.setToggleState (bypass->load() < 0.5f, juce::dontSendNotification);
}
