#pragma once

#include "engine/TavoAudioProcessor.h"
#include "rows/OutFilterRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The filter row at the editor's size (1220 x 520) on a processor of its own,
// on the editor's background: as it opens (linked, L/R), or unlinked in M/S
// mode with delta monitor on both channels and B in "X" mode.
class FilterRowView : public juce::Component
{
public:
    explicit FilterRowView (bool midSideUnlinked);

    void paint (juce::Graphics&) override;

private:
    TavoAudioProcessor processor;
    std::unique_ptr<OutFilterRow> row;
};
