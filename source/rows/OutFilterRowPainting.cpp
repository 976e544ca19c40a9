#include "OutFilterRow.h"

void OutFilterRow::paint (juce::Graphics&)
{
    // The side controls paint themselves; the plot and the side-panel box are
    // drawn here once their painter exists.
}
