// A parameter tree that lacks some of the row's ids: every action skips them.
#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "engine/ParameterLayout.h"

using namespace tavo::test;

namespace
{
// Channel A lacks its Mid Q and delta, channel B its LP freq, Bass tilt gain
// and filter mode; "msMode" and "mix" are missing altogether.
class PartialProcessor : public juce::AudioProcessor
{
public:
    // The tree is built from layout() alone with no undo manager, and the row reaches parameters
    // only through this apvts, so an id left out here is one the row must find missing and skip.
    PartialProcessor() : apvts (*this, nullptr, "TavoState", layout()) {}

    // Only HP and Mid gain exist on both channels, so they are the only pairs a link can copy. A's
    // other ids have no twin on B, and B's Mid Q and delta have no twin on A.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        std::vector<ParameterPtr> params;
        params.push_back (makeFrequencyParameter ("outHpA", "HP A", 20.0f));
        params.push_back (makeQParameter ("outHpQA", "HP Q A", 0.3f, 10.0f, 0.707f));
        params.push_back (makeFrequencyParameter ("outMidFA", "Mid A", 632.456f));
        params.push_back (makeFloatParameter ("outMidGA", "Gain A", makeGainRange(), 0.0f));
        params.push_back (makeFrequencyParameter ("outLpA", "LP A", 20000.0f));
        params.push_back (makeFloatParameter ("outBassTiltGA", "Bass gain A", makeGainRange(), 0.0f));
        params.push_back (makeBoolParameter ("outEqModeXA", "Mode A", false));
        params.push_back (makeFrequencyParameter ("outHpB", "HP B", 20.0f));
        params.push_back (makeFloatParameter ("outMidGB", "Gain B", makeGainRange(), 0.0f));
        params.push_back (makeQParameter ("outMidQB", "Mid Q B", 0.3f, 17.31f, 0.7f));
        // The delta is an int parameter from 0 to 2. The test sets it to 2 so that a copy from A,
        // which has no delta, would show up as a change.
        params.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "outDeltaB", 0 }, "Delta B", 0, 2, 0));
        // The layout takes ownership of every unique_ptr in the vector through its iterator range.
        return { params.begin(), params.end() };
    }

    // Every override from here on is an empty stub, because the test needs only the parameter
    // tree.
    const juce::String getName() const override { return "partial"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // The constructor passes *this to the state, so the state has to be a member of the processor
    // it belongs to.
    juce::AudioProcessorValueTreeState apvts;
};

// This is the modifier set that the synthesised double-click events carry.
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
} // namespace

using PartialTree = WithTavoLookAndFeel;

TEST_F (PartialTree, EveryActionSkipsTheMissingIds)
{
    PartialProcessor processor;
    auto& apvts = processor.apvts;
    // A host-style write of a plain value, converted to 0..1 first. It dereferences getParameter
    // unchecked, so it is called only with ids the layout holds.
    const auto set = [&] (const char* id, float plain)
    {
        auto* p = apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    // Reads the raw plain value; it is likewise used only on ids that exist.
    const auto get = [&] (const char* id) { return apvts.getRawParameterValue (id)->load(); };

    // Every one of B's own parameters differs from A's view of it: HP 300 against 80, Mid gain -5
    // against A's 0, and Mid Q and delta against A's missing ones, which read as 0.
    set ("outHpA", 80.0f);
    set ("outHpB", 300.0f);
    set ("outMidGB", -5.0f);
    set ("outMidQB", 3.0f);
    set ("outDeltaB", 2.0f);

    auto row = makeRow (apvts);
    row->setSize (1220, 520);
    pumpMessages (10);

    const auto click = [] (juce::Button& b) { b.triggerClick(); pumpMessages (10); };
    // Mimics how JUCE delivers a double-click: two single clicks, then mouseDoubleClick with a
    // click count of 2.
    const auto doubleClick = [&] (DoubleClickTextButton& b)
    {
        click (b);
        click (b);
        b.mouseDoubleClick (mouseEventFor (b, {}, leftButton, 2));
        pumpMessages (10);
    };

    // B differs from A (a missing parameter reads as 0): opened unlinked.
    EXPECT_FALSE (row->linked);
    EXPECT_NEAR (get ("outHpB"), 300.0f, 0.01f);

    // Linking copied the pairs that exist on both sides and nothing else.
    click (row->linkButton);
    EXPECT_TRUE (row->linked);
    EXPECT_NEAR (get ("outHpB"), 80.0f, 0.01f);
    // B's Mid gain now holds A's default of 0 instead of the -5 it had.
    EXPECT_EQ (get ("outMidGB"), 0.0f);
    EXPECT_EQ (get ("outMidQB"), 3.0f) << "A has no Mid Q to copy";
    EXPECT_EQ (get ("outDeltaB"), 2.0f) << "A has no delta to copy";
    // A's Mid Q is missing, so the band has no attachment while A is shown. HP exists on both
    // sides, so it has one.
    EXPECT_EQ (row->bandAttachments[OutFilterRow::midQBand], nullptr);
    EXPECT_NE (row->bandAttachments[OutFilterRow::hpFreqBand], nullptr);
    EXPECT_EQ (row->mixAttachment, nullptr);
    EXPECT_FALSE (row->msModeActive);

    // Every control and operation, linked and unlinked.
    for (int round = 0; round < 2; ++round)
    {
        click (row->deltaButtonA);
        click (row->deltaButtonB);
        doubleClick (row->deltaButtonA);
        doubleClick (row->deltaButtonB);
        click (row->eqModeButtonA);
        click (row->eqModeButtonB);
        click (row->msModeButton);
        doubleClick (row->channelTabA);
        doubleClick (row->channelTabB);
        row->resetBell (0);
        row->resetBell (1);
        for (int band = 0; band < OutFilterRow::numBands; ++band)
            row->bandSliders[band].setValue (band * 3.0, juce::sendNotificationSync);
        row->mixSlider.mouseDown (mouseEventFor (row->mixSlider, { 47.0f, 47.0f }, leftButton));
        row->mixSlider.mouseUp (mouseEventFor (row->mixSlider, { 47.0f, 47.0f }, {}));
        row->setMsMode (true);
        row->setMsMode (false);
        // Reports every row id as changed, both missing and present ones, just as the tree would
        // report them to the row.
        for (auto* id : rowParameterIds)
            row->parameterChanged (id, 1.0f);
        pumpMessages (10);

        if (round == 0)
            click (row->linkButton);
    }

    ASSERT_FALSE (row->linked);
    // With B shown, the attachments follow B's ids: LP freq is missing on B, while Mid Q exists
    // there.
    row->selectChannel (1);
    EXPECT_EQ (row->bandAttachments[OutFilterRow::lpFreqBand], nullptr);
    EXPECT_NE (row->bandAttachments[OutFilterRow::midQBand], nullptr);
    // The double-click's final reset puts B's HP at its default of 20, so the exact comparison
    // holds.
    doubleClick (row->linkButton); // links, unlinks, resets
    EXPECT_FALSE (row->linked);
    EXPECT_EQ (get ("outHpB"), 20.0f);
    // The row goes before the processor and its tree, and pumping drains anything its destruction
    // posted.
    row.reset();
    pumpMessages (10);
}
