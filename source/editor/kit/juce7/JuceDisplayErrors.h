#pragma once

#include "engine/juce7/JuceInternals.h"

// Keeps X errors on JUCE's own display connection away from the process's X
// error handler.
//
// Inside a plug-in JUCE 7 installs no X error handler, so an error caused by
// one of JUCE's requests (about a window the host has just destroyed, say)
// reaches the handler of the host's toolkit, which may end the process: GTK's
// does. Xlib lets a connection carry its own hook for each error code, which
// every error on that connection passes before the process's handler; JUCE's
// connection gets hooks that take every error (after any hook an X library
// had there) and count it. They are set by the first editor, before any
// window of ours exists, and last as long as the connection, so they also
// cover JUCE's event callbacks after an editor has closed.
//
// Nothing process-wide changes: the process's handler stays whatever it is,
// and errors on every other connection reach it as before. Each copy of this
// code (Tavo.vst3 and Tavo.clap in one process carry one each, with their
// own JUCE and connection) hooks only its own JUCE's connection, which that
// JUCE closes, taking the hooks along, before the module can be unloaded; so
// no copy ever calls into another, and modules may come and go in any order.
//
// X11 only; elsewhere these do nothing.
namespace JuceDisplayErrors
{
// Opens JUCE's display connection if it is not open yet and hooks it.
// Message thread.
void absorbOnJuceDisplay();

// Hooks `display` (an Xlib Display*) until it closes; hooking it again does
// nothing. False when it cannot be hooked (no X library). Call on the thread
// that uses the connection.
bool absorbOn (void* display);

// Errors taken so far on every connection hooked.
int absorbedCount() noexcept;
} // namespace JuceDisplayErrors
