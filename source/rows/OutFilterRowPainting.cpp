/*
 * Paints the row: the side panel's rounded box, then the plot in layers from back to front.
 * readChannel turns one channel's parameters into a ChannelValues, and drawPlot reads both
 * channels through it. The selected channel is drawn over the other one, which is muted. The
 * backdrop and the bell's shaded band go through backdropLayer and bellBandLayer, each given the
 * numbers its drawing depends on plus a callback that draws it. Curves come from curveEvaluator,
 * which must get the curve's area before each evaluation. The hover readout is drawn last, so it
 * sits over everything else.
 */
#include "OutFilterRow.h"

#include "PlotGeometry.h"
#include "PlotHandles.h"
#include "editor/kit/TavoLookAndFeel.h"
#include "rows/render/SoftwareRendererAccess.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace
{
// Colours are ARGB with alpha in the top byte; bellBandEdge has zero alpha, so the bell band's
// gradient fades out towards both of its edges.
const juce::Colour sidePanelFill { 0xff121b20 };
const juce::Colour sidePanelOutline { 0x99385460 };
const juce::Colour bandFill { 0x991c2c34 };
const juce::Colour stopBandFill { 0xff386878 };
const juce::Colour zeroDbLine { 0x2ef0e0c0 };
const juce::Colour watermarkFirst { 0xcca0d8d0 };
const juce::Colour watermarkRest { 0xcce8d090 };
const juce::Colour inputSpectrum { 0xffc8d8d0 };
const juce::Colour outputSpectrum { 0xff80d8d0 };
const juce::Colour bellBandEdge { 0x0080b0c0 };
const juce::Colour bellBandMiddle { 0x8c80b0c0 };
const juce::Colour bellCentreLine { 0xa6f0e0c0 };
const juce::Colour frequencyLabels { 0xa6e0f0e8 };
const juce::Colour gainLabels { 0xa6f0f5f0 };
const juce::Colour readoutFill { 0xff1c2a32 };
const juce::Colour readoutOutline { 0xff385460 };
const juce::Colour readoutText { 0xffc8d8d0 };

// Used by both the axis labels and the hover readout, so the two stay the same size.
constexpr float labelFontHeight = 17.4f;

juce::Colour channelColour (int channel)
{
    // Channel 0 takes A's colour; any other channel takes B's.
    return juce::Colour (channel == 0 ? OutFilterRow::channelColourA : OutFilterRow::channelColourB);
}

// "100", "1k", "10k".
juce::String frequencyLabel (int hz)
{
    // Integer division drops the remainder, so 1500 would also read "1k"; drawPlot only passes
    // 100, 1000 and 10000.
    return hz < 1000 ? juce::String (hz) : juce::String (hz / 1000) + "k";
}

// "-12", "+6".
juce::String gainLabel (int db)
{
    // Zero gets no sign and reads "0".
    return (db > 0 ? "+" : "") + juce::String (db);
}

// Clears and refills the caller's layout, so after the last call the caller can draw the same
// glyphs it measured. The width covers all glyphs' bounding boxes.
float textWidth (const juce::Font& font, const juce::String& text, float x, float baseline,
                 juce::GlyphArrangement& layout)
{
    layout.clear();
    layout.addLineOfText (font, text, x, baseline);
    return layout.getBoundingBox (0, -1, false).getWidth();
}

// y of a response level on the curve's own area, as gainDbToY maps it.
struct CurveMap
{
    // The centre uses integer halving: an area at y 0 that is 101 px tall gives a centre of 50 and
    // a halfHeight of 50.5.
    explicit CurveMap (juce::Rectangle<int> r)
        : centre ((float) (r.getY() + r.getHeight() / 2)), halfHeight ((float) r.getHeight() * 0.5f) {}

    float operator() (float db) const noexcept
    {
        // Levels are clamped to plus or minus 60 dB, and 15 dB spans half the height. With centre
        // 100 and halfHeight 100, +6 dB maps to 100 - 100 * 0.4 = 60, while +60 dB lands far above
        // the area and is clipped in strokeCurve.
        const float d = db < -60.0f ? -60.0f : juce::jmin (60.0f, db);
        return centre - halfHeight * (d / 15.0f);
    }

    float centre, halfHeight;
};

// Both Q wings of a bell, from its unrounded position.
void drawWings (juce::Graphics& g, juce::Rectangle<int> plot, float midFreq, float midGain, float midQ, bool active)
{
    const float x = frequencyToX (midFreq, plot);
    const float y = gainDbToY (midGain, plot);
    // Both wings use the same offset and differ only in side, drawn right (+1) then left (-1).
    const float offset = bellWingOffset (x, midQ, plot);

    drawBellQWing (g, x, y, offset, +1, active);
    drawBellQWing (g, x, y, offset, -1, active);
}

void strokeCurve (juce::Graphics& g, juce::Rectangle<int> area, const float* levels, juce::Colour colour, float thickness)
{
    const CurveMap map (area);
    juce::Path path;
    // One point for each pixel column, both edges included, so levels must hold width + 1 entries.
    // The space is sized for three floats per point plus one.
    path.preallocateSpace (3 * (area.getWidth() + 1) + 1);

    for (int i = 0; i <= area.getWidth(); ++i)
    {
        const juce::Point<float> p ((float) (area.getX() + i), map (levels[i]));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    // The saved state restores the clip and colour afterwards. The clip cuts off any part of the
    // curve pushed past the area by the clamped levels.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

OutFilterRow::ChannelValues OutFilterRow::readChannel (int channel) const
{
    ChannelValues v {};
    for (int i = 0; i < numBands; ++i)
        v.band[i] = currentValue (bandParamIds[i][channel]);
    // The mode parameter counts as X mode above 0.5.
    v.xMode = currentValue (eqModeParamIds[channel]) > 0.5f;
    return v;
}

void OutFilterRow::paint (juce::Graphics& g)
{
    const auto box = getSidePanelBounds().toFloat();

    g.setColour (sidePanelFill);
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (sidePanelOutline);
    // The outline is always 133 px wide and inset half a pixel so its 1 px line falls on whole
    // pixels; jmax keeps the height from going negative on a row with zero height.
    g.drawRoundedRectangle (box.getX() + 0.5f, 0.5f, 133.0f, (float) juce::jmax (getHeight() - 1, 0), 6.0f, 1.0f);

    drawPlot (g, getPlotBounds());
}

void OutFilterRow::drawPlot (juce::Graphics& g, juce::Rectangle<int> plot)
{
    if (plot.getWidth() <= 0 || plot.getHeight() <= 0)
        return;

    // A repaint of the side controls alone leaves the plot's pixels as they are.
    if (! g.clipRegionIntersects (plot))
        return;

    const auto band = innerBand (plot);
    const auto innerLeft = band.getX();
    const auto innerW = band.getWidth();
    const auto top = band.getY();
    const auto H = band.getHeight();
    const float bottom = top + H;
    const float centre = top + H * 0.5f;

    // Channels are 0 and 1, so this picks the one that is not selected.
    const int other = 1 - selectedChannel;
    const auto sel = readChannel (selectedChannel);
    const auto oth = readChannel (other);

    // 1. The band, what the pass filters cut away, the 0 dB line and the
    // watermark: the name on the band's first quarter, lower half, shrunk
    // to 0.35 of the band's width; the logo in its upper right.
    const bool stopBands = ! sel.xMode;
    // In X mode the pass frequencies are set to zero, so changing them does not change the numbers
    // the backdrop layer is given.
    const float xHP = stopBands ? frequencyToX (sel[hpFreqBand], plot) : 0.0f;
    const float xLP = stopBands ? frequencyToX (sel[lpFreqBand], plot) : 0.0f;
    const bool branding = showBranding;

    // The name's face belongs to the default look-and-feel, which another
    // editor of the module can take away.
    const auto face = (double) reinterpret_cast<std::uintptr_t> (getBrandingFont (1.0f).getTypefacePtr().get());

    // Paths and images over the plot take a clip of many areas merged
    // (SoftwareRendererAccess.h); the handles' rectangles keep it as it is.
    std::optional<juce::Graphics::ScopedSaveState> largeShapes (std::in_place, g);
    mergeClipRectangles (g);

    // These numbers are everything the callback's drawing depends on: stop bands on or off, their
    // edges, branding on or off, the typeface and the band's geometry.
    backdropLayer.draw (g, band, { stopBands ? 1.0 : 0.0, xHP, xLP, branding ? 1.0 : 0.0, face, top, H, innerLeft, innerW },
                        [&] (juce::Graphics& layer)
    {
        layer.setColour (bandFill);
        layer.fillRect (band);

        if (stopBands)
        {
            layer.setColour (stopBandFill);
            // The left stop band runs from the band's left edge to the high pass; the right one
            // runs from the low pass to the band's right edge.
            layer.fillRect (innerLeft, top, xHP - innerLeft, H);
            layer.fillRect (xLP, top, innerLeft + innerW - xLP, H);
        }

        layer.setColour (zeroDbLine);
        // A 1 px line centred on the band's mid height.
        layer.fillRect (innerLeft, centre - 0.5f, innerW, 1.0f);

        if (branding)
            drawWatermark (layer, band);
    });

    // 3. The live spectra, input under output.
    drawShownSpectrum (g, band, plot, 0, inputSpectrum);
    // Index 0 is the input spectrum and 1 the output; both are drawn over the backdrop and under
    // the curves.
    drawShownSpectrum (g, band, plot, 1, outputSpectrum);

    // 4. The other channel, muted, for comparison.
    drawChannelCurve (g, plot, oth, channelColour (other).withAlpha ((juce::uint8) 0xa6), 1.5f);
    // Restores the unmerged clip before the other channel's handles are drawn.
    largeShapes.reset();

    if (oth.xMode)
    {
        drawTiltMarker (g, frequencyToX (oth[bassTiltFreqBand], plot), gainDbToY (oth[bassTiltGainBand], plot));
        drawTiltMarker (g, frequencyToX (oth[trebTiltFreqBand], plot), gainDbToY (oth[trebTiltGainBand], plot));
    }
    else
    {
        drawPassHandle (g, frequencyToX (oth[hpFreqBand], plot), top, bottom, false, qToY (oth[hpQBand], plot));
        drawPassHandle (g, frequencyToX (oth[lpFreqBand], plot), top, bottom, false, qToY (oth[lpQBand], plot));
    }

    drawWings (g, plot, oth[midFreqBand], oth[midGainBand], oth[midQBand], false);

    // 5. The selected bell's width as a shaded band, and its centre line.
    const float bellX = frequencyToX (sel[midFreqBand], plot);
    largeShapes.emplace (g);
    mergeClipRectangles (g);
    {
        // q is the bell's Q as a log position between bellQWide (0) and bellQNarrow (1), clamped
        // to that range.
        const float q = juce::jlimit (0.0f, 1.0f, (std::log10 (sel[midQBand]) - std::log10 (bellQWide))
                                                  / (std::log10 (bellQNarrow) - std::log10 (bellQWide)));
        // The half width runs from 0.45 of the inner width plus 4 px at the widest Q down to 4 px
        // at the narrowest. For innerW 600 and q 0.5, it is 0.5 * 0.45 * 600 + 4 = 139 px.
        const float halfWidth = (1.0f - q) * 0.45f * innerW + 4.0f;

        // The shading is cut to the band, but the layer's area also takes in the centre line,
        // which can lie outside the shading.
        const auto shaded = juce::Rectangle<float> (bellX - halfWidth, top, 2.0f * halfWidth, H).getIntersection (band);
        const juce::Rectangle<float> centreLine (bellX - 0.5f, top, 1.0f, H);

        bellBandLayer.draw (g, shaded.getUnion (centreLine), { bellX, halfWidth, top, H, innerLeft, innerW },
                            [&] (juce::Graphics& layer)
        {
            if (! shaded.isEmpty())
            {
                juce::ColourGradient gradient (bellBandEdge, bellX - halfWidth, centre, bellBandEdge, bellX + halfWidth, centre, false);
                gradient.addColour (0.5, bellBandMiddle);
                layer.setGradientFill (gradient);
                layer.fillRect (shaded);
            }

            layer.setColour (bellCentreLine);
            layer.fillRect (centreLine);
        });
    }

    // 6. The selected channel's curve and handles; the wings' bars start at
    // the bell's centre and so lie over its disc.
    drawChannelCurve (g, plot, sel, channelColour (selectedChannel), 3.0f);
    // The handles are drawn under the clip as it was before the merge.
    largeShapes.reset();

    if (sel.xMode)
    {
        drawYinYangHandle (g, "yin", frequencyToX (sel[bassTiltFreqBand], plot), gainDbToY (sel[bassTiltGainBand], plot));
        drawYinYangHandle (g, "yang", frequencyToX (sel[trebTiltFreqBand], plot), gainDbToY (sel[trebTiltGainBand], plot));
    }
    else
    {
        drawPassHandle (g, frequencyToX (sel[hpFreqBand], plot), top, bottom, true, qToY (sel[hpQBand], plot));
        drawPassHandle (g, frequencyToX (sel[lpFreqBand], plot), top, bottom, true, qToY (sel[lpQBand], plot));
    }

    drawBellHandle (g, bellX, gainDbToY (sel[midGainBand], plot));
    // The wings come after the disc so their bars lie over it.
    drawWings (g, plot, sel[midFreqBand], sel[midGainBand], sel[midQBand], true);

    // 7. Axis labels: ticks at 100 Hz, 1 kHz, 10 kHz; gains at +-6 and +-12 dB, none at 0.
    g.setFont (getUiFont (labelFontHeight));
    g.setColour (frequencyLabels);

    for (int hz : { 100, 1000, 10000 })
    {
        const float x = frequencyToX ((float) hz, plot);
        // A 5 px tick rises from the bottom edge, with its label 3 px to the right and 25 px above
        // the bottom.
        g.fillRect (x, bottom - 5.0f, 1.0f, 5.0f);
        g.drawText (frequencyLabel (hz),
                    juce::Rectangle<int> (juce::roundToInt (x + 3.0f), juce::roundToInt (bottom - 25.0f), 48, 20),
                    juce::Justification::left, false);
    }

    g.setFont (getUiFont (labelFontHeight));
    g.setColour (gainLabels);

    for (int db : { -12, -6, 6, 12 })
    {
        const float y = gainDbToY ((float) db, plot);
        g.drawText (gainLabel (db),
                    juce::Rectangle<int> (juce::roundToInt (innerLeft + innerW - 44.0f), juce::roundToInt (y - 9.0f), 40, 18),
                    juce::Justification::right, false);
    }

    if (hoverActive)
        drawHoverReadout (g, plot);
}

void OutFilterRow::drawWatermark (juce::Graphics& g, juce::Rectangle<float> band)
{
    const float innerLeft = band.getX(), innerW = band.getWidth(), H = band.getHeight();
    const float centre = band.getY() + H * 0.5f;

    // The starting height is 0.275 of the band's height. When the text is wider than 0.35 of the
    // band's width, the height is scaled by that ratio so the text fits the width. A 200 px band
    // starts at 55 px.
    const float h0 = H * 0.5f * 0.55f;
    float height = h0;
    juce::GlyphArrangement layout;
    auto font = getBrandingFont (h0);
    float tw = textWidth (font, "Tavo", 0.0f, 0.0f, layout);

    if (tw > innerW * 0.5f * 0.7f)
    {
        height = (innerW * 0.35f / tw) * h0;
        font = getBrandingFont (height);
        tw = textWidth (font, "Tavo", 0.0f, 0.0f, layout);
    }

    // The baseline is a quarter of the band's height below centre, lowered by 0.35 of the text
    // height. x centres the text on the band's first quarter.
    const float baseline = H * 0.25f + centre + height * 0.35f;
    const float x = innerW * 0.25f + innerLeft - tw / 2.0f;
    textWidth (font, "Tavo", x, baseline, layout);

    juce::GlyphArrangement first, rest;
    for (int i = 0; i < layout.getNumGlyphs(); ++i)
        (i < 3 ? first : rest).addGlyph (layout.getGlyph (i));

    g.setColour (watermarkFirst);
    first.draw (g, {});
    g.setColour (watermarkRest);
    rest.draw (g, {});

    if (logoImage.isValid())
    {
        const juce::Rectangle<float> area (innerLeft + innerW * 0.54f, band.getY() + H * 0.06f,
                                           juce::jmax (innerW * 0.42f, 0.0f), juce::jmax (H * 0.38f, 0.0f));
        g.setOpacity (0.7f);
        g.drawImage (logoImage, area, juce::RectanglePlacement::centred);
        // Restores full opacity so later drawing on this context is unaffected.
        g.setOpacity (1.0f);
    }
}

void OutFilterRow::drawChannelCurve (juce::Graphics& g, juce::Rectangle<int> plot, const ChannelValues& v,
                                     juce::Colour colour, float thickness)
{
    // The whole plot, so that the curve meets its handles and runs into the margins.
    const auto area = plot.toFloat();

    if (v.xMode)
        drawXModeCurve (g, area, v[bassTiltFreqBand], v[bassTiltGainBand], v[midFreqBand], v[midGainBand], v[midQBand],
                        v[trebTiltFreqBand], v[trebTiltGainBand], colour, thickness);
    else
        drawPModeCurve (g, area, v[hpFreqBand], v[lpFreqBand], v[midFreqBand], v[midGainBand], v[midQBand],
                        v[hpQBand], v[lpQBand], colour, thickness);
}

void OutFilterRow::drawXModeCurve (juce::Graphics& g, juce::Rectangle<float> area, float bassFreq, float bassGain,
                                   float midFreq, float midGain, float midQ, float trebFreq, float trebGain,
                                   juce::Colour colour, float thickness)
{
    const auto r = area.toNearestInt();
    // The evaluator produces one level for each pixel column of this area, and strokeCurve then
    // reads them.
    curveEvaluator.setArea (r);
    strokeCurve (g, r, curveEvaluator.xModeCurve (bassFreq, bassGain, midFreq, midGain, midQ, trebFreq, trebGain),
                 colour, thickness);
}

void OutFilterRow::drawPModeCurve (juce::Graphics& g, juce::Rectangle<float> area, float hpFreq, float lpFreq,
                                   float midFreq, float midGain, float midQ, float hpQ, float lpQ,
                                   juce::Colour colour, float thickness)
{
    const auto r = area.toNearestInt();
    curveEvaluator.setArea (r);
    strokeCurve (g, r, curveEvaluator.pModeCurve (hpFreq, lpFreq, midFreq, midGain, midQ, hpQ, lpQ), colour, thickness);
}

void OutFilterRow::drawYinYangHandle (juce::Graphics& g, juce::StringRef id, float x, float y)
{
    // Skips the drawing when there is no drawable or its 32 px box lies outside the clip.
    if (yinYangDrawable == nullptr || clipMisses (g, { x - 16.0f, y - 16.0f, 32.0f, 32.0f }))
        return;

    // The id ("yin" or "yang") picks one half of the drawing by its child ID.
    auto* half = dynamic_cast<juce::Drawable*> (yinYangDrawable->findChildWithID (id));
    if (half == nullptr)
        return;

    // The drawing's 190-unit disc centred on (100, 100) becomes 28 px centred on (x, y).
    const float s = 28.0f / 190.0f;
    // The scale maps 190 units to 28 px, and the translation moves the drawing's point (100, 100)
    // onto (x, y).
    half->draw (g, 1.0f, juce::AffineTransform (s, 0.0f, x - 100.0f * s, 0.0f, s, y - 100.0f * s));
}

void OutFilterRow::drawHoverReadout (juce::Graphics& g, juce::Rectangle<int> plot)
{
    const auto text = "Freq: " + formatFrequency (hoverFreq) + "    Gain: " + formatGainDb (hoverGainDb);
    const auto font = getUiFont (labelFontHeight);
    g.setFont (font);

    const int tw = (int) std::ceil (font.getStringWidthFloat (text));
    const int fh = (int) font.getHeight();
    // Leaves 7 px of padding left and right and 3 px above and below the text.
    const int bw = tw + 14;
    const int bh = fh + 6;

    // Below and right of the mouse, never leaving the plot.
    const int bx = juce::jlimit (plot.getX(), juce::jmax (plot.getX(), plot.getRight() - bw), hoverX + 14);
    const int by = juce::jlimit (plot.getY(), juce::jmax (plot.getY(), plot.getBottom() - bh), hoverY + 14);

    g.setColour (readoutFill);
    g.fillRoundedRectangle ((float) bx, (float) by, (float) bw, (float) bh, 4.0f);
    g.setColour (readoutOutline);
    g.drawRoundedRectangle ((float) bx + 0.5f, (float) by + 0.5f, (float) juce::jmax (bw - 1, 0),
                            (float) juce::jmax (bh - 1, 0), 4.0f, 1.0f);

    g.setColour (readoutText);
    g.drawFittedText (text, { bx + 7, by + 3, juce::jmax (tw, 0), juce::jmax (fh, 0) }, juce::Justification::centred, 1);
}

void OutFilterRow::setShowBranding (bool show)
{
    // An unchanged setting causes no repaint.
    if (show == showBranding)
        return;

    showBranding = show;
    repaint();
}
