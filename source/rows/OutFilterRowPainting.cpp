#include "OutFilterRow.h"

void OutFilterRow::paint (juce::Graphics&)
{
    // The side controls paint themselves; the plot and the side-panel box are
    // drawn here once their painter exists.
}

void OutFilterRow::setShowBranding (bool show)
{
    if (show == showBranding)
        return;

    showBranding = show;
    repaint();
}
