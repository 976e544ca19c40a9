// The row on a real processor's parameter tree, with the message loop pumped
// and the row's pass over parameter changes run, so that what other threads
// handed over arrives.
#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "engine/TavoAudioProcessor.h"

#include <array>
#include <cstring>
#include <thread>

using namespace tavo::test;

namespace
{
using Bands = std::array<float, OutFilterRow::numBands>;

// Plain values of the eleven bands, then delta and filter mode.
struct ChannelSetting
{
    // These are plain values in band index order (HP, HP Q, Mid freq, gain and Q, LP, LP Q, then
    // the bass and treble tilt frequency and gain), exactly as setChannel writes them.
    Bands bands;
    // Delta runs from 0 to 2. The filter mode is 0 or 1, which the buttons show as P and X.
    float delta, eqModeX;
};

// The three settings differ from each other in every one of the eleven bands. A has delta 2 and
// mode X, B has delta 1 and mode P, and C has delta 0 and mode X.
const ChannelSetting settingA { { 40, 1.2f, 1500, 4, 2, 15000, 0.9f, 180, 3, 5000, -2 }, 2, 1 };
const ChannelSetting settingB { { 100, 0.5f, 300, -6, 5, 8000, 3, 90, -4, 7000, 6 }, 1, 0 };
const ChannelSetting settingC { { 25, 4.0f, 900, 9, 0.4f, 19000, 6, 400, -7, 3000, 1 }, 0, 1 };

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

// Members are built in declaration order (processor, host, row) and destroyed in reverse, but the
// destructor drops the row explicitly first.
class Row : public WithTavoLookAndFeel
{
public:
    // The recorder is attached before any write, so every notification from the processor is seen,
    // including those made before a row opens.
    Row() { processor.addListener (&host); }

    ~Row() override
    {
        // The row is destroyed and the loop pumped while the processor and recorder still exist,
        // so anything the row's destruction posts lands on live objects. Only then is the listener
        // removed.
        row.reset();
        pumpMessages (5);
        processor.removeListener (&host);
    }

    // The message loop for a while, then the row's pass over what is pending
    // (its own timer runs it too, at intervals).
    void pump (int milliseconds = 20)
    {
        // After pumping, deliverNow runs the row's pass at once, so a test does not depend on when
        // the row's timer next fires.
        pumpMessages (milliseconds);
        if (row != nullptr)
            row->pendingChanges.deliverNow();
    }

    // getParameter is dereferenced unchecked, so every id the helpers receive must exist in the
    // processor's tree.
    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.apvts.getParameter (id); }
    float get (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }
    float normalised (const juce::String& id) { return param (id).getValue(); }
    int indexOf (const juce::String& id) { return param (id).getParameterIndex(); }

    // A host write on the message thread.
    void set (const juce::String& id, float plain)
    {
        // Sends a notification to every listener, including the recorder and the row, on whichever
        // thread calls it. That is how the tests simulate host automation from other threads.
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (plain));
    }

    // Each band, then delta, then mode is a separate host write, so a listening row sees thirteen
    // single changes.
    void setChannel (char channel, const ChannelSetting& s)
    {
        for (int i = 0; i < OutFilterRow::numBands; ++i)
            set (bandId (i, channel), s.bands[(size_t) i]);
        set (juce::String ("outDelta") + channel, s.delta);
        set (juce::String ("outEqModeX") + channel, s.eqModeX);
    }

    Bands normalisedBands (char channel)
    {
        Bands b {};
        for (int i = 0; i < OutFilterRow::numBands; ++i)
            b[(size_t) i] = normalised (bandId (i, channel));
        return b;
    }

    // Plain values as the tree reports them.
    Bands bands (char channel)
    {
        Bands b {};
        for (int i = 0; i < OutFilterRow::numBands; ++i)
            b[(size_t) i] = get (bandId (i, channel));
        return b;
    }

    // Every parameter's value, exactly.
    std::vector<float> allValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back (get (dynamic_cast<juce::RangedAudioParameter*> (p)->paramID));
        return values;
    }

    // The same bytes a host would save, compared byte for byte to prove that nothing was written.
    juce::MemoryBlock chunk()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Converts through channel A's parameters, so comparing B's bands against this relies on B's
    // ranges matching A's.
    Bands normalisedOf (const ChannelSetting& s)
    {
        Bands b {};
        for (int i = 0; i < OutFilterRow::numBands; ++i)
            b[(size_t) i] = param (bandId (i, 'A')).convertTo0to1 (s.bands[(size_t) i]);
        return b;
    }

    // The tolerance is in normalised units, 1e-6 of each parameter's full range.
    void expectBands (char channel, const Bands& expected, const char* what)
    {
        const auto actual = normalisedBands (channel);
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1e-6f) << what << ": band " << bandStems[i] << channel;
    }

    // Closed and opened again over the values as they are.
    void reopen()
    {
        row.reset();
        pump (5);
        open();
    }

    // 1220 by 520 is the size the layout test checks positions at.
    void open (int width = 1220, int height = 520)
    {
        // The row is built over the processor's live tree, so it starts from whatever values were
        // written before.
        row = makeRow (processor.apvts);
        row->setSize (width, height);
        row->setVisible (true);
        pump();
    }

    // A and B set apart before the row opens (unlinked, as they differ).
    void openWith (const ChannelSetting& a, const ChannelSetting& b)
    {
        // Both channels are written while no row exists, so the row meets them only as its
        // starting values.
        setChannel ('A', a);
        setChannel ('B', b);
        open();
    }

    void hostSetsMsMode (bool on)
    {
        set ("msMode", on ? 1.0f : 0.0f);
        pump();
    }

    // A click as the button handles it: the toggle (for buttons that toggle)
    // and then onClick; refused while the button is disabled.
    void click (juce::Button& button)
    {
        // triggerClick goes through the message loop before the button reacts, hence the pump.
        button.triggerClick();
        pump();
    }

    // Two clicks, then the double-click itself, as JUCE delivers them.
    void doubleClick (juce::Button& button)
    {
        click (button);
        click (button);
        button.mouseDoubleClick (mouseEventFor (button, { 5.0f, 5.0f }, leftButton, 2));
        pump();
    }

    // Keeps only value events ('v') of this parameter and converts each back to a plain value, in
    // the order they were written.
    std::vector<float> valuesWrittenTo (const juce::String& id)
    {
        std::vector<float> values;
        for (auto& e : host.events)
            if (e.kind == 'v' && e.index == indexOf (id))
                values.push_back (param (id).convertFrom0to1 (e.value));
        return values;
    }

    size_t undoRecords() const { return processor.undoStack.size(); }

    // Declared first so that the processor outlives both the recorder and the row.
    TavoAudioProcessor processor;
    HostRecorder host;
    std::unique_ptr<OutFilterRow> row;
};

// Builds a juce::String from UTF-8 bytes, for button texts outside ASCII.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }
} // namespace

