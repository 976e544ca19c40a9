// The plot's picture: what the painter asks the graphics context for (read
// off the recording context) and the pixels it leaves in a software image.
#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "TestProgramme.h"
#include "engine/TavoAudioProcessor.h"
#include "rows/PlotGeometry.h"
#include "rows/ResponseCurves.h"
#include "rows/render/SoftwareRendererAccess.h"

#include <functional>

using namespace tavo::test;

namespace
{
// Every picture is filled with this first, so a pixel the row leaves untouched reads as exactly
// this colour.
const juce::Colour editorBackground { 0xff0c1318 };

// The colours the painter is expected to use; fills are matched by exact colour, alpha included,
// so a shade one unit off finds nothing.
const juce::Colour sidePanelFill { 0xff121b20 }, sidePanelOutline { 0x99385460 }, bandFill { 0x991c2c34 },
    stopBand { 0xff386878 }, zeroDbLine { 0x2ef0e0c0 }, watermarkFirst { 0xcca0d8d0 }, watermarkRest { 0xcce8d090 },
    curveA { 0xffa0d8d0 }, curveB { 0xffe8d090 }, mutedA { 0xa6a0d8d0 }, mutedB { 0xa6e8d090 },
    handleFace { 0xfff0e0c0 }, inactiveHandle { 0x99f0e0c0 }, frequencyLabels { 0xa6e0f0e8 }, gainLabels { 0xa6f0f5f0 },
    readoutFill { 0xff1c2a32 }, yinGold { 0xffd4a84a }, activeWing { 0xbff0e0c0 }, inactiveWing { 0x59f0e0c0 };

// At the editor's size the plot is (58, 0, 962, 520) and its band x 68 .. 1010.
const juce::Rectangle<int> plot { 58, 0, 962, 520 };
// The plot inset by 10 px at each side, over its full height.
const juce::Rectangle<float> band { 68.0f, 0.0f, 942.0f, 520.0f };

// Each test owns a processor and one row built on its parameter tree; open replaces the row, set
// and get go through the tree, and record and picture paint the row, without its children, into a
// recording context or an image.
class PlotPaint : public WithTavoLookAndFeel
{
public:
    // The row starts at the editor's 1220 x 520.
    PlotPaint() { open(); }

    ~PlotPaint() override
    {
        // The row is destroyed and its pending messages run while the processor still exists.
        row.reset();
        pumpMessages (5);
    }

    void open (int width = 1220, int height = 520)
    {
        // The old row goes before the new one is made on the same parameter tree; the pump then
        // lets its asynchronous start-up run.
        row.reset();
        row = makeRow (processor.apvts);
        row->setSize (width, height);
        pumpMessages (10);
    }

    // A host's write, then the row's pass over it (while linked, B follows A there).
    void set (const juce::String& id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        // The host writes normalised values, so the plain value is converted with the parameter's
        // own range.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
        // Handing the row's queued changes over at once lets a check see them without waiting for
        // the message loop.
        row->pendingChanges.deliverNow();
    }

    float get (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // As when another editor of the module closes and clears the default.
    void useTavoLookAndFeel (bool use) { juce::LookAndFeel::setDefaultLookAndFeel (use ? &lnf : nullptr); }

    void unlinkAndSelect (int channel)
    {
        // The click happens only while linked, so a second call does not link the channels again.
        if (row->linked)
        {
            row->linkButton.triggerClick();
            pumpMessages (10);
        }
        row->selectChannel (channel);
        pumpMessages (10);
    }

    // The row's own painting, without its child controls.
    RecordingContext record()
    {
        RecordingContext recording;
        {
            juce::Graphics g (recording);
            row->paint (g);
        }
        return recording;
    }

    juce::Image picture (float scale = 1.0f, juce::Point<float> offset = {})
    {
        // Scaled size plus offset, rounded, and one pixel more, so an edge that lands part-way
        // into a device pixel still fits; 1220 at scale 1.25 gives 1526 columns.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) row->getWidth() * scale + offset.x) + 1,
                           juce::roundToInt ((float) row->getHeight() * scale + offset.y) + 1, true);
        juce::Graphics g (image);
        g.fillAll (editorBackground);
        // The transform puts the row where the window would, and the clip in row coordinates keeps
        // the painter inside the row.
        g.addTransform (juce::AffineTransform::scale (scale).translated (offset));
        g.reduceClipRegion (row->getLocalBounds());
        row->paint (g);
        return image;
    }

    // The window's repaint of the whole row, as after a switch.
    void paintAfresh() { screen = picture (placement.first, placement.second); }

    // A window of the row's new size, before anything is painted in it.
    void resizeScreen()
    {
        // The same size rule as picture but only the background: any part of the row that shows
        // later must come from a repaint.
        const auto [scale, offset] = placement;
        screen = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) row->getWidth() * scale + offset.x) + 1,
                              juce::roundToInt ((float) row->getHeight() * scale + offset.y) + 1, true);
        screen.clear (screen.getBounds(), editorBackground);
    }

    TavoAudioProcessor processor;
    std::unique_ptr<OutFilterRow> row;
    // The row's scale and offset on the screen; unscaled and at the origin until a test sets it.
    std::pair<float, juce::Point<float>> placement { 1.0f, {} };
    juce::Image screen; // the row as the window last showed it
};

// The bounds of each fill in exactly that colour, in drawing order.
std::vector<juce::Rectangle<float>> boundsOf (const RecordingContext& r, juce::Colour colour)
{
    std::vector<juce::Rectangle<float>> result;
    for (auto& f : r.fillsOf (colour))
        result.push_back (f.path.getBounds());
    return result;
}

// True if any fill of that colour has every edge within the tolerance of the expected rectangle.
bool hasRect (const RecordingContext& r, juce::Colour colour, juce::Rectangle<float> expected, float tolerance = 0.01f)
{
    for (auto& b : boundsOf (r, colour))
        if (std::abs (b.getX() - expected.getX()) <= tolerance && std::abs (b.getY() - expected.getY()) <= tolerance
            && std::abs (b.getWidth() - expected.getWidth()) <= tolerance
            && std::abs (b.getHeight() - expected.getHeight()) <= tolerance)
            return true;
    return false;
}

