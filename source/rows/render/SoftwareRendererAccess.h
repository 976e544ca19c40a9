#pragma once

#include "engine/juce7/JuceInternals.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// JUCE's software renderer keeps its transform and clip region to itself;
// these read or reshape them where a painter needs to. Any other context
// (another renderer, a recording one) is left alone.

// The transform from the painter's coordinates to the image's pixels.
std::optional<juce::AffineTransform> softwareRendererTransform (juce::LowLevelGraphicsContext&);

// Whether the clip holds none of the pixels an area touches, so that a shape
// within the area would draw nothing. The renderer works a path over the
// clip's whole bounds before it finds that, at a cost that a repaint of many
// small areas makes large; Graphics::clipRegionIntersects looks only at the
// bounds once the painter is scaled. False where it cannot tell.
bool clipMisses (juce::Graphics&, juce::Rectangle<float> area);

// A clip of many rectangles (a window's repaint of many small areas) as one
// edge table of the same pixels, for large paths and images. The
// renderer clips a shape to a list of rectangles one rectangle at a time, a
// pass over the shape's rows for each; to an edge table it takes one pass. A
// path or an image ends up with the same coverage either way; a rectangle
// with fractional edges does not (the renderer rasterises it on another path
// for a list of rectangles), so such fills keep the list. True when it merged.
bool mergeClipRectangles (juce::Graphics&);
