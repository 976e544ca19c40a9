// Editing the plot with the mouse: synthesised mouse events on the real row
// over a real processor, read back from the parameters.
#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "engine/TavoAudioProcessor.h"
#include "rows/PlotGeometry.h"
#include "rows/PlotHandles.h"

#include <algorithm>
#include <functional>
#include <map>

using namespace tavo::test;

namespace
{
// The plot area that every handle position is computed against. The tests assume it matches the
// row's own plot at the 1220 x 520 size set in the constructor, so the right edge sits at x 1020
// and the vertical middle at y 260.
const juce::Rectangle<int> plot { 58, 0, 962, 520 };
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
// Left button held with shift. The cases below show a shift drag moving a value a tenth as far as
// a plain drag of the same length.
const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

// Builds a juce::String from UTF-8 bytes, so literals with non-ASCII characters compare equal to
// the tooltips the row returns.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

// The fixture owns a real processor and an OutFilterRow built on its parameter tree. Tests call
// the row's mouse handlers directly, so no window or mouse source is involved.
class PlotEditing : public WithTavoLookAndFeel
{
public:
    PlotEditing()
    {
        // The row is sized before the tests compute handle positions, and messages are pumped so
        // the row's queued updates have landed by the time a test reads it.
        row = makeRow (processor.apvts);
        row->setSize (1220, 520);
        pumpMessages (10);
    }

    ~PlotEditing() override
    {
        // The row is destroyed first, and messages are pumped while the processor still exists, so
        // callbacks the row left queued run against a live processor.
        row.reset();
        pumpMessages (5);
    }

    // Takes a plain value and converts it to the normalised range before notifying the host, so
    // the row and the undo stack see it as an edit. Pumping afterwards lets asynchronous listeners
    // catch up before the next step.
    void set (const juce::String& id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
        pumpMessages (5);
    }

    // Reads the raw atomic, which holds the plain value rather than the normalised one.
    float get (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }
    // getDefaultValue is normalised, so it is converted back to plain units to compare with get.
    float defaultOf (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        return p->convertFrom0to1 (p->getDefaultValue());
    }

    void press (juce::Point<int> at, juce::ModifierKeys mods = left) { row->mouseDown (event (at, mods)); }
    void dragTo (juce::Point<int> at, juce::ModifierKeys mods = left) { row->mouseDrag (event (at, mods)); }
    // A release carries no modifiers, matching a real mouse-up after the buttons have let go.
    void release (juce::Point<int> at) { row->mouseUp (event (at, {})); }
    // A click count of 2 marks the event as a double-click.
    void doubleClick (juce::Point<int> at) { row->mouseDoubleClick (event (at, left, 2)); }

    // There is a single drag event, so the result depends only on the end point and not on a path.
    void dragFromTo (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods = left)
    {
        press (from, mods);
        dragTo (to, mods);
        release (to);
    }

    // Handle positions as the hit tests take them: truncated.
    juce::Point<int> gainHandle (const char* freq, const char* gain)
    {
        return { (int) frequencyToX (get (freq), plot), (int) gainDbToY (get (gain), plot) };
    }
    // Pass filters have no gain, so their handle's height comes from Q through qToY.
    juce::Point<int> passHandle (const char* freq, const char* q)
    {
        return { (int) frequencyToX (get (freq), plot), (int) qToY (get (q), plot) };
    }
    // The bell is channel A's mid band. At the default gain of 0 dB it sits on the plot's vertical
    // middle, y 260.
    juce::Point<int> bell() { return gainHandle ("outMidFA", "outMidGA"); }