// Relies on glyphColours running parallel to glyphs; the characters drawn in that colour are
// joined in drawing order.
juce::String glyphsOf (const RecordingContext& r, juce::Colour colour)
{
    juce::String s;
    for (size_t i = 0; i < r.glyphs.size(); ++i)
        if (r.glyphColours[i] == colour)
            s += juce::String::charToString ((juce::juce_wchar) r.glyphs[i].glyph);
    return s;
}

// Fills with a gradient, whatever their colour.
std::vector<RecordedFill> gradientFills (const RecordingContext& r)
{
    std::vector<RecordedFill> result;
    for (auto& f : r.fills)
        if (f.gradient)
            result.push_back (f);
    return result;
}

// The y extent of an outline at one x, over its flattened edges.
juce::Range<float> outlineAt (const juce::Path& outline, float x)
{
    juce::Range<float> range;
    bool any = false;
    // Curves are flattened to segments at most 0.01 px from the path.
    juce::PathFlatteningIterator it (outline, {}, 0.01f);
    while (it.next())
    {
        // A segment counts only if its ends lie on opposite sides of x or one of them on it;
        // vertical segments are skipped, which also keeps the division below from being by zero.
        if ((it.x1 - x) * (it.x2 - x) > 0.0f || it.x1 == it.x2)
            continue;
        const float y = it.y1 + (it.y2 - it.y1) * (x - it.x1) / (it.x2 - it.x1);
        // The first crossing starts the range and later ones widen it, so for a stroked curve it
        // spans from the stroke's top edge to its bottom edge; with no crossing the default range
        // 0 .. 0 comes back.
        range = any ? range.getUnionWith (y) : juce::Range<float> (y, y);
        any = true;
    }
    return range;
}
} // namespace