// Opening shows the channels as they are and writes nothing: no value, no
// host notification, no undo record, the same state chunk. It links only
// where linking would change nothing, and never in M/S mode.
TEST_F (Row, OpeningWritesNothingAndLinksOnlyWhereBEqualsA)
{
    struct Case { const char* what; bool ms; ChannelSetting a, b; bool linked; };

    // Each of these variants differs from settingA in one respect only (a tilt gain, the delta, or
    // the filter mode), so any single mismatch must keep the row unlinked.
    auto oneBandApart = settingA;
    oneBandApart.bands[OutFilterRow::trebTiltGainBand] = 5.5f;
    auto deltaApart = settingA;
    deltaApart.delta = 1;
    auto modeApart = settingA;
    modeApart.eqModeX = 0;

    const Case cases[] {
        { "L/R, B equal to A", false, settingA, settingA, true },
        { "L/R, B's own settings", false, settingA, settingB, false },
        { "L/R, one band apart", false, settingA, oneBandApart, false },
        { "L/R, delta apart", false, settingA, deltaApart, false },
        { "L/R, filter mode apart", false, settingA, modeApart, false },
        { "M/S, B equal to A", true, settingA, settingA, false },
        { "M/S, B's own settings, polarity flip on A", true, settingA, settingB, false },
    };

    // Indexed by delta mode. Modes 0 and 1 share one text and are told apart only by the button's
    // toggle state.
    const juce::String glyph[] { utf8 ("\xce\x94"), utf8 ("\xce\x94"), utf8 ("\xc3\x98") };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The previous row is dropped before the case's values are written, so no row hears them.
        row.reset();
        pump (5);
        set ("msMode", c.ms ? 1.0f : 0.0f);
        setChannel ('A', c.a);
        setChannel ('B', c.b);
        // Values, chunk and B's bands are all taken before opening, to prove afterwards that the
        // opening changed none of them.
        const auto values = allValues();
        const auto before = chunk();
        const auto formerB = normalisedBands ('B');
        host.events.clear();

        open();

        EXPECT_EQ (allValues(), values);
        EXPECT_TRUE (host.events.empty()) << host.events.size() << " notifications";
        EXPECT_EQ (chunk(), before);
        EXPECT_EQ (undoRecords(), 0u);

        EXPECT_EQ (row->linked, c.linked);
        EXPECT_EQ (row->linkButton.getToggleState(), c.linked);
        // Link is enabled only in L/R; in M/S it can be neither clicked nor shown as on.
        EXPECT_EQ (row->linkButton.isEnabled(), ! c.ms);
        EXPECT_FALSE (row->relinkAfterMsMode);
        EXPECT_EQ (row->msModeActive, c.ms);
        EXPECT_EQ (row->selectedChannel, 0);
        EXPECT_TRUE (row->channelTabA.getToggleState());
        EXPECT_EQ (row->channelTabA.isVisible(), ! c.linked);
        EXPECT_EQ (row->channelTabB.isVisible(), ! c.linked);
        EXPECT_EQ (row->channelTabB.isEnabled(), ! c.linked);
        EXPECT_EQ (row->deltaButtonB.isVisible(), ! c.linked);
        EXPECT_EQ (row->eqModeButtonB.isVisible(), ! c.linked);
        EXPECT_EQ (row->deltaButtonA.getButtonText(), glyph[(int) c.a.delta]);
        EXPECT_EQ (row->deltaButtonB.getButtonText(), glyph[(int) c.b.delta]);
        EXPECT_EQ (row->eqModeButtonA.getButtonText(), c.a.eqModeX > 0.5f ? "X" : "P");
        EXPECT_EQ (row->eqModeButtonB.getButtonText(), c.b.eqModeX > 0.5f ? "X" : "P");

        // At opening, the saved values are B's normalised bands exactly as found, whether or not
        // the row links.
        for (size_t i = 0; i < formerB.size(); ++i)
            EXPECT_EQ (row->savedChannelBValues[i], formerB[i]) << bandStems[i];

        // Nothing the pass over parameter changes finds either.
        pump();
        EXPECT_EQ (allValues(), values);
        EXPECT_TRUE (host.events.empty());
    }

    // Checked after the last case, an M/S opening.
    EXPECT_FALSE (row->isTimerRunning());
}

TEST_F (Row, TextsFollowTheModeAndTheLink)
{
    const auto dash = utf8 ("\xe2\x80\x94");

    // A fresh processor's channels are equal, so the row opens linked and A's delta tooltip speaks
    // for both channels.
    open();
    EXPECT_EQ (row->channelTabA.getButtonText(), "L");
    EXPECT_EQ (row->channelTabB.getButtonText(), "R");
    EXPECT_EQ (row->channelTabA.getTooltip(), "Channel L. Double-click to reset L's filter to defaults.");
    EXPECT_EQ (row->channelTabB.getTooltip(), "Channel R. Double-click to reset R's filter to defaults.");
    EXPECT_EQ (row->deltaButtonA.getTooltip(), "click to cycle " + dash + " delta monitor / polarity flip (both channels). Double-click to reset.");
    EXPECT_EQ (row->msModeButton.getButtonText(), "L/R");
    EXPECT_FALSE (row->msModeButton.getToggleState());
    EXPECT_EQ (row->mixLeftLabel.getText(), "Dry");
    EXPECT_EQ (row->mixRightLabel.getText(), "Wet");
    EXPECT_EQ (row->mixSlider.resetValue, 1.0);
    EXPECT_EQ (row->eqModeButtonA.getTooltip(), "P=HP/LP Pass filters, X=tilt EQ");
    EXPECT_EQ (row->deltaButtonA.getComponentID(), "unifont");

    // Unlinking gives each delta button a tooltip naming its own channel.
    click (row->linkButton);
    EXPECT_EQ (row->deltaButtonA.getTooltip(), "Ch L: click to cycle " + dash + " delta monitor / polarity flip. Double-click to reset.");
    EXPECT_EQ (row->deltaButtonB.getTooltip(), "Ch R: click to cycle " + dash + " delta monitor / polarity flip. Double-click to reset.");

    // In M/S the tabs read M and S, the delta tooltips no longer offer a polarity flip, and the
    // mix labels and reset value change from 1.0 to 0.5.
    hostSetsMsMode (true);
    EXPECT_EQ (row->channelTabA.getButtonText(), "M");
    EXPECT_EQ (row->channelTabB.getButtonText(), "S");
    EXPECT_EQ (row->channelTabB.getTooltip(), "Channel S. Double-click to reset S's filter to defaults.");
    EXPECT_EQ (row->deltaButtonA.getTooltip(), "Ch M: click to cycle " + dash + " delta monitor. Double-click to reset.");
    EXPECT_EQ (row->deltaButtonB.getTooltip(), "Ch S: click to cycle " + dash + " delta monitor. Double-click to reset.");
    EXPECT_EQ (row->msModeButton.getButtonText(), "M/S");
    EXPECT_TRUE (row->msModeButton.getToggleState());
    EXPECT_EQ (row->mixLeftLabel.getText(), "Mono");
    EXPECT_EQ (row->mixRightLabel.getText(), "Sides");
    EXPECT_EQ (row->mixSlider.resetValue, 0.5);
}

