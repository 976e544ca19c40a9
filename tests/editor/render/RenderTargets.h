#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// A component that tavo_render can draw by name. create() runs with a
// TavoLookAndFeel already JUCE's default and must return the component at
// the size it is to be drawn. Something that needs more than a component
// (a processor behind an editor, say) returns a holder component that owns
// it and shows the real one as its child. It returns nothing when it cannot
// be drawn here (it needs a display, say).
struct RenderTarget
{
    juce::String name;
    juce::String description;
    std::function<std::unique_ptr<juce::Component>()> create;
};

// Every registered target; RenderTargets.cpp is the one list.
const std::vector<RenderTarget>& getRenderTargets();