// A table of scenes, each set up from the opened row and checked on what it drew.
TEST_F (PlotPaint, LayersCallsAndColoursOfEachScene)
{
    // A scene's setUp changes the freshly opened row, and its check reads the recording of the
    // next paint.
    struct Scene
    {
        const char* name;
        std::function<void (PlotPaint&)> setUp;
        std::function<void (const RecordingContext&, PlotPaint&)> check;
    };

    const Scene scenes[] {
        { "P mode, A selected, HP at 200 Hz",
          [] (PlotPaint& t) { t.set ("outHpA", 200.0f); t.set ("outHpB", 200.0f); },
          [] (const RecordingContext& r, PlotPaint&)
          {
              // 200 Hz is one decade above 20 Hz, so x = 68 + 314 = 382 and the stop band is 314
              // px wide.
              const float xHP = frequencyToX (200.0f, plot);
              // The side panel's box, right of the plot at x 1028 .. 1162, filled and outlined.
              EXPECT_TRUE (hasRect (r, sidePanelFill, { 1028, 0, 134, 520 }));
              EXPECT_TRUE (hasRect (r, sidePanelOutline, { 1028, 0, 134, 520 }));
              EXPECT_TRUE (hasRect (r, bandFill, band));
              EXPECT_TRUE (hasRect (r, stopBand, { 68, 0, xHP - 68, 520 }));
              // One pixel tall, centred on y 260, across the band.
              EXPECT_TRUE (hasRect (r, zeroDbLine, { 68, 259.5f, 942, 1 }));
              // The selected A in its colour, B (linked, the same) muted; active pass handles.
              EXPECT_FALSE (r.fillsOf (curveA).empty());
              EXPECT_FALSE (r.fillsOf (mutedB).empty());
              // The handle's 20 px face centred at (382, 260), Q 0.707 being the plot's middle.
              EXPECT_TRUE (hasRect (r, handleFace, { xHP - 10, qToY (0.707f, plot) - 10, 20, 20 }));
              EXPECT_TRUE (hasRect (r, handleFace, { xHP - 1, 0, 2, 520 })) << "cut-off line";
              // B, linked, has the same cut-off, so its thinner line lies on A's.
              EXPECT_TRUE (hasRect (r, inactiveHandle, { xHP - 0.5f, 0, 1, 520 })) << "the other channel's";
              EXPECT_FALSE (r.fillsOf (activeWing).empty());
              EXPECT_FALSE (r.fillsOf (inactiveWing).empty());
          } },
        { "P mode with HP 20 Hz and LP 20 kHz: stop bands of no width",
          [] (PlotPaint& t) { t.set ("outHpA", 20.0f); t.set ("outLpA", 20000.0f); },
          [] (const RecordingContext& r, PlotPaint&)
          {
              // One stop band per filter is still drawn, even with nothing to cover.
              const auto stops = boundsOf (r, stopBand);
              ASSERT_EQ (stops.size(), 2u);
              for (auto& b : stops)
                  EXPECT_EQ (b.getWidth(), 0.0f);
          } },
        { "X mode selected, the other channel in P mode: no stop bands",
          [] (PlotPaint& t) { t.unlinkAndSelect (1); t.set ("outEqModeXB", 1.0f); t.set ("outHpA", 300.0f); },
          [] (const RecordingContext& r, PlotPaint& t)
          {
              // A is still in P mode with a high-pass at 300 Hz, but with B selected in X mode no
              // stop band is drawn.
              EXPECT_TRUE (r.fillsOf (stopBand).empty());
              EXPECT_FALSE (r.fillsOf (curveB).empty()) << "B selected, drawn last in its colour";
              EXPECT_FALSE (r.fillsOf (mutedA).empty());
              EXPECT_TRUE (r.fillsOf (curveA).empty());

              // The yin half over the bass pivot, 28 px across.
              const juce::Point<float> pivot (frequencyToX (t.get ("outBassTiltFB"), plot), gainDbToY (t.get ("outBassTiltGB"), plot));
              juce::Rectangle<float> gold;
              for (auto& f : r.fillsOf (yinGold))
                  if (f.path.getBounds().getCentre().getDistanceFrom (pivot) < 20.0f) // the yang half has a gold dot too
                      gold = gold.isEmpty() ? f.path.getBounds() : gold.getUnion (f.path.getBounds());
              ASSERT_FALSE (gold.isEmpty());
              EXPECT_NEAR (gold.getHeight(), 28.0f, 0.5f);
              EXPECT_NEAR (gold.getCentreY(), pivot.y, 0.5f);
              EXPECT_NEAR (gold.getX(), pivot.x - 14.0f, 0.5f) << "the half that reaches the disc's left edge";
          } },
        { "X mode on the other channel: tilt markers",
          [] (PlotPaint& t) { t.unlinkAndSelect (0); t.set ("outEqModeXB", 1.0f); t.set ("outBassTiltGB", 6.0f); },
          [] (const RecordingContext& r, PlotPaint& t)
          {
              // B's pivot marker at +6 dB: a 15 px ring in the inactive colour and a 12 x 2 bar in
              // the band's colour at its centre.
              const float x = frequencyToX (t.get ("outBassTiltFB"), plot), y = gainDbToY (6.0f, plot);
              EXPECT_TRUE (hasRect (r, inactiveHandle, { x - 7.5f, y - 7.5f, 15, 15 }));
              EXPECT_TRUE (hasRect (r, juce::Colour (0x991c2c34), { x - 6, y - 1, 12, 2 }));
          } },
        { "Q 0.3 bell at 100 Hz: the widest band, cut at the band's left edge",
          [] (PlotPaint& t) { t.set ("outMidQA", 0.3f); t.set ("outMidFA", 100.0f); },
          [] (const RecordingContext& r, PlotPaint&)
          {
              const auto fills = gradientFills (r);
              ASSERT_EQ (fills.size(), 1u);
              // At Q 0.3 the half-width is 0.45 * 942 + 4 = 427.9 px, so from x = 287.48 the band
              // would start at -140.4; it is cut at the band's left edge, 68, and ends at 715.38.
              const float x = frequencyToX (100.0f, plot), hw = 0.45f * 942.0f + 4.0f;
              const auto b = fills[0].path.getBounds();
              EXPECT_FLOAT_EQ (b.getX(), 68.0f);
              EXPECT_NEAR (b.getRight(), x + hw, 0.01f);
              EXPECT_EQ (b.getHeight(), 520.0f);
              // A horizontal gradient through y 260 from x - hw to x + hw, clear at its ends and
              // at alpha 0x8c in the middle.
              const auto& gradient = fills[0].gradientFill;
              EXPECT_EQ (gradient.getNumColours(), 3);
              EXPECT_EQ (gradient.getColourAtPosition (0.5), juce::Colour (0x8c80b0c0));
              EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colour (0x0080b0c0));
              EXPECT_NEAR (gradient.point1.x, x - hw, 0.01f);
              EXPECT_NEAR (gradient.point2.x, x + hw, 0.01f);
              EXPECT_EQ (gradient.point1.y, 260.0f);
              EXPECT_TRUE (hasRect (r, juce::Colour (0xa6f0e0c0), { x - 0.5f, 0, 1, 520 })) << "centre line";
          } },
        { "Q 17.31 bell: a band 8 px wide",
          [] (PlotPaint& t) { t.set ("outMidQA", 17.31f); },
          [] (const RecordingContext& r, PlotPaint& t)
          {
              const auto fills = gradientFills (r);
              ASSERT_EQ (fills.size(), 1u);
              // 8 px is twice the constant 4 px of the half-width above, all that is left at the
              // highest Q.
              const float x = frequencyToX (t.get ("outMidFA"), plot);
              EXPECT_NEAR (fills[0].path.getBounds().getX(), x - 4.0f, 0.01f);
              EXPECT_NEAR (fills[0].path.getBounds().getWidth(), 8.0f, 0.01f);
          } },
        { "Branding on: the name in two colours and the logo at 0.7",
          [] (PlotPaint&) {},
          [] (const RecordingContext& r, PlotPaint&)
          {
              // The name is split across two colours, Tav then o.
              EXPECT_EQ (glyphsOf (r, watermarkFirst), "Tav");
              EXPECT_EQ (glyphsOf (r, watermarkRest), "o");
              for (size_t i = 0; i < r.glyphs.size(); ++i)
              {
                  if (r.glyphColours[i] == watermarkFirst || r.glyphColours[i] == watermarkRest)
                  {
                      EXPECT_EQ (r.glyphs[i].font.getTypefaceName(), "Amarna");
                      // Half the plot's height times 0.55: 143 px here.
                      EXPECT_FLOAT_EQ (r.glyphs[i].font.getHeight(), 520.0f * 0.5f * 0.55f);
                  }
              }

              ASSERT_EQ (r.images.size(), 1u);
              // The logo's box in the band's upper right, from 54% across and 6% down, 42% wide
              // and 38% high; the image is centred in it keeping its proportions.
              const juce::Rectangle<float> area (68 + 942 * 0.54f, 520 * 0.06f, 942 * 0.42f, 520 * 0.38f);
              const auto expected = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                        .appliedTo (r.images[0].image.getBounds().toFloat(), area);
              EXPECT_NEAR (r.images[0].bounds.getX(), expected.getX(), 0.01f);
              EXPECT_NEAR (r.images[0].bounds.getY(), expected.getY(), 0.01f);
              EXPECT_NEAR (r.images[0].bounds.getWidth(), expected.getWidth(), 0.01f);
              EXPECT_NEAR (r.images[0].bounds.getHeight(), expected.getHeight(), 0.01f);
              EXPECT_FLOAT_EQ (r.images[0].opacity, 0.7f);
          } },
        { "Branding off: neither the name nor the logo",
          [] (PlotPaint& t) { t.row->setShowBranding (false); },
          [] (const RecordingContext& r, PlotPaint&)
          {
              EXPECT_TRUE (glyphsOf (r, watermarkFirst).isEmpty());
              EXPECT_TRUE (glyphsOf (r, watermarkRest).isEmpty());
              EXPECT_TRUE (r.images.empty());
              EXPECT_TRUE (hasRect (r, bandFill, band));
          } },
        { "Axis labels and ticks",
          [] (PlotPaint&) {},
          [] (const RecordingContext& r, PlotPaint&)
          {
              // The label characters run together: 100, 1k and 10k along the foot, and the gains
              // -12, -6, +6 and +12 with no label at 0 dB; each decade also gets a 1 x 5 tick at
              // the plot's foot.
              EXPECT_EQ (glyphsOf (r, frequencyLabels), "1001k10k");
              EXPECT_EQ (glyphsOf (r, gainLabels), "-12-6+6+12");
              for (float hz : { 100.0f, 1000.0f, 10000.0f })
                  EXPECT_TRUE (hasRect (r, frequencyLabels, { frequencyToX (hz, plot), 515, 1, 5 })) << hz;
          } },
        { "Readout near the bottom-right corner stays inside the plot",
          [] (PlotPaint& t) { t.row->mouseMove (mouseEventFor (*t.row, { 1015.0f, 515.0f }, {})); },
          [] (const RecordingContext& r, PlotPaint&)
          {
              // A box placed at the hover (1015, 515) would run past the plot's corner; it is
              // pushed back so its right and bottom edges meet 1020 and 520.
              const auto boxes = boundsOf (r, readoutFill);
              ASSERT_EQ (boxes.size(), 1u);
              EXPECT_FLOAT_EQ (boxes[0].getRight(), 1020.0f);
              EXPECT_FLOAT_EQ (boxes[0].getBottom(), 520.0f);
              // x 1015 is past the band, so the frequency clamps to 20 kHz; y 515 is 255 px below
              // the middle, 255 * 15 / 260 ≈ 14.7 dB down.
              EXPECT_EQ (glyphsOf (r, juce::Colour (0xffc8d8d0)), "Freq:20.00kHzGain:-14.7dB") << "spaces draw no glyph";
          } },
        { "A response far below -60 dB is held at -60, four half-heights down, clipped to the plot",
          [] (PlotPaint& t)
          {
              // A steep high-pass above a steep low-pass leaves almost nothing to pass.
              t.set ("outHpA", 5000.0f); t.set ("outHpQA", 10.0f);
              t.set ("outLpA", 300.0f); t.set ("outLpQA", 10.0f);
          },
          [] (const RecordingContext& r, PlotPaint&)
          {
              const auto curves = r.fillsOf (curveA);
              ASSERT_EQ (curves.size(), 1u);
              // At 15 dB per 260 px, -60 dB is four half-heights below y 260; the 1.5 is half the
              // 3 px stroke.
              EXPECT_NEAR (curves[0].path.getBounds().getBottom(), 260.0f + 4.0f * 260.0f + 1.5f, 0.5f);

              // The index of the first fill in the curve's colour.
              const auto curveIndex = (size_t) (std::find_if (r.fills.begin(), r.fills.end(),
                                                              [] (auto& f) { return f.colour == curveA; }) - r.fills.begin());
              bool clipped = false;
              // A clip to the plot recorded with exactly that many fills before it was set just
              // before the curve.
              for (auto& c : r.clips)
                  clipped = clipped || (c.rectangle == plot && c.fillsBefore == curveIndex);
              EXPECT_TRUE (clipped);
          } },
    };

    for (auto& scene : scenes)
    {
        SCOPED_TRACE (scene.name);
        // Each scene starts from an empty state, every parameter at its default and a new row, so
        // nothing an earlier scene set, such as branding or the link, carries over.
        processor.setStateInformation (nullptr, 0);
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
        open();
        scene.setUp (*this);
        // Lets the messages from the set-up run before painting.
        pumpMessages (10);
        scene.check (record(), *this);
    }
}

