#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The whole editor on a real processor as a user first sees it after playing
// some music through it: a settings file of its own (in a temporary HOME)
// holding the window scale, a few bands moved, and both spectra filled by
// audio run through the processor. The size is the editor's own at that scale.
std::unique_ptr<juce::Component> makeEditorView (float windowScale);
