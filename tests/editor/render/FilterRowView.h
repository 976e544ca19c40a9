#pragma once

#include "engine/TavoAudioProcessor.h"
#include "rows/OutFilterRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The filter row on a processor of its own, on the editor's background, with
// both spectra shown and fed by a test signal through the real processBlock.
// A scene sets the parameters and the row's state before the picture.
class FilterRowView : public juce::Component
{
public:
    using Scene = std::function<void (TavoAudioProcessor&, OutFilterRow&)>;

    explicit FilterRowView (const Scene& scene, int width = 1220, int height = 520);

    void paint (juce::Graphics&) override;

private:
    TavoAudioProcessor processor;
    std::unique_ptr<OutFilterRow> row;
};

// The scenes of the row that tavo_render knows, by name.
struct FilterRowScene
{
    const char* name;
    const char* description;
    std::function<std::unique_ptr<juce::Component>()> create;
};

const std::vector<FilterRowScene>& getFilterRowScenes();

// The right-click menu in L/R and M/S, opened for real, and the handle
// tooltips as the tooltip window draws them; nothing without a display.
std::unique_ptr<juce::Component> makeFilterRowMenusView();
