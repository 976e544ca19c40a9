#pragma once

#include <juce_core/juce_core.h>

// Included by every place that reaches past JUCE's public interface (a
// private member, an internal header or class, a function JUCE declares only
// for itself) or copies behaviour JUCE keeps to itself. Each was written
// against this one JUCE release and may compile against another yet do the
// wrong thing there, so any other release stops the build until each place
// has been checked.
#if JUCE_MAJOR_VERSION != 7 || JUCE_MINOR_VERSION != 0 || JUCE_BUILDNUMBER != 5
 #error "This file reaches into JUCE 7.0.5 internals: see docs/DEVELOPING.md, 'JUCE internals'"
#endif