    TavoAudioProcessor processor;
    std::unique_ptr<OutFilterRow> row;

private:
    juce::MouseEvent event (juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1)
    {
        // The event targets the row with a float position built from the integer test point.
        return mouseEventFor (*row, at.toFloat(), mods, clicks);
    }
};

// Relative closeness, for values that pass through a slider and a normalised parameter.
::testing::AssertionResult near (float actual, float expected, float relative = 1.0e-4f)
{
    // The tolerance scales with the expected value but never drops below an absolute one. With
    // relative 1e-3, an expected 5000 Hz allows 5 Hz either way, while an expected 0 dB allows
    // 0.001.
    if (std::abs (actual - expected) <= relative * juce::jmax (1.0f, std::abs (expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}
} // namespace

// Each case resets the processor, acts through the mouse, then checks the values it names and how
// many undo records the act made.
TEST_F (PlotEditing, DragsOfEachHandle)
{
    struct Case
    {
        const char* what;
        // Receives the fixture, so cases can set parameters and locate handles at their current
        // values.
        std::function<void (PlotEditing&)> act;
        std::vector<std::pair<const char*, float>> expected;
        size_t records = 1; // a press on a handle makes one, moved or not
    };

    // Worked numbers from the cases: 70 px up takes the default Q from 0.707 to 1.414, and 140 px
    // down takes 2.0 to 0.5. With shift, 700 px are needed for the same doubling, so 70 px give
    // 0.707 times 2 to the power 0.1.
    const Case cases[] {
        { "HP dragged far right stops at LP's value at the press",
          [] (PlotEditing& t)
          {
              // LP is set before the press, because the HP's upper stop is taken from LP's value
              // at the press.
              t.set ("outHpA", 100.0f); t.set ("outLpA", 5000.0f);
              const auto hp = t.passHandle ("outHpA", "outHpQA");
              // x 1200 lies beyond the plot's right edge at 1020, so the drag must be clamped
              // rather than mapped.
              t.dragFromTo (hp, hp.withX (1200));
          },
          { { "outHpA", 5000.0f }, { "outHpQA", 0.707f }, { "outLpA", 5000.0f } } },
        { "LP dragged far left stops at HP's value",
          [] (PlotEditing& t)
          {
              t.set ("outHpA", 100.0f); t.set ("outLpA", 5000.0f);
              const auto lp = t.passHandle ("outLpA", "outLpQA");
              // x -300 lies left of the plot, past any frequency the map could give.
              t.dragFromTo (lp, lp.withX (-300));
          },
          { { "outLpA", 100.0f }, { "outHpA", 100.0f } } },
        { "70 px up doubles a pass filter's Q",
          [] (PlotEditing& t) { const auto hp = t.passHandle ("outHpA", "outHpQA"); t.dragFromTo (hp, hp + juce::Point<int> (0, -70)); },
          { { "outHpQA", 1.414f }, { "outHpA", 20.0f } } },
        { "140 px down quarters it, held at 0.3",
          [] (PlotEditing& t) { t.set ("outLpQA", 2.0f); const auto lp = t.passHandle ("outLpA", "outLpQA"); t.dragFromTo (lp, lp + juce::Point<int> (0, 140)); },
          { { "outLpQA", 0.5f } } },
        { "with shift the same Q needs 700 px",
          [] (PlotEditing& t) { const auto hp = t.passHandle ("outHpA", "outHpQA"); t.dragFromTo (hp, hp + juce::Point<int> (0, -700), shiftLeft); },
          { { "outHpQA", 1.414f } } },
        { "with shift 70 px are a tenth of the way",
          [] (PlotEditing& t) { const auto hp = t.passHandle ("outHpA", "outHpQA"); t.dragFromTo (hp, hp + juce::Point<int> (0, -70), shiftLeft); },
          { { "outHpQA", 0.707f * std::pow (2.0f, 0.1f) } } },
        { "the bell dragged to the top edge gives +12 dB, not +15",
          [] (PlotEditing& t) { const auto b = t.bell(); t.dragFromTo (b, b.withY (0)); },
          { { "outMidGA", 12.0f }, { "outMidFA", 632.456f } } },
        { "the bell follows the mouse",
          [] (PlotEditing& t) { const auto b = t.bell(); t.dragFromTo (b, b + juce::Point<int> (100, 52)); },
          { { "outMidFA", xToFrequency ((int) std::lround (frequencyToX (632.456f, plot) + 100.0f), plot) },
            { "outMidGA", yToGainDb (260 + 52, plot) } } },
        { "a shift drag moves a tenth of the way, measured from the press",
          [] (PlotEditing& t) { const auto b = t.bell(); t.press (b, shiftLeft); t.dragTo (b + juce::Point<int> (40, 0), shiftLeft); t.dragTo (b + juce::Point<int> (100, 0), shiftLeft); t.release (b); },
          { { "outMidFA", xToFrequency ((int) std::lround (frequencyToX (632.456f, plot) + 10.0f), plot) } } },
        { "a tilt pivot dragged to the top edge gives +11.594 dB",
          [] (PlotEditing& t) { t.set ("outEqModeXA", 1.0f); const auto p = t.gainHandle ("outBassTiltFA", "outBassTiltGA"); t.dragFromTo (p, p.withY (0)); },
          { { "outBassTiltGA", 11.594f } } },
        { "the treble pivot dragged far down approaches -12 dB",
          [] (PlotEditing& t) { t.set ("outEqModeXA", 1.0f); const auto p = t.gainHandle ("outTrebTiltFA", "outTrebTiltGA"); t.dragFromTo (p, p.withY (5000)); },
          { { "outTrebTiltGA", -12.0f } } },
        { "the bass pivot cannot pass the treble pivot",
          [] (PlotEditing& t) { t.set ("outEqModeXA", 1.0f); const auto p = t.gainHandle ("outBassTiltFA", "outBassTiltGA"); t.dragFromTo (p, p.withX (1500)); },
          { { "outBassTiltFA", 4000.0f } } },
        { "nor the treble pivot the bass pivot",
          [] (PlotEditing& t) { t.set ("outEqModeXA", 1.0f); const auto p = t.gainHandle ("outTrebTiltFA", "outTrebTiltGA"); t.dragFromTo (p, p.withX (-500)); },
          { { "outTrebTiltFA", 250.0f } } },
        { "a wing dragged away widens the bell to Q 0.3",
          [] (PlotEditing& t)
          {
              const auto b = t.bell();
              // The wing tip lies right of the bell by the offset bellWingOffset gives for the
              // current Q. The drag then runs 500 px right and 200 px down, well past the point
              // where Q stops at 0.3.
              const int tip = b.x + (int) bellWingOffset (b.x, t.get ("outMidQA"), plot);
              t.dragFromTo ({ tip, b.y }, { tip + 500, b.y + 200 });
          },
          { { "outMidQA", 0.3f }, { "outMidFA", 632.456f }, { "outMidGA", 0.0f } } },
        { "a wing dragged to the bell narrows it to Q 17.31",
          [] (PlotEditing& t)
          {
              const auto b = t.bell();
              // This uses the left wing and drags it across to 50 px right of the bell centre. The
              // expected values show Q stopping at 17.31.
              const int tip = b.x - (int) bellWingOffset (b.x, t.get ("outMidQA"), plot);
              t.dragFromTo ({ tip, b.y }, { b.x + 50, b.y });
          },
          { { "outMidQA", 17.31f } } },
        { "a press that misses every handle, then a drag, changes nothing",
          [] (PlotEditing& t) { t.dragFromTo ({ 400, 450 }, { 700, 100 }); },
          { { "outMidFA", 632.456f }, { "outMidGA", 0.0f }, { "outHpA", 20.0f }, { "outLpA", 20000.0f } }, 0 },
        { "15 px straight above the bell a press grabs nothing",
          [] (PlotEditing& t) { const auto b = t.bell(); t.dragFromTo (b - juce::Point<int> (0, 15), b - juce::Point<int> (-200, 100)); },
          { { "outMidFA", 632.456f }, { "outMidGA", 0.0f }, { "outMidQA", 0.7f } }, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every parameter goes back to its default, so no case inherits another's values.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
        pumpMessages (5);
        // The count is taken after the reset, so only records made by the act itself are counted.
        const auto undoBefore = processor.undoStack.size();

        c.act (*this);

        // A dragHandle of 0 means no handle is held, which must be true once the mouse is
        // released.
        EXPECT_EQ (row->dragHandle, 0) << "released";
        for (auto& [id, value] : c.expected)
            EXPECT_TRUE (near (get (id), value, 1.0e-3f)) << id;
        // Presses that grab a handle expect one record, while the two misses expect none.
        EXPECT_EQ (processor.undoStack.size() - undoBefore, c.records);
    }
}

// A drag holds a gesture open on each value its handle moves, and on B's
// while linked, from the press to the release: the host hears the begins
// before any value and the ends after the last, and the processor makes one
// undo record, which takes the whole drag back.
TEST_F (PlotEditing, ADragIsOneGesturePerValueFromPressToReleaseAndOneUndoRecord)
{
    // Records begin, value and end notifications, so their order can be checked.
    HostRecorder host;
    processor.addListener (&host);
    // The press must move B's values too, which only happens while the channels are linked.
    ASSERT_TRUE (row->linked);

    const auto before = processor.apvts.copyState();
    const auto index = [this] (const char* id) { return processor.apvts.getParameter (id)->getParameterIndex(); };
    const auto b = bell();
    // Notifications from the constructor and from earlier setup are dropped, so only the press is
    // seen.
    host.events.clear();

    press (b);
    std::vector<std::pair<char, int>> atPress;
    for (auto& e : host.events)
        atPress.push_back ({ e.kind, e.index });
    // The press begins all four gestures before any value is sent, in the order FA, FB, GA, GB.
    EXPECT_EQ (atPress, (std::vector<std::pair<char, int>> { { 'b', index ("outMidFA") }, { 'b', index ("outMidFB") },
                                                             { 'b', index ("outMidGA") }, { 'b', index ("outMidGB") } }));
    EXPECT_EQ (processor.undoStack.size(), 1u) << "recorded at the press";

    // Five steps of (20, -10) end at (100, -50), the point of the release.
    for (int step = 1; step <= 5; ++step)
        dragTo (b + juce::Point<int> (20 * step, -10 * step));
    release (b + juce::Point<int> (100, -50));

    EXPECT_TRUE (host.valuesInsideGestures());
    // Four begins and four ends make 8.
    EXPECT_EQ (host.gestures(), 8);
    EXPECT_EQ (processor.undoStack.size(), 1u);
    EXPECT_EQ (get ("outMidFB"), get ("outMidFA"));
    EXPECT_EQ (get ("outMidGB"), get ("outMidGA"));
    // The bell ended 50 px higher, so its gain must have risen by more than 2.5 dB.
    EXPECT_GT (get ("outMidGA"), 2.5f);

    // One undo takes back the whole five-step drag, on both channels.
    processor.undo();
    EXPECT_TRUE (processor.apvts.copyState().isEquivalentTo (before));
    pumpMessages (10);
    // Delivers the row's pending parameter changes, so it shows the undone values before the next
    // part locates handles.
    row->pendingChanges.deliverNow();

    // The wing moves the one value; unlinked, with B selected, B's alone.
    row->linkButton.triggerClick();
    pumpMessages (10);
    row->channelTabB.triggerClick();
    pumpMessages (10);
    // Index 1 is channel B, whose tab was just clicked.
    ASSERT_EQ (row->selectedChannel, 1);
    // The stack is cleared, so the size check below counts only the wing drag.
    processor.undoStack.clear();
    host.events.clear();
    const auto bellB = gainHandle ("outMidFB", "outMidGB");
    const int tip = bellB.x + (int) bellWingOffset (bellB.x, get ("outMidQB"), plot);
    dragFromTo ({ tip, bellB.y }, { tip + 40, bellB.y });
    EXPECT_TRUE (host.valuesInsideGestures());
    // A single begin and end, both on B's Q.
    EXPECT_EQ (host.gestures(), 2);
    for (auto& e : host.events)
        EXPECT_EQ (e.index, index ("outMidQB"));
    EXPECT_EQ (processor.undoStack.size(), 1u);

    // A press that never sees its release (the window went, say) ends its
    // gestures with the next press, or with the row.
    host.events.clear();
    press (bellB);
    // The second press misses every handle, and the check requires it to have ended the gestures
    // the first press opened.
    press ({ 400, 450 });
    EXPECT_TRUE (host.valuesInsideGestures());
    press (bellB);
    // Destroying the row mid-drag must end the open gestures. The fixture's own reset later finds
    // the pointer already empty.
    row.reset();
    EXPECT_TRUE (host.valuesInsideGestures());
    // Unlinked with B selected, each bell press opens two gestures (FB and GB) and closes them, so
    // two presses give 8.
    EXPECT_EQ (host.gestures(), 8);

    processor.removeListener (&host);
}

// Gains rise with every drag above the plot but stay below 12 dB, so the limit is soft rather than
// a clamp.
TEST_F (PlotEditing, TiltGainsDraggedBeyondThePlotApproachTwelve)
{
    set ("outEqModeXA", 1.0f);
    const auto p = gainHandle ("outBassTiltFA", "outBassTiltGA");
    // One press with several drags, so each step is measured against the same press.
    press (p);
    for (int y : { -20, -60, -100 })
    {
        const float before = get ("outBassTiltGA");
        dragTo (p.withY (y));
        EXPECT_GT (get ("outBassTiltGA"), before) << y;
        EXPECT_LT (get ("outBassTiltGA"), 12.0f) << y;
    }
}

// Each value follows one axis of the mouse. Start values sit off the pixel
// grid, at the tilt's soft limit, beyond the other pass filter, and on a
// frequency the skewed range does not give back as it was handed, so any
// trip through a map, a clamp or the parameter shows.
TEST_F (PlotEditing, ADragLeavesTheValuesOfAnAxisItDidNotMoveAlongExactlyAsTheyWere)
{
    struct Handle
    {
        // Each handle names the values it starts from and where to press it. It also lists which
        // of those values should follow horizontal and vertical motion.
        const char* what;
        // Chooses EQ mode X, which the wing and tilt handles are tested under.
        bool xMode;
        std::vector<std::pair<const char*, float>> values;
        std::function<juce::Point<int> (PlotEditing&)> at;
        std::vector<const char*> alongX, alongY;
    };

    const Handle handles[] {
        { "high-pass", false, { { "outHpA", 123.4f }, { "outHpQA", 1.234f } },
          [] (PlotEditing& t) { return t.passHandle ("outHpA", "outHpQA"); }, { "outHpA" }, { "outHpQA" } },
        { "high-pass above the low-pass", false, { { "outHpA", 8123.4f }, { "outHpQA", 1.234f }, { "outLpA", 7000.0f } },
          [] (PlotEditing& t) { return t.passHandle ("outHpA", "outHpQA"); }, { "outHpA" }, { "outHpQA" } },
        { "low-pass", false, { { "outLpA", 7777.7f }, { "outLpQA", 2.345f } },
          [] (PlotEditing& t) { return t.passHandle ("outLpA", "outLpQA"); }, { "outLpA" }, { "outLpQA" } },
        { "bell", false, { { "outMidFA", 593.8f }, { "outMidGA", 7.77f } },
          [] (PlotEditing& t) { return t.bell(); }, { "outMidFA" }, { "outMidGA" } },
        { "Q wing", true, { { "outMidFA", 593.8f }, { "outMidGA", -4.44f }, { "outMidQA", 3.33f } },
          [] (PlotEditing& t)
          {
              const auto b = t.bell();
              // The press lands on the wing's right tip, so the wing is grabbed rather than the
              // bell.
              return b.withX (b.x + (int) bellWingOffset ((float) b.x, t.get ("outMidQA"), plot));
          },
          { "outMidQA" }, {} },
        { "bass tilt at the soft limit", true, { { "outBassTiltFA", 150.5f }, { "outBassTiltGA", 12.0f } },
          [] (PlotEditing& t) { return t.gainHandle ("outBassTiltFA", "outBassTiltGA"); }, { "outBassTiltFA" }, { "outBassTiltGA" } },
        { "treble tilt beyond the knee", true, { { "outTrebTiltFA", 6543.2f }, { "outTrebTiltGA", -10.5f } },
          [] (PlotEditing& t) { return t.gainHandle ("outTrebTiltFA", "outTrebTiltGA"); }, { "outTrebTiltFA" }, { "outTrebTiltGA" } },
    };

    struct Travel
    {
        const char* what;
        juce::Point<int> by;
        juce::ModifierKeys mods;
    };

    // Shift travels are short because shift moves values a tenth as far.
    const Travel travels[] {
        { "sideways", { 37, 0 }, left },
        { "vertically", { 0, -29 }, left },
        { "sideways with shift", { 6, 0 }, shiftLeft },
        { "vertically with shift", { 0, 14 }, shiftLeft },
    };

    const auto contains = [] (const std::vector<const char*>& ids, const juce::String& id)
    {
        // Compares a juce::String with each C string, since the start map is keyed by
        // juce::String.
        return std::any_of (ids.begin(), ids.end(), [&] (const char* i) { return id == i; });
    };

    for (auto& handle : handles)
        for (auto& travel : travels)
        {
            SCOPED_TRACE (juce::String (handle.what) + ", " + travel.what);
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (p->getDefaultValue());
            // The mode is set after the defaults and before the start values, so the values are
            // written in the mode the handle needs.
            set ("outEqModeXA", handle.xMode ? 1.0f : 0.0f);
            for (auto& [id, value] : handle.values)
                set (id, value);

            std::map<juce::String, float> start;
            // Snapshots every channel A band value, so anything the drag touches by mistake is
            // caught.
            for (int band = 0; band < OutFilterRow::numBands; ++band)
                start[bandId (band, 'A')] = get (bandId (band, 'A'));

            const auto at = handle.at (*this);
            press (at, travel.mods);
            // Without a grab, the checks below would be meaningless. A failed ASSERT returns from
            // the whole test body, which skips the remaining combinations.
            ASSERT_NE (row->dragHandle, 0);
            dragTo (at + travel.by, travel.mods);

            // Each travel moves along one axis only, so a nonzero x means a sideways travel.
            const auto& moved = travel.by.x != 0 ? handle.alongX : handle.alongY;
            for (auto& [id, value] : start)
            {
                if (contains (moved, id))
                    EXPECT_NE (get (id), value) << id << " follows the mouse";
                else
                    EXPECT_EQ (get (id), value) << id;
            }

            // Back on the pixel of the press, everything is as it was.
            dragTo (at, travel.mods);
            // Exact equality on return to the press pixel shows values are derived from the offset
            // since the press, not accumulated step by step.
            for (auto& [id, value] : start)
                EXPECT_EQ (get (id), value) << id << " after the way back";
            release (at);
        }
}

TEST_F (PlotEditing, PressesPickTheHandleByTheRules)
{
    struct Case
    {
        const char* what;
        std::function<juce::Point<int> (PlotEditing&)> at;
        // The handle a press at the point is expected to grab.
        DragHandle grabbed;
    };

    // HP and LP both at 1 kHz; LP's Q 1 sets its disc 39 px above HP's.
    set ("outHpA", 1000.0f);
    set ("outLpA", 1000.0f);
    set ("outLpQA", 1.0f);
    // The bell moves to 100 Hz, away from the two pass handles at 1 kHz.
    set ("outMidFA", 100.0f);

    const Case cases[] {
        { "on the high-pass", [] (PlotEditing& t) { return t.passHandle ("outHpA", "outHpQA"); }, DragHandle::highPass },
        { "on the low-pass", [] (PlotEditing& t) { return t.passHandle ("outLpA", "outLpQA"); }, DragHandle::lowPass },
        { "midway, a pixel nearer the high-pass",
          [] (PlotEditing& t) { auto hp = t.passHandle ("outHpA", "outHpQA"), lp = t.passHandle ("outLpA", "outLpQA");
                                // With the 39 px gap, the integer half is 19. The point lies 19 px
                                // above HP and 20 px below LP, so HP is nearer.
                                return hp.withY (hp.y - (hp.y - lp.y) / 2); }, DragHandle::highPass },
        { "nearer the low-pass", [] (PlotEditing& t) { return t.passHandle ("outLpA", "outLpQA") + juce::Point<int> (0, 15); }, DragHandle::lowPass },
        { "the bell within 12 px", [] (PlotEditing& t) { return t.bell() + juce::Point<int> (8, 8); }, DragHandle::bell },
        { "13 px from the bell, between its wings", [] (PlotEditing& t) { return t.bell() + juce::Point<int> (0, 13); }, DragHandle::none },
        { "a wing tip, 26 px below it", [] (PlotEditing& t)
          { auto b = t.bell(); return juce::Point<int> (b.x + (int) bellWingOffset (b.x, t.get ("outMidQA"), plot), b.y + 26); }, DragHandle::bellQWing },
        { "outside the plot", [] (PlotEditing&) { return juce::Point<int> (1030, 260); }, DragHandle::none },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        press (c.at (*this));
        EXPECT_EQ (row->dragHandle, (int) c.grabbed);
        // The release resets dragHandle, so each case starts from no grab.
        release (c.at (*this));
    }

    // Handles that coincide: every press is a tie, and the high-pass wins it.
    set ("outLpQA", 0.707f);
    for (auto offset : { juce::Point<int> (0, 0), juce::Point<int> (-12, 9), juce::Point<int> (15, -5) })
    {
        // No release between these presses. Each press must still pick HP.
        press (passHandle ("outHpA", "outHpQA") + offset);
        EXPECT_EQ (row->dragHandle, (int) DragHandle::highPass);
    }
}

TEST_F (PlotEditing, TooltipsNameTheHandleUnderTheMouse)
{
    // Every handle tooltip ends with this shared drag hint.
    const auto drag = utf8 ("(drag \xe2\x86\x94 ");

    set ("outHpA", 1000.0f);
    set ("outLpA", 1000.0f);
    set ("outLpQA", 1.0f);
    set ("outMidFA", 100.0f);
    set ("outMidGA", -3.5f);
    set ("outMidQA", 4.0f);

    const auto hp = passHandle ("outHpA", "outHpQA");
    const auto lp = passHandle ("outLpA", "outLpQA");
    const auto b = bell();

    EXPECT_EQ (row->getTooltipAt (hp), "HP: 1.00 kHz    Q: 0.71    " + drag + utf8 ("freq, \xe2\x86\x95 Q)"));
    EXPECT_EQ (row->getTooltipAt (lp + juce::Point<int> (0, -10)), "LP: 1.00 kHz    Q: 1.00    " + drag + utf8 ("freq, \xe2\x86\x95 Q)"));
    // 19 px above HP is nearer LP, 20 px away, yet the tooltip still names HP.
    EXPECT_TRUE (row->getTooltipAt (hp + juce::Point<int> (0, -19)).startsWith ("HP: ")) << "nearer LP, still within 20 px of HP";
    // A press 15 px above the bell grabs nothing, but the tooltip reaches 20 px.
    EXPECT_EQ (row->getTooltipAt (b + juce::Point<int> (0, -15)), "Freq: 100 Hz    Gain: -3.5 dB    Q: 4.00") << "15 px above: 20 px for the tooltip";
    const int tip = b.x + (int) bellWingOffset (b.x, 4.0f, plot);
    EXPECT_EQ (row->getTooltipAt ({ tip, b.y + 20 }), utf8 ("Bell Q: 4.00 \xe2\x80\x94 drag toward centre = narrower, away = wider"));
    // Empty plot gives an empty tooltip.
    EXPECT_EQ (row->getTooltipAt ({ 700, 480 }), "");
    EXPECT_EQ (row->getTooltipAt ({ 1100, 260 }), "") << "outside the plot";

    set ("outEqModeXA", 1.0f);
    set ("outBassTiltGA", 3.0f);
    set ("outTrebTiltFA", 8500.0f);
    set ("outTrebTiltGA", -1.5f);
    EXPECT_EQ (row->getTooltipAt (gainHandle ("outBassTiltFA", "outBassTiltGA")),
               "Bass Tilt: 250 Hz    Gain: +3.0 dB    " + drag + utf8 ("pivot, \xe2\x86\x95 tilt)"));
    EXPECT_EQ (row->getTooltipAt (gainHandle ("outTrebTiltFA", "outTrebTiltGA") + juce::Point<int> (12, 12)),
               "Treble Tilt: 8.50 kHz    Gain: -1.5 dB    " + drag + utf8 ("pivot, \xe2\x86\x95 tilt)"));
    // In X mode the pass handles are not shown, so HP's position names nothing.
    EXPECT_EQ (row->getTooltipAt (hp), "") << "no pass handles in X mode";

    // While a handle is dragged its tooltip follows it with the live values.
    set ("outEqModeXA", 0.0f);
    EXPECT_FALSE (row->isDragging());
    press (b);
    EXPECT_TRUE (row->isDragging());
    dragTo (b + juce::Point<int> (0, -52));
    // 52 px up took the gain from -3.5 dB to -0.5 dB, and the tooltip reports the live value while
    // the handle is held.
    EXPECT_EQ (row->getTooltipAt (b + juce::Point<int> (0, -52)), "Freq: 100 Hz    Gain: -0.5 dB    Q: 4.00");
    release (b);
    EXPECT_FALSE (row->isDragging());
}

TEST_F (PlotEditing, DoubleClicksResetTheHandleUnderTheMouseOrTheBell)
{
    struct Case
    {
        const char* what;
        bool xMode;
        std::function<juce::Point<int> (PlotEditing&)> at;
        // The values the double-click must return to their defaults. Every other edited value must
        // keep its edit.
        std::vector<const char*> reset;
    };

    const Case cases[] {
        { "high-pass", false, [] (PlotEditing& t) { return t.passHandle ("outHpA", "outHpQA"); }, { "outHpA", "outHpQA" } },
        { "low-pass", false, [] (PlotEditing& t) { return t.passHandle ("outLpA", "outLpQA"); }, { "outLpA", "outLpQA" } },
        { "bell", false, [] (PlotEditing& t) { return t.bell(); }, { "outMidFA", "outMidGA", "outMidQA" } },
        { "15 px above the bell", false, [] (PlotEditing& t) { return t.bell() - juce::Point<int> (0, 15); }, { "outMidFA", "outMidGA", "outMidQA" } },
        { "empty plot", false, [] (PlotEditing&) { return juce::Point<int> (900, 480); }, { "outMidFA", "outMidGA", "outMidQA" } },
        { "bass pivot", true, [] (PlotEditing& t) { return t.gainHandle ("outBassTiltFA", "outBassTiltGA"); }, { "outBassTiltFA", "outBassTiltGA" } },
        { "treble pivot", true, [] (PlotEditing& t) { return t.gainHandle ("outTrebTiltFA", "outTrebTiltGA"); }, { "outTrebTiltFA", "outTrebTiltGA" } },
        { "empty plot in X mode", true, [] (PlotEditing&) { return juce::Point<int> (900, 480); }, { "outMidFA", "outMidGA", "outMidQA" } },
        { "outside the plot", false, [] (PlotEditing&) { return juce::Point<int> (1100, 480); }, {} },
    };

    // Every value is moved away from its default, so a reset is visible as a change.
    const std::vector<std::pair<const char*, float>> edited {
        { "outHpA", 90.0f }, { "outHpQA", 2.0f }, { "outLpA", 9000.0f }, { "outLpQA", 3.0f }, { "outMidFA", 1500.0f },
        { "outMidGA", 6.0f }, { "outMidQA", 3.0f }, { "outBassTiltFA", 120.0f }, { "outBassTiltGA", -4.0f },
        { "outTrebTiltFA", 7000.0f }, { "outTrebTiltGA", 5.0f }
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (auto& [id, value] : edited)
            set (id, value);
        // The mode is set after the edited values, so the double-click sees the case's mode.
        set ("outEqModeXA", c.xMode ? 1.0f : 0.0f);
        const auto undoBefore = processor.undoStack.size();

        doubleClick (c.at (*this));

        for (auto& [id, value] : edited)
        {
            // Compares as juce::String, since the ids in edited and reset are separate C strings.
            const bool reset = std::find_if (c.reset.begin(), c.reset.end(), [&] (auto* r) { return juce::String (r) == id; }) != c.reset.end();
            EXPECT_TRUE (near (get (id), reset ? defaultOf (id) : value, 1.0e-3f)) << id;
        }
        // A reset of several values still makes a single undo record, and a double-click outside
        // the plot makes none.
        EXPECT_EQ (processor.undoStack.size() - undoBefore, c.reset.empty() ? 0u : 1u) << "one record for the reset";
    }
}

TEST_F (PlotEditing, TheHoverReadoutFollowsTheMouseOverEmptyPlot)
{
    // A move carries no buttons, so it only updates the hover state.
    const auto move = [this] (juce::Point<int> at) { row->mouseMove (mouseEventFor (*row, at.toFloat(), {})); };

    move ({ 300, 400 });
    EXPECT_TRUE (row->hoverActive);
    // The readout keeps the mouse pixel and the frequency and gain the plot maps it to.
    EXPECT_EQ (row->hoverX, 300);
    EXPECT_EQ (row->hoverY, 400);
    EXPECT_FLOAT_EQ (row->hoverFreq, xToFrequency (300, plot));
    EXPECT_FLOAT_EQ (row->hoverGainDb, yToGainDb (400, plot));

    move (bell());
    EXPECT_FALSE (row->hoverActive) << "over a handle";

    // Moving back over empty plot first, so the outside check starts from an active hover.
    move ({ 300, 400 });
    move ({ 1100, 400 });
    EXPECT_FALSE (row->hoverActive) << "outside the plot";

    move ({ 300, 400 });
    // Leaving the row clears the hover even from a point inside the plot.
    row->mouseExit (mouseEventFor (*row, { 300.0f, 400.0f }, {}));
    EXPECT_FALSE (row->hoverActive);
}

TEST_F (PlotEditing, MenuResultsCopyChannelsAndChooseTheDisplay)
{
    // The channels are unlinked so A and B can hold different values.
    if (row->linked)
    {
        row->linkButton.triggerClick();
        pumpMessages (10);
    }

    std::vector<std::pair<bool, bool>> chosen;
    // Records each display choice the menu passes out, as input and output flags.
    row->onDisplayModeChanged = [&] (bool in, bool out) { chosen.push_back ({ in, out }); };

    set ("outMidFA", 3000.0f);
    set ("outDeltaA", 2.0f);
    set ("outEqModeXA", 1.0f);
    set ("outMidFB", 200.0f);
    const auto undoBefore = processor.undoStack.size();

    // Result 1 copies A onto B. Normalised values are compared, so each band matches whatever its
    // range.
    row->onPopupMenuResult (1);
    for (auto* stem : bandStems)
        EXPECT_NEAR (processor.apvts.getParameter (juce::String (stem) + "B")->getValue(),
                     processor.apvts.getParameter (juce::String (stem) + "A")->getValue(), 1.0e-6f) << stem;
    // Delta and EQ mode are copied along with the bands.
    EXPECT_EQ (get ("outDeltaB"), 2.0f);
    EXPECT_EQ (get ("outEqModeXB"), 1.0f);

    set ("outHpB", 400.0f);
    // Result 2 copies the other way, B onto A.
    row->onPopupMenuResult (2);
    EXPECT_NEAR (get ("outHpA"), 400.0f, 0.01f);

    // Results 3 to 6 each report a display choice, while 0 and 7 report none, which leaves four
    // entries.
    for (int result : { 3, 4, 5, 6, 0, 7 })
        row->onPopupMenuResult (result);
    EXPECT_EQ (chosen, (std::vector<std::pair<bool, bool>> { { true, false }, { false, true }, { true, true }, { false, false } }));
    // Choosing a display only calls back. The row's own flag changes only when the editor acts on
    // the callback.
    EXPECT_FALSE (row->showInputSpectrum) << "only the editor's call back switches the row";
    // Two copies, two records, whatever number of values each copy changed.
    EXPECT_EQ (processor.undoStack.size() - undoBefore, 2u) << "one record for each copy";
}
