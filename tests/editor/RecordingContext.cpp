/*
 * A graphics context that draws nothing and records what a paint routine sends it, so tests can
 * check geometry, colours, clips, images and glyphs afterwards. A transform, colour, fill, opacity
 * and font travel together in one state that saveState and restoreState push and pop. Each drawing
 * call maps its input through that state and appends to a public vector. Two free helpers measure
 * recorded path outlines.
 */
#include "RecordingContext.h"

namespace tavo::test
{
void RecordingContext::setOrigin (juce::Point<int> o)
{
    // followedBy applies the new offset before the existing transform, so the origin is given in
    // the current local coordinates: under a scale of 2, origin (10,5) sends local (0,0) to device
    // (20,10).
    state.transform = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (state.transform);
}

void RecordingContext::addTransform (const juce::AffineTransform& t)
{
    state.transform = t.followedBy (state.transform);
}

// A restore with nothing saved is ignored and leaves the state unchanged.
void RecordingContext::restoreState()
{
    if (! stack.empty())
    {
        state = stack.back();
        stack.pop_back();
    }
}

void RecordingContext::setFill (const juce::FillType& fill)
{
    // Only plain colour fills keep a colour; gradient and image fills record transparent black, so
    // fillsOf with a solid colour never matches them.
    state.colour = fill.isColour() ? fill.colour : juce::Colours::transparentBlack;
    state.fill = fill;
}

bool RecordingContext::clipToRectangle (const juce::Rectangle<int>& r)
{
    // The rectangle is mapped to device space and rounded outward; fills.size() marks where it
    // falls among the fills.
    clips.push_back ({ r.toFloat().transformedBy (state.transform).getSmallestIntegerContainer(), fills.size() });
    return true;
}

void RecordingContext::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    // transformedBy gives the bounding box of the mapped picture rectangle, so a rotated image
    // records an axis-aligned box.
    images.push_back ({ image, image.getBounds().toFloat().transformedBy (t.followedBy (state.transform)), state.opacity });
}

void RecordingContext::setOpacity (float opacity)
{
    state.opacity = opacity;
}

void RecordingContext::fillRect (const juce::Rectangle<int>& r, bool)
{
    // The flag is ignored; every rectangle ends up as a path through fillPath.
    fillRect (r.toFloat());
}

void RecordingContext::fillRect (const juce::Rectangle<float>& r)
{
    juce::Path p;
    p.addRectangle (r);
    fillPath (p, {});
}

void RecordingContext::fillRectList (const juce::RectangleList<float>& list)
{
    for (auto& r : list)
        fillRect (r);
}

void RecordingContext::fillPath (const juce::Path& path, const juce::AffineTransform& t)
{
    juce::Path p (path);
    // The path is copied first so the caller's path is not changed.
    p.applyTransform (t.followedBy (state.transform));
    // The colour carries the current opacity; the gradient is stored as set, without the context
    // transform.
    fills.push_back ({ p, state.colour.withMultipliedAlpha (state.opacity), state.fill.isGradient(),
                       state.fill.isGradient() ? *state.fill.gradient : juce::ColourGradient() });
}

void RecordingContext::drawLine (const juce::Line<float>& line)
{
    // Stored as given, without the context transform.
    hairlines.push_back (line.toFloat());
}

void RecordingContext::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    const auto full = t.followedBy (state.transform);
    // Only the translation of the combined transform is kept, as the glyph origin; scale and
    // rotation are dropped.
    glyphs.push_back ({ state.font, glyphNumber, { full.getTranslationX(), full.getTranslationY() } });
    // Pushed alongside the glyph so the two vectors share indices.
    glyphColours.push_back (state.colour.withMultipliedAlpha (state.opacity));
}

std::vector<RecordedFill> RecordingContext::fillsOf (juce::Colour colour) const
{
    std::vector<RecordedFill> result;
    // Matching is exact, alpha included, so the colour must already include any opacity.
    for (auto& f : fills)
        if (f.colour == colour)
            result.push_back (f);
    return result;
}

juce::String RecordingContext::glyphText() const
{
    juce::String s;
    for (auto& g : glyphs)
        s += juce::String::charToString ((juce::juce_wchar) g.glyph);
    return s;
}

namespace
{
template <typename Measure>
juce::Range<float> outlineRange (const juce::Path& path, Measure measure)
{
    // A tolerance of 0.001 flattens curves into many short segments, so the range follows them
    // closely.
    juce::PathFlatteningIterator it (path, {}, 0.001f);
    // Starting at the extremes lets the first point set both bounds.
    auto lo = std::numeric_limits<float>::max();
    auto hi = std::numeric_limits<float>::lowest();

    while (it.next())
        for (auto p : { juce::Point<float> (it.x1, it.y1), juce::Point<float> (it.x2, it.y2) })
        {
            const auto v = measure (p);
            lo = juce::jmin (lo, v);
            hi = juce::jmax (hi, v);
        }

    return { lo, hi };
}
} // namespace

juce::Range<float> radialExtent (const juce::Path& path, juce::Point<float> centre)
{
    // A ring between radius 8 and 12 around the centre gives about (8, 12).
    return outlineRange (path, [centre] (juce::Point<float> p) { return p.getDistanceFrom (centre); });
}

juce::Range<float> extentAlong (const juce::Path& path, juce::Point<float> origin, juce::Point<float> unitDirection)
{
    // With origin (0,0) and direction (1,0), a rectangle spanning x 5 to 15 gives (5, 15); a
    // direction that is not unit length scales the result.
    return outlineRange (path, [=] (juce::Point<float> p) { return (p - origin).getDotProduct (unitDirection); });
}
} // namespace tavo::test
