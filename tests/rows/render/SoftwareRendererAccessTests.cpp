// The plot's speed-ups read and reshape the software renderer's private
// state. Where that access fails (another renderer, another JUCE) they fall
// back to plain drawing, which gives the same picture more slowly: only these
// tests notice.
#include "rows/render/CachedLayer.h"
#include "rows/render/SoftwareRendererAccess.h"

#include <gtest/gtest.h>

namespace
{
// Two columns of a clip, with a gap between them inside the clip's bounds.
juce::RectangleList<int> twoColumns()
{
    juce::RectangleList<int> clip;
    clip.addWithoutMerging ({ 0, 0, 10, 100 });
    clip.addWithoutMerging ({ 50, 0, 10, 100 });
    return clip;
}

// In the gap at scale 2, and on the first column.
const juce::Rectangle<float> inTheGap { 8.0f, 5.0f, 10.0f, 10.0f }, onAColumn { 1.0f, 5.0f, 10.0f, 10.0f };
} // namespace

TEST (SoftwareRendererAccess, ReadsTheTransformOfAnImagesRenderer)
{
    const auto transform = juce::AffineTransform::scale (1.25f).translated (3.0f, 72.5f);
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.addTransform (transform);

    const auto read = softwareRendererTransform (g.getInternalContext());
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (*read, transform);
}

// Graphics compares a scaled area with the clip's bounds only, and so finds
// the gap drawable.
TEST (SoftwareRendererAccess, SeesTheGapsBetweenTheRectanglesOfAScaledClip)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.reduceClipRegion (twoColumns());
    g.addTransform (juce::AffineTransform::scale (2.0f));

    ASSERT_TRUE (g.clipRegionIntersects (inTheGap.getSmallestIntegerContainer()));
    EXPECT_TRUE (clipMisses (g, inTheGap));
    EXPECT_FALSE (clipMisses (g, onAColumn));
}

// After the merge the clip is one region, whose gaps the renderer no longer
// tells apart; the caller's saved state brings the list back.
TEST (SoftwareRendererAccess, MergesAClipOfRectanglesWithinTheCallersSavedState)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.reduceClipRegion (twoColumns());
    g.addTransform (juce::AffineTransform::scale (2.0f));

    {
        const juce::Graphics::ScopedSaveState state (g);
        EXPECT_TRUE (mergeClipRectangles (g));
        EXPECT_FALSE (clipMisses (g, inTheGap));
    }

    EXPECT_TRUE (clipMisses (g, inTheGap));
}

TEST (CachedLayer, IsDrawnOnceAndBlendedAfterwardsOnASoftwareImage)
{
    const auto red = juce::Colour (0xffff0000);
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    CachedLayer layer;
    int paints = 0;

    for (int i = 0; i < 3; ++i)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        layer.draw (g, { 5.0f, 5.0f, 20.0f, 20.0f }, { 1.0 }, [&] (juce::Graphics& l)
        {
            ++paints;
            l.setColour (red);
            l.fillRect (10, 10, 5, 5);
        });
    }

    EXPECT_EQ (paints, 1);
    EXPECT_EQ (layer.getNumBuilds(), 1);
    EXPECT_EQ (image.getPixelAt (25, 25), red);
    EXPECT_EQ (image.getPixelAt (35, 35), juce::Colour());
}