// Replacing the whole state with the row open (a preset load, a host's state
// restore on the message thread or another, undo and redo of a load) leaves
// every parameter exactly as it leaves a processor without a row; the row
// then takes its link state and B's saved values from the values and writes
// nothing.
TEST_F (Row, ReplacingTheStateLeavesEveryValueAsWithoutTheRow)
{
    struct Target { const char* what; bool ms; ChannelSetting a, b; };
    const Target targets[] {
        { "L/R, B equal to A", false, settingA, settingA },
        { "L/R, B apart", false, settingA, settingB },
        { "M/S, B apart", true, settingC, settingB },
    };

    struct Start { const char* what; bool ms; ChannelSetting a, b; bool selectB; };
    // These plain values are what the first start writes to both channels; it is the only start
    // that opens linked.
    const ChannelSetting defaults { { 20, 0.707f, 632.456f, 0, 0.7f, 20000, 0.707f, 250, 0, 4000, 0 }, 0, 0 };
    const Start starts[] {
        { "linked", false, defaults, defaults, false },
        { "unlinked, B selected", false, settingC, settingB, true },
        { "M/S", true, settingB, settingC, false },
    };

    enum class Kind { load, restoreHere, restoreElsewhere, undoLoad, redoLoad };
    const std::pair<Kind, const char*> kinds[] {
        { Kind::load, "preset load" }, { Kind::restoreHere, "state restore, message thread" },
        { Kind::restoreElsewhere, "state restore, another thread" }, { Kind::undoLoad, "undo of a load" },
        { Kind::redoLoad, "redo of a load" },
    };

    // msMode is written first, then all of A, then all of B, each as a host write.
    const auto write = [] (TavoAudioProcessor& p, bool ms, const ChannelSetting& a, const ChannelSetting& b)
    {
        const auto put = [&p] (const juce::String& id, float plain)
        {
            auto* q = p.apvts.getParameter (id);
            q->setValueNotifyingHost (q->convertTo0to1 (plain));
        };

        put ("msMode", ms ? 1.0f : 0.0f);
        for (auto [channel, setting] : { std::pair { 'A', &a }, std::pair { 'B', &b } })
        {
            for (int i = 0; i < OutFilterRow::numBands; ++i)
                put (bandId (i, channel), setting->bands[(size_t) i]);
            put (juce::String ("outDelta") + channel, setting->delta);
            put (juce::String ("outEqModeX") + channel, setting->eqModeX);
        }
    };

    const auto valuesOf = [] (TavoAudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* q : p.getParameters())
            values.push_back (p.apvts.getRawParameterValue (dynamic_cast<juce::RangedAudioParameter*> (q)->paramID)->load());
        return values;
    };

    const auto chunkOf = [] (TavoAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    };

    // The bank: one slot per target.
    TavoAudioProcessor bankMaker;
    juce::MemoryBlock targetChunks[3];
    for (int n = 0; n < 3; ++n)
    {
        write (bankMaker, targets[n].ms, targets[n].a, targets[n].b);
        bankMaker.saveCurrentToSlot (n + 1);
        targetChunks[n] = chunkOf (bankMaker);
    }
    pump (5);
    // Taken after the loop, so this chunk holds all three slots.
    const auto bank = chunkOf (bankMaker);

    for (auto& start : starts)
    {
        for (int n = 0; n < 3; ++n)
        {
            for (auto [kind, kindName] : kinds)
            {
                SCOPED_TRACE (juce::String (start.what) + " -> " + targets[n].what + " by " + kindName);

                // The same history in a processor without a row.
                TavoAudioProcessor reference;
                const auto replace = [&] (TavoAudioProcessor& p)
                {
                    switch (kind)
                    {
                        case Kind::load: p.loadSlot (n + 1); break;
                        case Kind::restoreHere: p.setStateInformation (targetChunks[n].getData(), (int) targetChunks[n].getSize()); break;
                        case Kind::restoreElsewhere:
                            // The restore runs on a thread of its own and is joined at once, so it
                            // finishes off the message thread before the pump.
                            std::thread ([&] { p.setStateInformation (targetChunks[n].getData(), (int) targetChunks[n].getSize()); }).join();
                            break;
                        // An undone load returns to the start's values; a redo applies the target
                        // again.
                        case Kind::undoLoad: p.loadSlot (n + 1); p.undo(); break;
                        case Kind::redoLoad: p.loadSlot (n + 1); p.undo(); p.redo(); break;
                    }
                };

                // Both processors get the same bank, an empty undo stack and the start's values,
                // so their histories differ only by the row.
                for (auto* p : { &reference, &processor })
                {
                    p->setStateInformation (bank.getData(), (int) bank.getSize());
                    p->undoStack.clear();
                    write (*p, start.ms, start.a, start.b);
                }

                row.reset();
                open();
                if (start.selectB)
                    click (row->channelTabB);
                // Only the first start has B equal to A in L/R.
                ASSERT_EQ (row->linked, &start == &starts[0]);

                // The same replacement runs on both processors. The pump then lets the row's
                // pending changes arrive, and any answer from the row would show as a difference
                // from the reference.
                replace (reference);
                replace (processor);
                pump();

                const auto expected = valuesOf (reference);
                EXPECT_EQ (allValues(), expected);

                // The target's values, unless undone.
                const bool undone = kind == Kind::undoLoad;
                // After an undone load, the start's settings are in force; in every other kind,
                // the target's are.
                const bool ms = undone ? start.ms : targets[n].ms;
                const auto& a = undone ? start.a : targets[n].a;
                const auto& b = undone ? start.b : targets[n].b;
                // A byte comparison of the two settings decides whether B equals A.
                const bool equal = std::memcmp (&a, &b, sizeof (a)) == 0;

                // The row links only in L/R with B equal to A. For example, target 0 loaded in L/R
                // links, and the M/S target never does.
                EXPECT_EQ (row->linked, ! ms && equal);
                EXPECT_EQ (row->linkButton.getToggleState(), row->linked);
                EXPECT_EQ (row->linkButton.isEnabled(), ! ms);
                EXPECT_EQ (row->msModeActive, ms);
                EXPECT_EQ (row->msModeButton.getButtonText(), ms ? "M/S" : "L/R");
                EXPECT_FALSE (row->relinkAfterMsMode);
                EXPECT_EQ (row->deltaButtonB.isVisible(), ! row->linked);
                if (row->linked)
                {
                    EXPECT_EQ (row->selectedChannel, 0);
                }

                const auto loadedB = bands ('B');
                const auto loadedNormalisedB = normalisedBands ('B');
                for (size_t i = 0; i < loadedB.size(); ++i)
                    EXPECT_EQ (row->savedChannelBValues[i], loadedNormalisedB[i]) << bandStems[i];

                // The hidden sliders hold the selected channel's plain values.
                for (int i = 0; i < OutFilterRow::numBands; ++i)
                    EXPECT_EQ (row->bandSliders[i].getValue(), get (bandId (i, row->selectedChannel == 0 ? 'A' : 'B'))) << bandStems[i];
                EXPECT_EQ (row->mixSlider.getValue(), get ("mix"));

                // Nothing moves later, and the preset counts as modified only where it does without the row.
                pump (30);
                EXPECT_EQ (processor.isDirty(), reference.isDirty());
                EXPECT_EQ (allValues(), expected);
                EXPECT_EQ (chunkOf (processor), chunkOf (reference)) << "the saved bytes differ";

                // Unlinking after a replacement gives B the values it was loaded with.
                if (row->linked)
                {
                    click (row->linkButton);
                    EXPECT_EQ (bands ('B'), loadedB);
                }
            }
        }
    }
}