TEST_F (PlotPaint, AZeroSizePlotDrawsOnlyTheSidePanelBox)
{
    // 258 is the row's width outside the plot (1220 - 962), so both sizes leave a plot with no
    // area.
    for (auto size : { juce::Point<int> (258, 520), juce::Point<int> (1220, 0) })
    {
        open (size.x, size.y);
        // Even with the mouse where the plot would be, neither a readout nor a label is drawn.
        row->mouseMove (mouseEventFor (*row, { 100.0f, 100.0f }, {}));
        const auto r = record();

        ASSERT_EQ (r.fills.size(), 2u);
        EXPECT_EQ (r.fills[0].colour, sidePanelFill);
        EXPECT_EQ (r.fills[1].colour, sidePanelOutline);
        EXPECT_TRUE (r.glyphs.empty());
    }
}

TEST_F (PlotPaint, ANarrowPlotShrinksTheNameToAThirdOfTheBand)
{
    open (500, 520);
    // The band's width in a 500 px row: the plot's 242 px less its two 10 px margins.
    const float innerW = (float) (500 - 258 - 20);
    const auto r = record();

    juce::GlyphArrangement name;
    float height = 0.0f;
    for (size_t i = 0; i < r.glyphs.size(); ++i)
        if (r.glyphColours[i] == watermarkFirst || r.glyphColours[i] == watermarkRest)
        {
            // Rebuilt from the recording only to count the glyphs of the name.
            name.addGlyph ({ r.glyphs[i].font, (juce::juce_wchar) r.glyphs[i].glyph, r.glyphs[i].glyph, r.glyphs[i].origin.x,
                             r.glyphs[i].origin.y, 0.0f, false });
            height = r.glyphs[i].font.getHeight();
        }
    ASSERT_EQ (name.getNumGlyphs(), 4);
    // Smaller than the 143 px the name has at full size.
    EXPECT_LT (height, 520.0f * 0.275f);

    juce::GlyphArrangement laidOut;
    // The name laid out again at the recorded height to measure its width.
    laidOut.addLineOfText (getBrandingFont (height), "Tavo", 0.0f, 0.0f);
    EXPECT_NEAR (laidOut.getBoundingBox (0, -1, false).getWidth(), innerW * 0.35f, 0.05f);
    // The first glyph's origin plus half the name's width, less the layout's own left offset, is
    // the name's centre, expected at 68 + 0.25 * 222 = 123.5.
    EXPECT_NEAR (r.glyphs.front().origin.x + laidOut.getBoundingBox (0, -1, false).getWidth() / 2.0f
                 - laidOut.getBoundingBox (0, -1, false).getX(),
                 68.0f + innerW * 0.25f, 0.5f) << "centred on the band's first quarter";
}

