#include "OutFilterRow.h"

juce::String OutFilterRow::getTooltip()
{
    // No handle can be hovered before the plot is drawn.
    return {};
}

bool OutFilterRow::isDragging()
{
    return dragHandle != 0;
}

juce::String OutFilterRow::getDragTooltip()
{
    return getTooltip();
}