// Every transition of the link and M/S state machine, driven through the
// real paths: the user's clicks on Link and M/S, and "msMode" changes of the
// host's, which come back through the row's pass over parameter changes. The
// user's M/S click does what the mode asks (polarity flips end, the link is
// undone and made again); a change of the host's is only shown, the link
// state taken from the values. A starts with delta 2 and filter mode X, B
// with delta 1, filter mode P and other bands, so the row opens unlinked.
TEST_F (Row, LinkAndMidSideStateMachine)
{
    // Whether B is expected to hold A's plain values exactly or still hold settingB.
    enum class BBands { followA, ownValues };

    // Each row of the table holds the event's name, whether to open in M/S, the action, and the
    // expected link, pending relink, Link enablement and alpha, B's bands, both deltas, B's mode
    // and the number of new undo records.
    struct Transition
    {
        const char* event;
        bool openInMs;
        std::function<void (Row&)> act;
        bool linked, relink, linkEnabled;
        float linkAlpha;
        BBands bands;
        float deltaA, deltaB, eqModeB;
        size_t records;
    };

    const auto linkClick = [] (Row& t) { t.click (t.row->linkButton); };
    const auto linkDoubleClick = [] (Row& t) { t.doubleClick (t.row->linkButton); };
    const auto msClick = [] (Row& t) { t.click (t.row->msModeButton); };
    // Returns an action that writes msMode as the host and pumps, so the change returns through
    // the row's pass.
    const auto hostMs = [] (bool on) { return [on] (Row& t) { t.hostSetsMsMode (on); }; };
    const auto then = [] (std::function<void (Row&)> a, std::function<void (Row&)> b) { return [a, b] (Row& t) { a (t); b (t); }; };
    const auto nothing = [] (Row&) {};

    // Trace of "M/S clicked, linked": the Link click makes one record, writes B := A and sets B's
    // delta to 2 and mode to 1. The M/S click makes two more records, ends the polarity flips
    // (both deltas become 0), unlinks with a relink pending and returns B's own bands, for 3
    // records in all.
    const Transition table[] {
        { "opened, msMode off", false, nothing, false, false, true, 1.0f, BBands::ownValues, 2, 1, 0, 0 },
        { "opened, msMode on", true, nothing, false, false, false, 0.4f, BBands::ownValues, 2, 1, 0, 0 },
        { "Link clicked to on", false, linkClick, true, false, true, 1.0f, BBands::followA, 2, 2, 1, 1 },
        { "Link clicked to on, then off", false, then (linkClick, linkClick), false, false, true, 1.0f, BBands::ownValues, 2, 2, 1, 2 },
        { "M/S clicked, linked", false, then (linkClick, msClick), false, true, false, 0.4f, BBands::ownValues, 0, 0, 1, 3 },
        { "M/S clicked, unlinked", false, msClick, false, false, false, 0.4f, BBands::ownValues, 0, 1, 0, 2 },
        { "M/S clicked twice, relink pending", false, then (linkClick, then (msClick, msClick)), true, true, true, 1.0f, BBands::followA, 0, 0, 1, 5 },
        { "M/S clicked twice, unlinked before", false, then (msClick, msClick), false, false, true, 1.0f, BBands::ownValues, 0, 1, 0, 4 },
        { "M/S clicked back, opened in M/S", true, msClick, false, false, true, 1.0f, BBands::ownValues, 2, 1, 0, 2 },
        { "host's M/S, linked", false, then (linkClick, hostMs (true)), false, true, false, 0.4f, BBands::followA, 2, 2, 1, 1 },
        { "host's M/S, unlinked", false, hostMs (true), false, false, false, 0.4f, BBands::ownValues, 2, 1, 0, 0 },
        { "host's M/S and back, linked before", false, then (linkClick, then (hostMs (true), hostMs (false))), true, false, true, 1.0f, BBands::followA, 2, 2, 1, 1 },
        { "host's M/S and back, unlinked before", false, then (hostMs (true), hostMs (false)), false, false, true, 1.0f, BBands::ownValues, 2, 1, 0, 0 },
        { "host's L/R, opened in M/S", true, hostMs (false), false, false, true, 1.0f, BBands::ownValues, 2, 1, 0, 0 },
        { "host's M/S, then M/S clicked back, linked before", false, then (linkClick, then (hostMs (true), msClick)), true, true, true, 1.0f, BBands::followA, 2, 2, 1, 3 },
        { "Link clicked while disabled", true, linkClick, false, false, false, 0.4f, BBands::ownValues, 2, 1, 0, 0 },
        { "Link double-clicked while disabled", true, linkDoubleClick, false, false, false, 0.4f, BBands::ownValues, 2, 1, 0, 0 },
    };

    for (auto& t : table)
    {
        SCOPED_TRACE (t.event);
        row.reset();
        pump (5);
        setChannel ('A', settingA);
        setChannel ('B', settingB);
        // msMode is written after the channels, so the row opens in that mode over these values.
        set ("msMode", t.openInMs ? 1.0f : 0.0f);
        // Records are counted from this point, so the setup's own writes do not count.
        const auto recordsBefore = undoRecords();

        open();
        t.act (*this);

        EXPECT_EQ (row->linked, t.linked);
        EXPECT_EQ (row->linkButton.getToggleState(), t.linked);
        EXPECT_EQ (row->relinkAfterMsMode, t.relink);
        EXPECT_EQ (row->linkButton.isEnabled(), t.linkEnabled);
        EXPECT_EQ (row->linkButton.getAlpha(), t.linkAlpha);
        EXPECT_EQ (row->selectedChannel, 0);
        if (t.bands == BBands::followA)
        {
            EXPECT_EQ (bands ('B'), bands ('A')) << "B holds A's plain values exactly";
        }
        else
        {
            expectBands ('B', normalisedOf (settingB), "B's bands");
        }
        expectBands ('A', normalisedOf (settingA), "A's bands");
        EXPECT_EQ (get ("outDeltaA"), t.deltaA);
        EXPECT_EQ (get ("outDeltaB"), t.deltaB);
        // No action in the table touches A's filter mode, which stays X.
        EXPECT_EQ (get ("outEqModeXA"), 1.0f);
        EXPECT_EQ (get ("outEqModeXB"), t.eqModeB) << "linking copies A's filter mode; unlinking keeps it";
        EXPECT_EQ (undoRecords() - recordsBefore, t.records) << "one record for each action of the user's, two for an M/S click";
    }
}