// A curve's point at a handle's frequency lies at the handle's x: the curve
// and the handles share the frequency axis. A bell's peak stands over its
// handle; a pass filter's curve crosses its cut-off line at the filter's
// level there, a tilt's at its pivot.
TEST_F (PlotPaint, CurvesMeetTheirHandles)
{
    // values are plain values set on channel A; handleFrequency names the parameter the handle
    // sits at; peak picks the peak check over the crossing check.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> values;
        const char* handleFrequency;
        bool peak;
    };

    const Case cases[] {
        { "bell at 40 Hz", { { "outMidFA", 40.0f }, { "outMidGA", 12.0f }, { "outMidQA", 4.0f } }, "outMidFA", true },
        { "bell at 632 Hz", { { "outMidFA", 632.456f }, { "outMidGA", 9.0f }, { "outMidQA", 2.0f } }, "outMidFA", true },
        { "bell at 5 kHz", { { "outMidFA", 5000.0f }, { "outMidGA", 10.0f }, { "outMidQA", 6.0f } }, "outMidFA", true },
        { "bell at 16 kHz", { { "outMidFA", 16000.0f }, { "outMidGA", 12.0f }, { "outMidQA", 8.0f } }, "outMidFA", true },
        { "high-pass at 150 Hz", { { "outHpA", 150.0f } }, "outHpA", false },
        { "low-pass at 3 kHz", { { "outLpA", 3000.0f }, { "outLpQA", 2.0f } }, "outLpA", false },
        { "bass tilt pivot at 300 Hz", { { "outEqModeXA", 1.0f }, { "outBassTiltFA", 300.0f }, { "outBassTiltGA", 8.0f } }, "outBassTiltFA", false },
        { "treble tilt pivot at 6 kHz", { { "outEqModeXA", 1.0f }, { "outTrebTiltFA", 6000.0f }, { "outTrebTiltGA", -7.0f } }, "outTrebTiltFA", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the parameters are reset; the row stays open across cases.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
        for (auto& [id, value] : c.values)
            set (id, value);
        pumpMessages (10);

        const auto curves = record().fillsOf (curveA);
        ASSERT_EQ (curves.size(), 1u);
        const float x = frequencyToX (get (c.handleFrequency), plot);

        // The middle of the 3-px stroke at a column.
        const auto centreAt = [&] (int column) { return outlineAt (curves[0].path, (float) column).getStart()
                                                        + outlineAt (curves[0].path, (float) column).getLength() / 2.0f; };

        if (c.peak)
        {
            // The highest column of the curve is the one nearest the handle.
            int highest = (int) x - 3;
            for (int column = (int) x - 3; column <= (int) x + 3; ++column)
                if (centreAt (column) < centreAt (highest))
                    highest = column;
            // A whole column can be at most half a pixel from the handle's x; the 1e-3 allows for
            // float rounding.
            EXPECT_NEAR ((float) highest, x, 0.5f + 1.0e-3f);
            continue;
        }

        // The column at or left of the handle, x being positive here.
        const int column = (int) x;
        const auto level = [&] (float f)
        {
            // X mode when the mode parameter reads above one half; each mode's response function
            // takes that mode's parameters.
            return get ("outEqModeXA") > 0.5f
                ? xModeResponseDb (f, get ("outBassTiltFA"), get ("outBassTiltGA"), get ("outMidFA"), get ("outMidGA"),
                                   get ("outMidQA"), get ("outTrebTiltFA"), get ("outTrebTiltGA"))
                : pModeResponseDb (f, get ("outHpA"), get ("outLpA"), get ("outMidFA"), get ("outMidGA"), get ("outMidQA"),
                                   get ("outHpQA"), get ("outLpQA"));
        };
        // The column's frequency comes from the extended map, and the stroke's middle must lie
        // within a quarter pixel of that level's y.
        EXPECT_NEAR (centreAt (column), gainDbToY (level (xToFrequencyExtended (column, plot)), plot), 0.25f);
        // And the curve's level at the handle's own frequency is what it shows over the handle.
        EXPECT_NEAR (centreAt (column) + (centreAt (column + 1) - centreAt (column)) * (x - (float) column),
                     gainDbToY (level (get (c.handleFrequency)), plot), 0.25f);
    }
}

// Pixels the picture pins down, at scale 1 and 2.
TEST_F (PlotPaint, PixelsOfTheLayers)
{
    // A top colour composited over an opaque one, as the image shows it after both are drawn.
    const auto over = [] (juce::Colour below, juce::Colour top) { return below.overlaidWith (top); };

    struct Probe
    {
        const char* what;
        std::function<void (PlotPaint&)> setUp;
        juce::Point<float> at;
        juce::Colour expected;
        // Per colour channel, in units of 0 .. 255.
        int tolerance;
    };

    // (80, 20) lies in the band left of 200 Hz's x 382, (62, 20) in the plot's left margin, (940,
    // 60) in the logo's box, (1100, 500) in the side panel and (1200, 260) right of it; a
    // tolerance of 2 allows for rounding where a translucent fill is blended.
    const Probe probes[] {
        { "left of HP 200 Hz: the stop band, opaque", [] (PlotPaint& t) { t.set ("outHpA", 200.0f); }, { 80, 20 }, stopBand, 0 },
        { "HP 20 Hz: the band over the editor", [] (PlotPaint&) {}, { 80, 20 }, over (editorBackground, bandFill), 2 },
        { "the margin beside the band", [] (PlotPaint&) {}, { 62, 20 }, editorBackground, 0 },
        { "the logo's area without branding", [] (PlotPaint& t) { t.row->setShowBranding (false); },
          { 940, 60 }, over (editorBackground, bandFill), 2 },
        { "the side panel box", [] (PlotPaint&) {}, { 1100, 500 }, sidePanelFill, 0 },
        { "beside the side panel", [] (PlotPaint&) {}, { 1200, 260 }, editorBackground, 0 },
    };

    for (auto& probe : probes)
        for (float scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (probe.what) + " at scale " + juce::String (scale));
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (p->getDefaultValue());
            open();
            probe.setUp (*this);
            pumpMessages (10);

            // The probe's row coordinates scaled to the device pixel under them.
            const auto pixel = picture (scale).getPixelAt ((int) (probe.at.x * scale), (int) (probe.at.y * scale));
            EXPECT_NEAR (pixel.getRed(), probe.expected.getRed(), probe.tolerance);
            EXPECT_NEAR (pixel.getGreen(), probe.expected.getGreen(), probe.tolerance);
            EXPECT_NEAR (pixel.getBlue(), probe.expected.getBlue(), probe.tolerance);
            // The background was opaque, so every pixel must stay so.
            EXPECT_EQ (pixel.getAlpha(), 0xff);
        }
}

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes never match.
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}
} // namespace

