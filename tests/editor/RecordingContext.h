#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tavo::test
{
// Everything a paint routine filled, in device coordinates. Strokes, lines
// with a thickness and rounded rectangles all reach the context as filled
// paths, so their geometry is read off the outline.
struct RecordedFill
{
    juce::Path path;
    juce::Colour colour;             // transparent black for a gradient or image fill
    bool gradient = false;           // filled with the gradient of the fill type
    juce::ColourGradient gradientFill;
};

struct RecordedImage
{
    juce::Image image;
    juce::Rectangle<float> bounds;   // where the whole picture lands
    float opacity = 1.0f;
};

struct RecordedClip
{
    juce::Rectangle<int> rectangle;  // reduced to, in device coordinates
    size_t fillsBefore = 0;          // how many fills came before it
};

struct RecordedGlyph
{
    juce::Font font;
    int glyph = 0;
    juce::Point<float> origin; // baseline start of the glyph
};

// A graphics context that draws nothing and records what it is asked to fill.
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    std::vector<RecordedFill> fills;
    std::vector<RecordedGlyph> glyphs;
    std::vector<juce::Colour> glyphColours; // one per glyph
    std::vector<juce::Line<float>> hairlines;
    std::vector<RecordedImage> images;
    std::vector<RecordedClip> clips;

    std::vector<RecordedFill> fillsOf (juce::Colour) const;
    juce::String glyphText() const; // the recorded glyphs as characters

    bool isVectorDevice() const override { return true; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override { return 1.0f; }

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return { -100000, -100000, 200000, 200000 }; }
    bool isClipEmpty() const override { return false; }

    void saveState() override { stack.push_back (state); }
    void restoreState() override;
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }

    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>&, bool) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;

    void setFont (const juce::Font& f) override { state.font = f; }
    const juce::Font& getFont() override { return state.font; }
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Colour colour { juce::Colours::black };
        juce::FillType fill;
        float opacity = 1.0f;
        juce::Font font;
    };

    State state;
    std::vector<State> stack;
};

// Distances of a path's outline from a point, over the flattened outline.
juce::Range<float> radialExtent (const juce::Path&, juce::Point<float> centre);

// Extent of a path's outline along a direction through a point (the signed
// distance of every outline point along the unit vector).
juce::Range<float> extentAlong (const juce::Path&, juce::Point<float> origin, juce::Point<float> unitDirection);
} // namespace tavo::test
