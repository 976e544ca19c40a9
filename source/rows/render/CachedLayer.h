#pragma once

#include "engine/juce7/JuceInternals.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Some layers of a picture drawn once into an image at the resolution and
// sub-pixel position of the screen they land on, and blended onto it in one
// pass on every paint while nothing they depend on has changed.
//
// A picture drawn from the cache is the same to the bit as one drawn after
// a change: both blend the same image. (Drawing the layers one by one
// straight onto the screen can differ from it by rounding, a unit or two in
// a colour byte where the layers are translucent.) The image is rebuilt when
// the key, the area or the screen's transform changes. Where the context is
// no software renderer, or is rotated or skewed, the layers are drawn
// straight onto it, as drawn without any cache.
//
// Message thread (the painter).
class CachedLayer
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    // The values the layers depend on, besides the area and the screen's transform.
    using Key = std::vector<double>;

    // paint draws the layers in the component's coordinates; nothing of
    // them may lie outside area.
    void draw (juce::Graphics&, juce::Rectangle<float> area, const Key& key, const Painter& paint);

    // The next draw rebuilds the image.
    void invalidate() noexcept { image = {}; }

    // How often the image was drawn anew, for tests that check the cache follows its key.
    int getNumBuilds() const noexcept { return builds; }

private:
    juce::Image image;
    Key lastKey;
    juce::AffineTransform lastTransform;
    juce::Rectangle<float> lastArea;
    int builds = 0;
};