TEST_F (Row, RelinkingAfterMidSideSavesBsCurrentValuesAnew)
{
    // Setup: link first, so the M/S click unlinks with a relink pending and returns settingB to B.
    openWith (settingA, settingB);
    click (row->linkButton);

    click (row->msModeButton);
    expectBands ('B', normalisedOf (settingB), "unlinked in M/S");
    // A host edit made while unlinked; the relink must save these values, not the earlier
    // settingB.
    setChannel ('B', settingC); // B edited while unlinked in M/S
    click (row->msModeButton);
    ASSERT_TRUE (row->linked);
    expectBands ('B', normalisedBands ('A'), "linked again");

    click (row->linkButton);
    expectBands ('B', normalisedOf (settingC), "unlinking gives back the values of the relink");
}

TEST_F (Row, LinkingWithBSelectedSelectsAAndUnlinkingSelectsBAgain)
{
    openWith (settingA, settingB);

    click (row->channelTabB);
    ASSERT_EQ (row->selectedChannel, 1);
    EXPECT_TRUE (row->channelTabB.getToggleState());
    EXPECT_FALSE (row->channelTabA.getToggleState());
    EXPECT_EQ (row->eqModeButtonA.getButtonText(), "X");
    EXPECT_EQ (row->eqModeButtonB.getButtonText(), "P");

    // Host writes to B while it is shown unlinked. These are the values that unlinking must give
    // back.
    set ("outMidFB", 4000.0f);
    set ("outEqModeXB", 0.0f);
    set ("outDeltaB", 1.0f);
    const auto bBeforeLink = normalisedBands ('B');

    click (row->linkButton);
    EXPECT_EQ (row->selectedChannel, 0);
    EXPECT_TRUE (row->channelTabA.getToggleState());
    EXPECT_FALSE (row->channelTabB.getToggleState());
    expectBands ('B', normalisedBands ('A'), "linked");
    EXPECT_EQ (get ("outDeltaB"), get ("outDeltaA"));
    EXPECT_EQ (get ("outEqModeXB"), get ("outEqModeXA"));
    EXPECT_FALSE (row->deltaButtonB.isVisible());
    EXPECT_FALSE (row->eqModeButtonB.isVisible());
    EXPECT_EQ (row->bandSliders[OutFilterRow::midFreqBand].getValue(), get ("outMidFA")) << "sliders on A again";

    click (row->linkButton);
    EXPECT_EQ (row->selectedChannel, 1);
    expectBands ('B', bBeforeLink, "unlinked");
    // Linking copied A's delta and mode onto B, and unlinking returns only B's bands, so B keeps
    // those.
    EXPECT_EQ (get ("outDeltaB"), 2.0f) << "B keeps A's delta mode";
    EXPECT_EQ (get ("outEqModeXB"), 1.0f) << "and A's filter mode";
    EXPECT_TRUE (row->deltaButtonB.isVisible());
    EXPECT_TRUE (row->channelTabB.isVisible());
    EXPECT_TRUE (row->channelTabB.isEnabled());
}

TEST_F (Row, TabBDoesNothingWhileLinked)
{
    setChannel ('B', settingB);
    open();
    click (row->linkButton);
    ASSERT_TRUE (row->linked);
    const auto linkedBands = normalisedBands ('B');

    // While linked, neither a click nor a double-click on tab B selects or resets anything.
    click (row->channelTabB);
    row->channelTabB.mouseDoubleClick (mouseEventFor (row->channelTabB, {}, leftButton, 2));
    pump();

    EXPECT_EQ (row->selectedChannel, 0);
    expectBands ('B', linkedBands, "untouched");
}

TEST_F (Row, DeltaButtonsCycleThroughTheModesOfTheStereoMode)
{
    struct Cycle { bool ms; std::vector<float> modes; };
    // In L/R a click goes from 0 to 1 to 2 and back to 0. In M/S it skips 2, so from 0 the clicks
    // give 1, 0, 1, 0.
    const Cycle cycles[] { { false, { 1, 2, 0, 1 } }, { true, { 1, 0, 1, 0 } } };
    const juce::String glyph[] { utf8 ("\xce\x94"), utf8 ("\xce\x94"), utf8 ("\xc3\x98") };

    for (auto& c : cycles)
    {
        SCOPED_TRACE (c.ms ? "M/S" : "L/R");
        row.reset();
        set ("msMode", c.ms ? 1.0f : 0.0f);
        set ("outDeltaA", 0.0f);
        set ("outDeltaB", 0.0f);
        open();
        // Unlinking makes each button write its own channel only.
        if (row->linked)
            click (row->linkButton);
        const auto recordsBefore = undoRecords();

        for (auto* channel : { "A", "B" })
        {
            auto& button = juce::String (channel) == "A" ? row->deltaButtonA : row->deltaButtonB;
            const auto id = juce::String ("outDelta") + channel;

            for (float mode : c.modes)
            {
                click (button);
                EXPECT_EQ (get (id), mode) << channel;
                EXPECT_EQ (button.getToggleState(), mode != 0.0f);
                EXPECT_EQ (button.getButtonText(), glyph[(int) mode]);
            }
        }

        // Two channels with four clicks each gives eight records.
        EXPECT_EQ (undoRecords() - recordsBefore, 2 * c.modes.size()) << "a record per click";
    }
}

// While linked A's delta button sets both channels; once the host sets B's
// mode apart, the link is gone and A's button sets A alone.
TEST_F (Row, LinkedDeltaClickOnAWritesAsNextModeToBoth)
{
    open();
    ASSERT_TRUE (row->linked);

    click (row->deltaButtonA);
    EXPECT_EQ (get ("outDeltaA"), 1.0f);
    EXPECT_EQ (get ("outDeltaB"), 1.0f);

    // A lone double-click event, with no clicks before it, resets both linked channels to 0.
    row->deltaButtonA.mouseDoubleClick (mouseEventFor (row->deltaButtonA, {}, leftButton, 2));
    EXPECT_EQ (get ("outDeltaA"), 0.0f);
    EXPECT_EQ (get ("outDeltaB"), 0.0f);

    // With B set apart by the host, the next pass ends the link, and A's button then writes A
    // alone.
    set ("outDeltaB", 2.0f);
    pump();
    EXPECT_FALSE (row->linked);
    click (row->deltaButtonA);
    EXPECT_EQ (get ("outDeltaA"), 1.0f);
    EXPECT_EQ (get ("outDeltaB"), 2.0f);
}

TEST_F (Row, DeltaDoubleClickPassesThroughBothModesAndEndsNormal)
{
    open();
    click (row->linkButton);
    host.events.clear();

    // Starting unlinked with B at 0, the two clicks write 1 and 2 and the double-click's reset
    // writes 0. A is never written.
    doubleClick (row->deltaButtonB);

    EXPECT_EQ (valuesWrittenTo ("outDeltaB"), (std::vector<float> { 1, 2, 0 }));
    EXPECT_TRUE (valuesWrittenTo ("outDeltaA").empty());
    EXPECT_FALSE (row->deltaButtonB.getToggleState());
}

