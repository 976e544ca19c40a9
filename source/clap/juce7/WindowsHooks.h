#pragma once

#include "engine/juce7/JuceInternals.h"

#include <memory>

namespace tavo::clap
{
// Hosts on Windows often keep keystrokes and the mouse wheel from their child
// windows; JUCE's own plug-in clients hook them over to JUCE's windows while
// an editor is open, with a class of their own (juce::WindowsHooks). The hooks
// stay while any returned handle lives. Nothing elsewhere (null).
std::shared_ptr<void> hookKeysAndWheelForJuceWindows();
} // namespace tavo::clap