// The layers kept between paints give the same picture, to the bit, as the
// same layers drawn anew, and are drawn anew exactly when what they show changes.
TEST_F (PlotPaint, KeptLayersMatchLayersDrawnAnewAndFollowTheirValues)
{
    // backdropChanges and bellChanges say whether the step must rebuild that kept layer exactly
    // once or not at all.
    struct Step
    {
        const char* what;
        std::function<void (PlotPaint&)> change;
        bool backdropChanges, bellChanges;
    };

    // A bell's gain alone changes neither layer, nor does a high-pass in X mode or a hover
    // readout; a pass filter, branding, the mode, the look-and-feel or the size rebuilds the
    // backdrop, and the bell's Q or frequency, the channel or the size the bell band.
    const Step steps[] {
        { "nothing changed", [] (PlotPaint&) {}, false, false },
        { "HP moved", [] (PlotPaint& t) { t.set ("outHpA", 90.0f); }, true, false },
        { "LP moved", [] (PlotPaint& t) { t.set ("outLpA", 9000.0f); }, true, false },
        { "bell Q", [] (PlotPaint& t) { t.set ("outMidQA", 3.0f); }, false, true },
        { "bell moved", [] (PlotPaint& t) { t.set ("outMidFA", 2000.0f); }, false, true },
        { "bell gain only", [] (PlotPaint& t) { t.set ("outMidGA", 5.0f); }, false, false },
        { "branding off", [] (PlotPaint& t) { t.row->setShowBranding (false); }, true, false },
        { "branding on", [] (PlotPaint& t) { t.row->setShowBranding (true); }, true, false },
        { "X mode: no stop bands", [] (PlotPaint& t) { t.set ("outEqModeXA", 1.0f); }, true, false },
        { "HP moved in X mode", [] (PlotPaint& t) { t.set ("outHpA", 300.0f); }, false, false },
        { "P mode again", [] (PlotPaint& t) { t.set ("outEqModeXA", 0.0f); }, true, false },
        { "channel B selected", [] (PlotPaint& t) { t.unlinkAndSelect (1); t.set ("outHpB", 45.0f); t.set ("outMidQB", 0.4f); }, true, true },
        { "a hover readout", [] (PlotPaint& t) { t.row->mouseMove (mouseEventFor (*t.row, { 300.0f, 400.0f }, {})); }, false, false },
        { "the look-and-feel's faces gone", [] (PlotPaint& t) { t.useTavoLookAndFeel (false); }, true, false },
        { "and back", [] (PlotPaint& t) { t.useTavoLookAndFeel (true); }, true, false },
        { "a narrower row", [] (PlotPaint& t) { t.row->setSize (1100, 520); }, true, true },
        { "a lower row", [] (PlotPaint& t) { t.row->setSize (1100, 400); }, true, true },
    };

    // Scale 1.25 puts the row, at y 58 of the editor, half a pixel into a device pixel.
    const std::pair<float, juce::Point<float>> placements[] { { 1.0f, {} }, { 2.0f, {} }, { 1.25f, { 0.0f, 72.5f } } };

    for (auto& [scale, offset] : placements)
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
        open();
        // The first picture builds both layers, so the first step's counts start after it.
        picture (scale, offset);

        for (auto& step : steps)
        {
            SCOPED_TRACE (step.what);
            // Build counts before the change.
            const int backdrops = row->backdropLayer.getNumBuilds(), bells = row->bellBandLayer.getNumBuilds();
            step.change (*this);
            pumpMessages (10);

            const auto kept = picture (scale, offset);
            EXPECT_EQ (row->backdropLayer.getNumBuilds() - backdrops, step.backdropChanges ? 1 : 0);
            EXPECT_EQ (row->bellBandLayer.getNumBuilds() - bells, step.bellChanges ? 1 : 0);

            // Throwing both layers away makes the next picture draw them anew; those builds happen
            // before the next step reads its counts, so they are not charged to it.
            row->backdropLayer.invalidate();
            row->bellBandLayer.invalidate();
            EXPECT_TRUE (samePixels (kept, picture (scale, offset)));
        }
    }
}

// A repaint of the side controls alone draws no part of the plot and builds no layer.
TEST_F (PlotPaint, ARepaintOutsideThePlotLeavesItAlone)
{
    // Builds the layers once.
    picture();
    // A new high-pass changes what the backdrop shows.
    set ("outHpA", 300.0f);
    const int builds = row->backdropLayer.getNumBuilds();

    juce::Image image (juce::Image::ARGB, 1220, 520, true);
    {
        juce::Graphics g (image);
        g.fillAll (editorBackground);
        // Only the side panel is inside the clip.
        g.reduceClipRegion (row->getSidePanelBounds());
        row->paint (g);
    }

    // Nothing of the plot needed painting, so the backdrop was not rebuilt for the new high-pass.
    EXPECT_EQ (row->backdropLayer.getNumBuilds(), builds);
    // (80, 20) is in the band and keeps the bare background.
    EXPECT_EQ (image.getPixelAt (80, 20), editorBackground);
    EXPECT_EQ (image.getPixelAt (1100, 500), sidePanelFill);
}