TEST_F (Row, FilterModeDoubleClickTogglesTwiceWithTwoWrites)
{
    open();
    click (row->linkButton);
    host.events.clear();

    // Starting at 0, the two clicks write 1 and then 0, and the double-click's reset finds 0
    // already there, so it writes nothing more.
    doubleClick (row->eqModeButtonB);

    EXPECT_EQ (valuesWrittenTo ("outEqModeXB"), (std::vector<float> { 1, 0 }));
    EXPECT_FALSE (row->eqModeButtonB.getToggleState());
    EXPECT_EQ (row->eqModeButtonB.getButtonText(), "P");

    click (row->eqModeButtonA);
    EXPECT_EQ (get ("outEqModeXA"), 1.0f);
    EXPECT_EQ (get ("outEqModeXB"), 0.0f) << "unlinked: A only";
    EXPECT_EQ (row->eqModeButtonA.getButtonText(), "X");

    // Relinking copies A's mode X onto B, so the next click on A turns both to P.
    click (row->linkButton);
    click (row->eqModeButtonA);
    EXPECT_EQ (get ("outEqModeXA"), 0.0f);
    EXPECT_EQ (get ("outEqModeXB"), 0.0f) << "linked: both";
}

TEST_F (Row, LinkDoubleClickUnlinksLinksAndResetsBothChannels)
{
    openWith (settingA, settingB);
    click (row->linkButton);
    host.events.clear();

    // Unlink (B gets settingB back), link (B := A, which includes A's delta 2), then reset both
    // channels to their defaults.
    doubleClick (row->linkButton);

    // B's own values came back, then A's, before the reset.
    const auto midF = valuesWrittenTo ("outMidFB");
    ASSERT_GE (midF.size(), 3u);
    EXPECT_NEAR (midF[0], settingB.bands[OutFilterRow::midFreqBand], 0.01f);
    EXPECT_NEAR (midF[1], settingA.bands[OutFilterRow::midFreqBand], 0.01f);

    EXPECT_TRUE (row->linked);
    for (char channel : { 'A', 'B' })
    {
        for (int i = 0; i < OutFilterRow::numBands; ++i)
            EXPECT_NEAR (normalised (bandId (i, channel)), param (bandId (i, channel)).getDefaultValue(), 1e-6f) << bandStems[i] << channel;
        EXPECT_EQ (get (juce::String ("outEqModeX") + channel), 0.0f);
        EXPECT_EQ (get (juce::String ("outDelta") + channel), 2.0f) << "delta modes stay";
    }
    EXPECT_EQ (undoRecords(), 4u) << "the first link, then the unlink, the link and the reset";

    // One undo takes back only the reset, leaving both channels linked on settingA.
    processor.undo();
    expectBands ('A', normalisedOf (settingA), "the reset taken back");
    expectBands ('B', normalisedBands ('A'), "B linked to A again");
}

TEST_F (Row, TabBDoubleClickWhileUnlinkedSelectsAndResetsB)
{
    openWith (settingA, settingB);

    // The double-click selects B and resets its bands and filter mode. B's delta of 1 is kept.
    doubleClick (row->channelTabB);

    EXPECT_EQ (row->selectedChannel, 1);
    for (int i = 0; i < OutFilterRow::numBands; ++i)
        EXPECT_NEAR (normalised (bandId (i, 'B')), param (bandId (i, 'B')).getDefaultValue(), 1e-6f) << bandStems[i];
    EXPECT_EQ (get ("outEqModeXB"), 0.0f);
    EXPECT_EQ (get ("outDeltaB"), settingB.delta) << "a reset leaves the delta mode";
    expectBands ('A', normalisedOf (settingA), "A untouched");
}

TEST_F (Row, ResetsLeaveTheDeltaModeAlone)
{
    openWith (settingA, settingB);

    // Resets only B's three mid bell bands; every other band of B keeps settingB.
    row->resetBell (1);
    for (int i = 0; i < OutFilterRow::numBands; ++i)
    {
        const bool bell = i == OutFilterRow::midFreqBand || i == OutFilterRow::midGainBand || i == OutFilterRow::midQBand;
        const auto id = bandId (i, 'B');
        EXPECT_NEAR (normalised (id), bell ? param (id).getDefaultValue() : param (id).convertTo0to1 (settingB.bands[(size_t) i]), 1e-6f) << id;
    }

    // Resets A's LP Q alone, while A's LP frequency stays at 15000.
    row->resetBandParameter (OutFilterRow::lpQBand, 0);
    EXPECT_NEAR (normalised ("outLpQA"), param ("outLpQA").getDefaultValue(), 1e-6f);
    EXPECT_NEAR (get ("outLpA"), 15000.0f, 0.5f);

    row->resetChannel (0);
    EXPECT_EQ (get ("outDeltaA"), 2.0f);
    EXPECT_EQ (get ("outEqModeXA"), 0.0f);
    EXPECT_EQ (get ("outHpA"), 20.0f);
    EXPECT_EQ (undoRecords(), 3u) << "one for each reset";
}

// The user's changes of A reach B while linked; changes from outside, on any
// thread, are shown and never answered: B stays as it is, and a link whose B
// no longer equals A ends.
TEST_F (Row, WhileLinkedTheUsersChangesOfAReachBAndOutsideChangesAreOnlyShown)
{
    open();
    ASSERT_TRUE (row->linked);
    const auto formerB = normalisedBands ('B');
    host.events.clear();

    // A host write to A on the message thread, followed by one from another thread. The row only
    // shows both; it copies neither to B.
    set ("outMidGA", 7.5f);
    std::thread automation ([this] { set ("outBassTiltFA", 333.0f); });
    automation.join();
    pump();

    expectBands ('B', formerB, "B untouched");
    // Exactly the two host writes, which proves the row sent nothing in answer.
    EXPECT_EQ (host.events.size(), 2u) << "the host's two values, and nothing from the row";
    EXPECT_FALSE (row->linked) << "B no longer equals A";
    EXPECT_TRUE (row->channelTabB.isVisible());
    EXPECT_TRUE (row->deltaButtonB.isVisible());
    EXPECT_EQ (undoRecords(), 0u);

    // Linking again is the user's: B := A.
    click (row->linkButton);
    ASSERT_TRUE (row->linked);
    EXPECT_EQ (get ("outMidGB"), 7.5f);
    EXPECT_EQ (get ("outBassTiltFB"), get ("outBassTiltFA"));

    // A plot drag goes through the hidden slider and reaches B in the same call.
    row->bandSliders[OutFilterRow::lpFreqBand].setValue (9000.0, juce::sendNotificationSync);
    EXPECT_NEAR (get ("outLpA"), 9000.0f, 0.01f);
    EXPECT_EQ (get ("outLpB"), get ("outLpA"));
    pump();
    EXPECT_TRUE (row->linked);

    // B set from outside keeps the value it was given, and the link ends.
    set ("outMidGB", -3.0f);
    pump();
    EXPECT_FALSE (row->linked);
    EXPECT_EQ (get ("outMidGB"), -3.0f);
    EXPECT_EQ (get ("outMidGA"), 7.5f);

    row->bandSliders[OutFilterRow::midGainBand].setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (get ("outMidGA"), 1.0f);
    EXPECT_EQ (get ("outMidGB"), -3.0f) << "unlinked: no mirroring";

    // Nor does a host's change of B back to A's value link them again.
    set ("outMidGB", 1.0f);
    pump();
    EXPECT_FALSE (row->linked);
}

