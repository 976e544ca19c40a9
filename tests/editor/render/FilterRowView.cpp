#include "FilterRowView.h"

#include "MessagePump.h"
#include "RowTestSupport.h"

namespace
{
void setPlain (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
{
    auto* p = apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

FilterRowView::FilterRowView (bool midSideUnlinked)
{
    row = tavo::test::makeRow (processor.apvts);
    row->setBounds (0, 0, 1220, 520);
    addAndMakeVisible (*row);

    if (midSideUnlinked)
    {
        setPlain (processor.apvts, "msMode", 1.0f);
        tavo::test::pumpMessages (20);
        setPlain (processor.apvts, "outDeltaA", 1.0f);
        setPlain (processor.apvts, "outEqModeXB", 1.0f);
        setPlain (processor.apvts, "outDeltaB", 1.0f);
        setPlain (processor.apvts, "mix", 0.3f);
        row->selectChannel (1);
    }

    tavo::test::pumpMessages (20);
    setSize (1220, 520);
}

void FilterRowView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0c1318));
}