namespace
{
// The region of the screen a window repaints for an area of the row: each
// rectangle in whole device pixels.
juce::RectangleList<int> devicePixels (const juce::RectangleList<int>& area, float scale, juce::Point<float> offset)
{
    juce::RectangleList<int> pixels;
    for (auto& r : area)
        pixels.add (r.transformedBy (juce::AffineTransform::scale (scale).translated (offset)));
    return pixels;
}

// The row painted over its last picture within a region of the screen only.
void repaintOnto (juce::Image& screen, const juce::RectangleList<int>& region, OutFilterRow& row, float scale,
                  juce::Point<float> offset)
{
    juce::Graphics g (screen);
    // The region clip is set before the transform, so it is in device pixels, and only inside it
    // is the old picture replaced with background before the row paints.
    g.reduceClipRegion (region);
    g.fillAll (editorBackground);
    g.addTransform (juce::AffineTransform::scale (scale).translated (offset));
    g.reduceClipRegion (row.getLocalBounds());
    row.paint (g);
}

int areaOf (const juce::RectangleList<int>& list)
{
    int pixels = 0;
    // Sums each rectangle's width times height.
    for (auto& r : list)
        pixels += r.getWidth() * r.getHeight();
    return pixels;
}

// How far two pictures differ: in how many pixels, and by how many units in
// a channel at most, anywhere and outside a region. JUCE's renderer rounds a
// pixel by a unit otherwise with another clip: where a clip's edge cuts a run
// of equal coverage, the run starts afresh and its first pixel is blended on
// another path, and the coverage along a horizontal run follows the run's
// ends, however far. Any partial repaint with JUCE does that, and a pixel
// left so can differ by another unit after the next change; a trace left out
// or drawn twice differs by far more.
struct PictureDifference
{
    // pixels counts the pixels that differ, largest is the largest channel difference among them,
    // and largestOutside the same over pixels outside the region only.
    int pixels = 0, largest = 0, largestOutside = 0;
};

PictureDifference compare (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& region)
{
    PictureDifference d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Every pixel is visited; an exact match is skipped.
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            if (p == q)
                continue;

            int largest = 0;
            // Alpha counts as well as the colour channels.
            for (auto [u, v] : { std::pair { p.getRed(), q.getRed() }, { p.getGreen(), q.getGreen() },
                                 { p.getBlue(), q.getBlue() }, { p.getAlpha(), q.getAlpha() } })
                largest = juce::jmax (largest, std::abs ((int) u - (int) v));

            ++d.pixels;
            d.largest = juce::jmax (d.largest, largest);
            if (! region.containsPoint ({ x, y }))
                d.largestOutside = juce::jmax (d.largestOutside, largest);
        }

    return d;
}

void showSpectra (OutFilterRow& row, TavoAudioProcessor& processor)
{
    // Connects both analysers and shows both traces.
    row.setAnalysers (&processor.inputAnalyser, &processor.outputAnalyser);
    row.setShowInSpec (true);
    row.setShowOutSpec (true);
}

// The partials of the programme shared by the spectrum tests below.
const std::vector<TestProgramme::Partial> music { { 55.0, 0.25 }, { 440.0, 0.1 }, { 3150.0, 0.05 } };
} // namespace

// A spectrum refresh asks to repaint only the parts of the plot that its new
// levels change, and whatever makes the traces incomparable (a spectrum
// shown again, another size or rate) asks for the whole plot. After any run
// of refreshes, each followed by the window's repaint of what it asked for,
// the window shows what a whole repaint does, but for JUCE's own rounding
// (compare above).
TEST_F (PlotPaint, ASpectrumRefreshRepaintsWhatItChanges)
{
    struct Step
    {
        const char* what;
        std::function<void (PlotPaint&, TestProgramme&)> change;
        enum { nothing, part, wholePlot } asks; // of the last refresh
        // How many times the change and its refresh run; the checks inside the loop hold after
        // each.
        int refreshes = 1;
        bool rowRepaintedToo = false; // a switch or a resize repaints the whole row as well
    };

    // The 80 silent refreshes let the levels fall until a refresh asks for nothing; a spectrum
    // shown again, a new rate and a new size each ask for the whole plot.
    const Step steps[] {
        { "a block of music", [] (PlotPaint&, TestProgramme& m) { m.play (1600); }, Step::part },
        { "another", [] (PlotPaint&, TestProgramme& m) { m.play (1600); }, Step::part },
        { "no new block: the levels fall", [] (PlotPaint&, TestProgramme&) {}, Step::part },
        { "a long block", [] (PlotPaint&, TestProgramme& m) { m.play (4000); }, Step::part },
        { "the input hidden", [] (PlotPaint& t, TestProgramme& m) { t.row->setShowInSpec (false); m.play (1600); }, Step::part, 1, true },
        { "music without it", [] (PlotPaint&, TestProgramme& m) { m.play (1600); }, Step::part },
        { "the input shown again", [] (PlotPaint& t, TestProgramme& m) { t.row->setShowInSpec (true); m.play (2048); }, Step::wholePlot, 1, true },
        { "music again", [] (PlotPaint&, TestProgramme& m) { m.play (1600); }, Step::part, 5 },
        { "another rate", [] (PlotPaint& t, TestProgramme& m) { t.processor.setRateAndBufferSizeDetails (44100.0, 512); m.play (1600); }, Step::wholePlot },
        { "music at that rate", [] (PlotPaint&, TestProgramme& m) { m.play (1600); }, Step::part },
        { "a narrower row", [] (PlotPaint& t, TestProgramme& m) { t.row->setSize (900, 520); t.resizeScreen(); m.play (1600); }, Step::wholePlot, 1, true },
        { "music in it", [] (PlotPaint&, TestProgramme& m) { m.play (1600); }, Step::part, 5 },
        { "the levels fall to the floor", [] (PlotPaint&, TestProgramme& m) { m.play (0); }, Step::nothing, 80 },
        { "both hidden", [] (PlotPaint& t, TestProgramme& m) { t.row->setShowInSpec (false); t.row->setShowOutSpec (false); m.play (1600); }, Step::nothing, 1, true },
    };

    // Scale 0.75 adds a screen smaller than the row.
    const std::pair<float, juce::Point<float>> placements[] { { 1.0f, {} }, { 2.0f, {} }, { 1.25f, { 0.0f, 72.5f } }, { 0.75f, {} } };

    for (auto& [scale, offset] : placements)
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        open();
        TestProgramme programme (processor, music, 0.05f);
        showSpectra (*row, processor);
        // A long first block and refresh give the traces levels before the screen is painted.
        programme.play (4096);
        row->refreshSpectra();

        placement = { scale, offset };
        // The screen starts as a whole repaint at this placement.
        paintAfresh();

        for (auto& step : steps)
        {
            SCOPED_TRACE (step.what);
            juce::RectangleList<int> area;

            for (int r = 0; r < step.refreshes; ++r)
            {
                step.change (*this, programme);
                // The area the refresh asks to repaint, in row coordinates; the last run's area is
                // checked below.
                area = row->refreshSpectra();
                // What a whole repaint would show now.
                const auto now = picture (scale, offset);

                auto region = devicePixels (area, scale, offset);
                // When the window repaints the whole row too, nothing outside is left to check.
                if (step.rowRepaintedToo)
                    region.add (devicePixels (row->getLocalBounds(), scale, offset));
                else
                    EXPECT_LE (compare (screen, now, region).largestOutside, 2) << "a change left out";

                // The window's repaint of just that region onto the old screen.
                repaintOnto (screen, region, *row, scale, offset);
                const auto repainted = compare (screen, now, region);
                // After it the screen must match a whole repaint to within two units anywhere, and
                // in at most 200 pixels.
                EXPECT_LE (repainted.largest, 2);
                EXPECT_LE (repainted.pixels, 200);
            }

            switch (step.asks)
            {
                case Step::nothing:
                    EXPECT_TRUE (area.isEmpty());
                    break;
                case Step::part:
                    EXPECT_FALSE (area.isEmpty());
                    // A partial refresh asks for several separate rectangles, all inside the plot
                    // and together under a third of its area.
                    EXPECT_GT (area.getNumRectangles(), 1);
                    EXPECT_TRUE (row->getPlotBounds().contains (area.getBounds()));
                    EXPECT_LT (areaOf (area), areaOf (row->getPlotBounds()) / 3);
                    break;
                case Step::wholePlot:
                    EXPECT_EQ (area.getNumRectangles(), 1);
                    EXPECT_EQ (area.getBounds(), row->getPlotBounds());
                    break;
            }
        }
    }
}