// Each action of the user's reaches the host as gestures around its values
// and makes one undo record (an M/S click two: the mode, then the mix), which
// takes it back exactly; an action that changes nothing makes neither.
TEST_F (Row, EachActionOfTheUsersIsGesturesAndOneUndoRecord)
{
    struct Action
    {
        const char* what;
        std::function<void (Row&)> setUp, act;
        size_t records;
    };

    const auto pressMix = [] (Row& t)
    {
        auto& knob = t.row->mixSlider;
        knob.mouseDown (mouseEventFor (knob, { 47.0f, 47.0f }, leftButton));
        knob.mouseUp (mouseEventFor (knob, { 47.0f, 47.0f }, {}));
    };
    // B equal to A makes the reopened row link; B set to settingB makes it open unlinked.
    const auto linked = [] (Row& t) { t.setChannel ('B', settingA); t.reopen(); };
    const auto apart = [] (Row& t) { t.setChannel ('B', settingB); t.reopen(); };

    // Each action lists its own setup and its expected record count. For example, "delta
    // double-click, B's mode 1" clicks 1 to 2 and 2 to 0, and the reset finds 0 already there, so
    // it gives 2 records.
    const Action actions[] {
        { "Link click, B apart", apart, [] (Row& t) { t.click (t.row->linkButton); }, 1 },
        { "Link click, B equal to A", linked, [] (Row& t) { t.click (t.row->linkButton); t.click (t.row->linkButton); }, 0 },
        { "unlink", [=] (Row& t) { apart (t); t.click (t.row->linkButton); }, [] (Row& t) { t.click (t.row->linkButton); }, 1 },
        { "Link double-click", linked, [] (Row& t) { t.doubleClick (t.row->linkButton); }, 1 },
        { "delta click, linked", linked, [] (Row& t) { t.click (t.row->deltaButtonA); }, 1 },
        { "delta double-click, B's mode 1", apart, [] (Row& t) { t.doubleClick (t.row->deltaButtonB); }, 2 },
        { "filter mode click, linked", linked, [] (Row& t) { t.click (t.row->eqModeButtonA); }, 1 },
        { "tab A double-click, linked", linked, [] (Row& t) { t.doubleClick (t.row->channelTabA); }, 1 },
        { "tab B double-click", apart, [] (Row& t) { t.doubleClick (t.row->channelTabB); }, 1 },
        { "menu copy A onto B", apart, [] (Row& t) { t.row->onPopupMenuResult (1); }, 1 },
        { "menu copy B onto A, linked", linked, [] (Row& t) { t.row->onPopupMenuResult (2); }, 0 },
        { "mix press", apart, pressMix, 1 },
        { "mix double-click reset", [=] (Row& t) { apart (t); t.set ("mix", 0.3f); t.pump(); },
          [] (Row& t) { t.row->mixSlider.mouseDoubleClick (mouseEventFor (t.row->mixSlider, {}, leftButton, 2)); }, 1 },
        { "M/S click, linked", linked, [] (Row& t) { t.click (t.row->msModeButton); }, 2 },
        { "M/S click back", [=] (Row& t) { t.set ("msMode", 1.0f); apart (t); }, [] (Row& t) { t.click (t.row->msModeButton); }, 2 },
    };

    for (auto& a : actions)
    {
        SCOPED_TRACE (a.what);
        setChannel ('A', settingA);
        set ("msMode", 0.0f);
        set ("mix", 1.0f);
        a.setUp (*this);
        // The undo stack is cleared after setup, so only the action's own records are counted and
        // undone.
        processor.undoStack.clear();
        const auto before = allValues();
        host.events.clear();

        a.act (*this);
        pump();

        EXPECT_EQ (undoRecords(), a.records);
        // Every value the host receives has to sit between a gesture's begin and end.
        EXPECT_TRUE (host.valuesInsideGestures());

        if (a.records == 0)
        {
            EXPECT_TRUE (host.events.empty()) << host.events.size() << " events";
        }

        // One undo per record has to restore every value exactly.
        for (size_t i = 0; i < a.records; ++i)
            processor.undo();
        EXPECT_EQ (allValues(), before) << "undo takes the action back exactly";
    }
}

TEST_F (Row, MidSideButtonWritesModeThenMixEachInItsOwnGesture)
{
    open();
    set ("mix", 0.8f);

    for (bool on : { true, false })
    {
        // The mix is set apart before each click, so the click's write of the mix is a real
        // change. It becomes 0.5 on entering M/S and 1.0 on leaving it.
        set ("mix", 0.3f);
        host.events.clear();
        click (row->msModeButton);

        const int ms = indexOf ("msMode"), mix = indexOf ("mix");
        std::vector<std::pair<char, int>> sequence;
        for (auto& e : host.events)
            if (e.index == ms || e.index == mix)
                sequence.push_back ({ e.kind, e.index });

        // Begin, value and end for the mode, then the same three for the mix, with no interleaving
        // between them.
        const std::vector<std::pair<char, int>> expected { { 'b', ms }, { 'v', ms }, { 'e', ms }, { 'b', mix }, { 'v', mix }, { 'e', mix } };
        EXPECT_EQ (sequence, expected);
        EXPECT_EQ (get ("msMode"), on ? 1.0f : 0.0f);
        EXPECT_EQ (get ("mix"), on ? 0.5f : 1.0f);
        EXPECT_EQ (row->msModeActive, on);
        EXPECT_EQ (row->linked, ! on) << "M/S unlinks, L/R links again";
    }
}

