/*
 * Pairs each on-screen text with the face expected to draw it, in one constant table that the
 * glyph tests iterate. Non-ASCII characters are written as hex byte escapes, so the source stays
 * plain ASCII while each string holds UTF-8 bytes. Comments inside the table group the entries by
 * where they appear, from the top bar through dialogs and menus to the filter row and the plot.
 * Being a header with only inline constexpr data, it can be included by several test files without
 * duplicate definitions.
 */
#pragma once

// Every text that the editor shell and the filter row put on screen: button
// texts, tooltips, list items, menus, dialogs and message boxes, labels and
// the number formats, with the face that draws each (UTF-8). The glyph tests
// of each platform walk it.
namespace tavo::test
{
// Three faces an entry can be tagged with. Most entries use uiFace; the entries made of single
// symbols use unifontFace, and the last entry alone uses brandingFace, so a test can check each
// string against the face it is tagged with.
enum class Drawn { uiFace, unifontFace, brandingFace };

// One table row: the face plus a pointer to a string literal, which keeps the type a literal type
// and usable in constexpr.
struct ScreenText
{
    // Tells the tests which face's glyph coverage the text must satisfy.
    Drawn face;
    // Points at a string literal with static storage, so the pointer stays valid for the whole run
    // and needs no ownership. Multi-byte escapes mean strlen counts bytes, not characters, for the
    // non-ASCII entries.
    const char* text;
};

// The size is deduced from the initialiser, so adding or removing a row changes
// std::size(screenTexts) with no other edit. Entries may repeat across groups; nothing in the
// table needs them to be unique. The version entry joins "Tavo v" with TAVO_VERSION_STRING by
// adjacent literal concatenation, which only compiles when that macro is defined as a string
// literal. The entry of digits, signs, point, percent and k gathers the characters of the readouts
// in one place.
inline constexpr ScreenText screenTexts[] {
    // Top bar buttons and tooltips.
    { Drawn::uiFace, "<" }, { Drawn::uiFace, ">" }, { Drawn::uiFace, "?" }, { Drawn::uiFace, "P" }, { Drawn::uiFace, "L" },
    { Drawn::uiFace, "\xf0\x9f\x93\x9a" },
    { Drawn::unifontFace, "\xe2\x98\xb0" }, { Drawn::unifontFace, "\xe2\x86\xa9" }, { Drawn::unifontFace, "\xe2\x86\xaa" },
    { Drawn::unifontFace, "\xe2\x8f\xbb" },
    { Drawn::uiFace, "preset management" }, { Drawn::uiFace, "tooltips on/off." }, { Drawn::uiFace, "Undo, CTRL-Z" },
    { Drawn::uiFace, "Redo, CTRL-Y" },
    { Drawn::uiFace, "performance mode -- skip the save/discard dialog when switching presets" },
    { Drawn::uiFace, "logo on/off" },
    { Drawn::uiFace, "power \xe2\x80\x94 lit means the plugin is engaged; unlit is a true bypass." },
    // The slot list.
    { Drawn::uiFace, "* 000  Init" }, { Drawn::uiFace, "005  (empty)" }, { Drawn::uiFace, "012  (unnamed)" },
    // Preset dialogs.
    { Drawn::uiFace, "Preset modified" }, { Drawn::uiFace, "This preset has been modified." },
    { Drawn::uiFace, "Save as new preset" }, { Drawn::uiFace, "Overwrite current" }, { Drawn::uiFace, "Discard" },
    { Drawn::uiFace, "Save preset as..." }, { Drawn::uiFace, "Pick a slot (1-127) and a name." },
    { Drawn::uiFace, "Slot (1-127):" }, { Drawn::uiFace, "Name:" }, { Drawn::uiFace, "Save" }, { Drawn::uiFace, "Cancel" },
    { Drawn::uiFace, "Rename/Edit preset" }, { Drawn::uiFace, "Rename/Edit slot 42" }, { Drawn::uiFace, "OK" },
    { Drawn::uiFace, "Destination slot (1-127):" }, { Drawn::uiFace, "Overwrite preset slot?" },
    { Drawn::uiFace, "Overwrite slot 5 (\"Pad\")?" }, { Drawn::uiFace, "Overwrite" },
    // Preset menu, file and clipboard actions.
    { Drawn::uiFace, "Save As..." }, { Drawn::uiFace, "Rename/Edit..." }, { Drawn::uiFace, "Copy" }, { Drawn::uiFace, "Paste" },
    { Drawn::uiFace, "Import preset..." }, { Drawn::uiFace, "Export preset..." }, { Drawn::uiFace, "Import bank..." },
    { Drawn::uiFace, "Export bank..." }, { Drawn::uiFace, "Paste preset into slot..." },
    { Drawn::uiFace, "Import preset into slot..." }, { Drawn::uiFace, "Import preset XML" },
    { Drawn::uiFace, "Export preset to XML" }, { Drawn::uiFace, "Import preset bank (replaces all slots)" },
    { Drawn::uiFace, "Export preset bank to XML" }, { Drawn::uiFace, "Replace entire preset bank?" },
    { Drawn::uiFace, "This will erase all 12 used slot(s) and replace them with the file's contents. Continue?" },
    { Drawn::uiFace, "Replace" }, { Drawn::uiFace, "Import preset" }, { Drawn::uiFace, "Export preset" },
    { Drawn::uiFace, "Import bank" }, { Drawn::uiFace, "Export bank" },
    { Drawn::uiFace, "Clipboard does not contain a Tavo preset." },
    { Drawn::uiFace, "Could not import the preset. The clipboard content may be from an incompatible version." },
    { Drawn::uiFace, "Could not import preset. The file may be missing, malformed, or from an incompatible version." },
    { Drawn::uiFace, "Export failed. The file could not be written \xe2\x80\x94 check disk space and permissions." },
    { Drawn::uiFace, "File is not a valid Tavo preset bank." },
    // Help menu and About box.
    { Drawn::uiFace, "Kolm Music" }, { Drawn::uiFace, "Tavo" }, { Drawn::uiFace, "Help" },
    { Drawn::uiFace, "Tavo on YouTube (TBA)" }, { Drawn::uiFace, "Community" },
    { Drawn::uiFace, "Report a bug or suggest a feature" }, { Drawn::uiFace, "Check for updates" },
    { Drawn::uiFace, "Refresh controls" }, { Drawn::uiFace, "About" }, { Drawn::uiFace, "About Tavo" },
    { Drawn::uiFace, "Tavo v" TAVO_VERSION_STRING }, { Drawn::uiFace, "A stereo equaliser for mid/side and left/right work." },
    { Drawn::uiFace, "Made by Kolm.Net." }, { Drawn::uiFace, "Contact: TBA" },
    // Filter row: tabs, buttons, captions, tooltips, menu and readouts.
    { Drawn::uiFace, "A" }, { Drawn::uiFace, "B" }, { Drawn::uiFace, "M" }, { Drawn::uiFace, "S" }, { Drawn::uiFace, "R" },
    { Drawn::uiFace, "Link" }, { Drawn::uiFace, "L/R" }, { Drawn::uiFace, "M/S" }, { Drawn::uiFace, "X" },
    { Drawn::uiFace, "Dry" }, { Drawn::uiFace, "Wet" }, { Drawn::uiFace, "Mono" }, { Drawn::uiFace, "Sides" },
    { Drawn::unifontFace, "\xce\x94" }, { Drawn::unifontFace, "\xc3\x98" },
    { Drawn::uiFace, "P=HP/LP Pass filters, X=tilt EQ" },
    { Drawn::uiFace, "L/R = normal stereo. M/S = left tab EQs the mid (center), right tab the side (stereo edges)." },
    { Drawn::uiFace, "on: link channels. off: restore previous. double click reset just these to their default" },
    { Drawn::uiFace, "mix \xe2\x80\x94 L/R mode: dry against EQ'd, default 100%. M/S mode: mono (left end) to sides (right end), default 50% = neutral. Level stays flat across the travel." },
    { Drawn::uiFace, "Channel L. Double-click to reset L's filter to defaults." },
    { Drawn::uiFace, "click to cycle \xe2\x80\x94 delta monitor / polarity flip (both channels). Double-click to reset." },
    { Drawn::uiFace, "Ch S: click to cycle \xe2\x80\x94 delta monitor. Double-click to reset." },
    { Drawn::uiFace, "Bass Tilt: 120 Hz    Gain: +3.0 dB    (drag \xe2\x86\x94 pivot, \xe2\x86\x95 tilt)" },
    { Drawn::uiFace, "Treble Tilt: 8.50 kHz    Gain: -1.5 dB    (drag \xe2\x86\x94 pivot, \xe2\x86\x95 tilt)" },
    { Drawn::uiFace, "HP: 20 Hz    Q: 0.71    (drag \xe2\x86\x94 freq, \xe2\x86\x95 Q)" },
    { Drawn::uiFace, "LP: 20.0 kHz    Q: 0.71    (drag \xe2\x86\x94 freq, \xe2\x86\x95 Q)" },
    { Drawn::uiFace, "Freq: 1.00 kHz    Gain: -12.5 dB    Q: 4.00" },
    { Drawn::uiFace, "Bell Q: 0.50 \xe2\x80\x94 drag toward centre = narrower, away = wider" },
    { Drawn::uiFace, "Copy Ch L ==> Ch R" }, { Drawn::uiFace, "Copy Ch R ==> Ch L" },
    { Drawn::uiFace, "Copy Ch M ==> Ch S" }, { Drawn::uiFace, "Copy Ch S ==> Ch M" },
    { Drawn::uiFace, "display both" }, { Drawn::uiFace, "display input" },
    { Drawn::uiFace, "display output" }, { Drawn::uiFace, "display off" }, { Drawn::uiFace, "0123456789 +-.%k" },
    // The plot's axis labels and hover readout.
    { Drawn::uiFace, "100" }, { Drawn::uiFace, "1k" }, { Drawn::uiFace, "10k" }, { Drawn::uiFace, "-12" },
    { Drawn::uiFace, "+6" }, { Drawn::uiFace, "Freq: 20.00 kHz    Gain: -14.7 dB" },
    { Drawn::brandingFace, "Tavo" },
};
} // namespace tavo::test
