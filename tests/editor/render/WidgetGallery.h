#pragma once

#include "editor/kit/DoubleClickTextButton.h"
#include "editor/kit/TavoSlider.h"
#include "editor/kit/UnifontDoubleClickTextButton.h"
#include "editor/kit/UnifontTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// Every widget of the editor shell in the states that matter, the tooltip
// box at several lengths, the four faces, the logo and the yin-yang drawing,
// on the editor's background.
class WidgetGallery : public juce::Component
{
public:
    WidgetGallery();

    void paint (juce::Graphics&) override;

private:
    template <typename C>
    C& add (std::unique_ptr<C> c, juce::Rectangle<int> bounds);

    void addKnobs();
    void addButtons();
    void addTooltips();

    std::vector<std::unique_ptr<juce::Component>> widgets;
    juce::Image logo;
    std::unique_ptr<juce::Drawable> yinYang;
};