TEST_F (Row, LayoutAtEvenAndOddHeights)
{
    struct Place { const char* name; juce::Component* (*control) (OutFilterRow&); juce::Rectangle<int> at520, at521; };

    const Place places[] {
        { "channelTabA", [] (OutFilterRow& r) -> juce::Component* { return &r.channelTabA; }, { 7, 116, 44, 28 }, { 7, 116, 44, 28 } },
        { "channelTabB", [] (OutFilterRow& r) -> juce::Component* { return &r.channelTabB; }, { 7, 376, 44, 28 }, { 7, 376, 44, 28 } },
        { "deltaButtonA", [] (OutFilterRow& r) -> juce::Component* { return &r.deltaButtonA; }, { 1073, 16, 44, 44 }, { 1073, 16, 44, 44 } },
        { "eqModeButtonA", [] (OutFilterRow& r) -> juce::Component* { return &r.eqModeButtonA; }, { 1073, 66, 44, 44 }, { 1073, 66, 44, 44 } },
        { "mixSlider", [] (OutFilterRow& r) -> juce::Component* { return &r.mixSlider; }, { 1048, 213, 94, 94 }, { 1048, 213, 94, 94 } },
        { "mixLeftLabel", [] (OutFilterRow& r) -> juce::Component* { return &r.mixLeftLabel; }, { 1048, 307, 47, 13 }, { 1048, 307, 47, 13 } },
        { "mixRightLabel", [] (OutFilterRow& r) -> juce::Component* { return &r.mixRightLabel; }, { 1095, 307, 47, 13 }, { 1095, 307, 47, 13 } },
        { "msModeButton", [] (OutFilterRow& r) -> juce::Component* { return &r.msModeButton; }, { 1048, 326, 94, 28 }, { 1048, 326, 94, 28 } },
        { "linkButton", [] (OutFilterRow& r) -> juce::Component* { return &r.linkButton; }, { 1048, 179, 94, 28 }, { 1048, 179, 94, 28 } },
        { "deltaButtonB", [] (OutFilterRow& r) -> juce::Component* { return &r.deltaButtonB; }, { 1073, 410, 44, 44 }, { 1073, 411, 44, 44 } },
        { "eqModeButtonB", [] (OutFilterRow& r) -> juce::Component* { return &r.eqModeButtonB; }, { 1073, 460, 44, 44 }, { 1073, 461, 44, 44 } },
    };

    // The odd height moves only B's buttons down by one pixel; everything else stays put.
    for (int height : { 520, 521 })
    {
        SCOPED_TRACE (height);
        row.reset();
        open (1220, height);
        click (row->linkButton); // unlinked, so the tabs and B's buttons are placed

        for (auto& p : places)
        {
            auto* c = p.control (*row);
            EXPECT_EQ (c->getBounds(), height == 520 ? p.at520 : p.at521) << p.name;
            EXPECT_TRUE (c->isVisible()) << p.name;
        }

        // At width 1220, the plot spans x 58 to 1020 and the side panel spans x 1028 to 1162.
        // Every band slider covers the plot exactly.
        EXPECT_EQ (row->getPlotBounds(), juce::Rectangle<int> (58, 0, 962, height));
        EXPECT_EQ (row->getSidePanelBounds(), juce::Rectangle<int> (1028, 0, 134, height));
        for (auto& s : row->bandSliders)
            EXPECT_EQ (s.getBounds(), row->getPlotBounds());

        // Linked: the tabs are hidden where they stood, B's buttons hidden.
        click (row->linkButton);
        row->setSize (1000, 300);
        EXPECT_FALSE (row->channelTabA.isVisible());
        EXPECT_FALSE (row->channelTabB.isVisible());
        // When hidden by the link, the tabs keep the bounds they had before the resize to 1000 by
        // 300, while B's delta button is still placed.
        EXPECT_EQ (row->channelTabB.getBounds(), height == 520 ? places[1].at520 : places[1].at521);
        EXPECT_FALSE (row->deltaButtonB.isVisible());
        EXPECT_FALSE (row->eqModeButtonB.isVisible());
        EXPECT_EQ (row->deltaButtonB.getBounds(), juce::Rectangle<int> (853, 190, 44, 44));
    }
}

TEST_F (Row, BandSlidersAreHiddenNeverHitAndFollowTheSelectedChannel)
{
    const char* names[] { "HP", "HpQ", "F", "G", "Q", "LP", "LpQ", "BassTiltF", "BassTiltG", "TrebTiltF", "TrebTiltG" };
    openWith (settingA, settingB);

    const auto expectHidden = [&]
    {
        for (int i = 0; i < OutFilterRow::numBands; ++i)
        {
            auto& s = row->bandSliders[i];
            EXPECT_FALSE (s.isVisible()) << names[i];
            EXPECT_EQ (s.getParentComponent(), row.get());
            EXPECT_EQ (s.getName(), names[i]);
            EXPECT_EQ (s.getComponentID(), names[i]);
            EXPECT_EQ (s.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
            bool self = false, children = false;
            s.getInterceptsMouseClicks (self, children);
            EXPECT_FALSE (self || children) << names[i];
        }

        // Probes the plot on a 37 by 23 pixel grid; every hit must land on the row itself, never
        // on a slider.
        for (int x = 58; x < 1020; x += 37)
            for (int y = 0; y < 520; y += 23)
                ASSERT_EQ (row->getComponentAt (x, y), row.get()) << x << "," << y;
    };

    expectHidden();
    for (int i = 0; i < OutFilterRow::numBands; ++i)
        EXPECT_FLOAT_EQ ((float) row->bandSliders[i].getValue(), get (bandId (i, 'A'))) << names[i];

    click (row->channelTabB);
    row->setSize (1220, 520);
    expectHidden();
    for (int i = 0; i < OutFilterRow::numBands; ++i)
        EXPECT_FLOAT_EQ ((float) row->bandSliders[i].getValue(), get (bandId (i, 'B'))) << names[i];

    // With B selected, a slider change writes B alone, since the row is unlinked.
    row->bandSliders[OutFilterRow::midGainBand].setValue (-8.0, juce::sendNotificationSync);
    EXPECT_EQ (get ("outMidGB"), -8.0f);
    EXPECT_EQ (get ("outMidGA"), settingA.bands[OutFilterRow::midGainBand]);
}

TEST_F (Row, ChangesFromAnyThreadReachTheMessageThreadAndEndWithTheRow)
{
    open();
    click (row->linkButton);

    // A host thread changes delta and mode: the buttons follow on the message
    // thread, and the row writes nothing in answer.
    const auto hostThreadsWrites = host.events.size() + 3;
    std::thread hostThread ([this] { set ("outDeltaB", 2.0f); set ("outEqModeXA", 1.0f); set ("msMode", 1.0f); });
    hostThread.join();
    EXPECT_FALSE (row->msModeActive) << "nothing happens before the message thread's pass";
    pump();
    EXPECT_TRUE (row->msModeActive);
    EXPECT_EQ (row->eqModeButtonA.getButtonText(), "X");
    EXPECT_EQ (get ("outDeltaB"), 2.0f) << "the host's polarity flip stays in M/S mode";
    EXPECT_TRUE (row->deltaButtonB.getToggleState());
    EXPECT_EQ (host.events.size(), hostThreadsWrites);

    // Changes handed to a row that is destroyed before its pass do nothing.
    auto other = makeRow (processor.apvts);
    // This row receives changes and is destroyed before any pass, so its pending changes must
    // vanish with it.
    other->parameterChanged ("msMode", 0.0f);
    other->parameterChanged ("outDeltaA", 1.0f);
    other->parameterChanged ("outHpA", 50.0f);
    other.reset();
    // The surviving row's own change must still arrive and keep M/S on.
    row->parameterChanged ("msMode", 1.0f);
    pump();
    EXPECT_TRUE (row->msModeActive);
}

TEST_F (Row, DestructionSwitchesBothTapsOff)
{
    open();
    // Taps are attached by hand and both enabled, so the destructor has something to switch off.
    row->inputAnalyser = &processor.inputAnalyser;
    row->outputAnalyser = &processor.outputAnalyser;
    processor.inputAnalyser.setEnabled (true);
    processor.outputAnalyser.setEnabled (true);
    row->startTimer (33);

    row.reset();

    EXPECT_FALSE (processor.inputAnalyser.isEnabled());
    EXPECT_FALSE (processor.outputAnalyser.isEnabled());

    // A row without taps leaves them alone.
    processor.inputAnalyser.setEnabled (true);
    open();
    row.reset();
    EXPECT_TRUE (processor.inputAnalyser.isEnabled());

    // No registration is left behind: changes after the row reach nothing.
    for (auto* id : rowParameterIds)
        set (id, 0.0f);
    set ("msMode", 1.0f);
    pump (10);
}