// The window paints what a refresh asked for with the points of another rate
// when the rate changes in between; the plot elsewhere shows the old points
// until the next refresh repaints it whole.
TEST_F (PlotPaint, ARateChangedBeforeARepaintRepaintsTheWholePlotNext)
{
    open();
    TestProgramme programme (processor, music, 0.05f);
    showSpectra (*row, processor);
    programme.play (4096);
    row->refreshSpectra();
    paintAfresh();

    programme.play (1600);
    // A refresh asks for a part of the plot, and the rate changes before the window repaints that
    // part.
    const auto area = row->refreshSpectra();
    ASSERT_GT (area.getNumRectangles(), 1);
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    repaintOnto (screen, area, *row, 1.0f, {});

    programme.play (1600);
    // The next refresh asks for the whole plot, so the mixed picture is replaced.
    const auto next = row->refreshSpectra();
    EXPECT_EQ (next.getNumRectangles(), 1);
    EXPECT_EQ (next.getBounds(), row->getPlotBounds());
    repaintOnto (screen, next, *row, 1.0f, {});
    const auto difference = compare (screen, picture (1.0f, {}), next);
    // Within one unit of a whole repaint.
    EXPECT_LE (difference.largest, 1);
}

// Large paths and images drawn with a clip of many rectangles merged into one
// edge table cover the same pixels as with the list; the merged clip ends
// with the saved state around it, so a rectangle drawn after that (which the
// renderer rasterises differently for the two kinds of clip) is as before.
TEST_F (PlotPaint, AMergedClipDrawsTheSamePixelsAndEndsWithItsSavedState)
{
    // A ragged trace across the plot's width, a sine plus a sawtooth of period 7, closed along y
    // 500, giving a large path with many edges.
    juce::Path trace;
    trace.startNewSubPath (58.0f, 260.0f);
    for (int i = 1; i <= 962; ++i)
        trace.lineTo (58.0f + (float) i, 200.0f + 60.0f * std::sin ((float) i * 0.05f) + 3.0f * (float) (i % 7));
    trace.lineTo (1020.0f, 500.0f);
    trace.lineTo (58.0f, 500.0f);
    trace.closeSubPath();

    juce::Image layer (juce::Image::ARGB, 300, 200, true);
    // A translucent layer image to draw through the clip.
    juce::Graphics (layer).fillAll (bandFill);

    juce::RectangleList<int> region;
    // 40 rectangles 20 px wide side by side at staggered heights, kept unmerged so the clip is a
    // list of many rectangles.
    for (int c = 0; c < 40; ++c)
        region.addWithoutMerging ({ 70 + 20 * c, 100 + (c * 37) % 200, 20, 150 });

    for (float scale : { 1.0f, 1.25f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        // Draws the same scene with or without mergeClipRectangles inside a saved state.
        const auto draw = [&] (bool merge)
        {
            juce::Image image (juce::Image::ARGB, 1400, 700, true);
            juce::Graphics g (image);
            g.fillAll (editorBackground);
            g.reduceClipRegion (region);
            g.addTransform (juce::AffineTransform::scale (scale));
            {
                // The merged clip lives in this saved state and must end with it.
                const juce::Graphics::ScopedSaveState state (g);
                if (merge)
                    mergeClipRectangles (g);
                g.drawImageAt (layer, 100, 150);
                g.setColour (curveA.withAlpha ((juce::uint8) 0x29));
                g.fillPath (trace);
            }
            g.setColour (activeWing);
            // Drawn at fractional coordinates after the state is restored.
            g.fillRect (300.3f, 250.6f, 10.0f, 32.0f);
            return image;
        };

        // Bit for bit, at both scales.
        EXPECT_TRUE (samePixels (draw (false), draw (true)));
    }
}
