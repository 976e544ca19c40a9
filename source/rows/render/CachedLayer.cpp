#include "CachedLayer.h"

#include "SoftwareRendererAccess.h"

#include <cmath>
#include <optional>

namespace
{
float fractionalPart (float v) { return v - std::floor (v); }
} // namespace

void CachedLayer::draw (juce::Graphics& g, juce::Rectangle<float> area, const Key& key, const Painter& paint)
{
    const auto device = softwareRendererTransform (g.getInternalContext());

    // Only a scale and a move keep the layers' pixels apart from the screen's.
    if (! device.has_value() || device->mat01 != 0.0f || device->mat10 != 0.0f
        || ! (device->mat00 > 0.0f) || ! (device->mat11 > 0.0f) || area.isEmpty())
    {
        paint (g);
        return;
    }

    // Nothing to rebuild for a repaint that does not reach the layers.
    if (! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    const auto& t = *device;
    const auto onScreen = area.transformedBy (t).getSmallestIntegerContainer();

    // The same scale and the same position within a pixel draw the same pixels.
    const auto placement = juce::AffineTransform (t.mat00, 0.0f, fractionalPart (t.mat02), 0.0f, t.mat11, fractionalPart (t.mat12));

    if (! image.isValid() || key != lastKey || area != lastArea || placement != lastTransform)
    {
        image = juce::Image (juce::Image::ARGB, juce::jmax (1, onScreen.getWidth()), juce::jmax (1, onScreen.getHeight()), true);
        {
            juce::Graphics layer (image);
            layer.addTransform (t.translated ((float) -onScreen.getX(), (float) -onScreen.getY()));
            paint (layer);
        }

        lastKey = key;
        lastArea = area;
        lastTransform = placement;
        ++builds;
    }

    // Back through the inverse to whole screen pixels. A 1/512 px nudge keeps
    // float error from landing just short of the pixel, which would make
    // the renderer resample instead of copying.
    const auto nudge = 1.0f / 512.0f;
    const auto toUser = juce::AffineTransform (1.0f / t.mat00, 0.0f, ((float) onScreen.getX() + nudge - t.mat02) / t.mat00,
                                               0.0f, 1.0f / t.mat11, ((float) onScreen.getY() + nudge - t.mat12) / t.mat11);
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, toUser);
}
