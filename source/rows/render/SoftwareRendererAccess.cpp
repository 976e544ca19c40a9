#include "SoftwareRendererAccess.h"

namespace
{
using State = juce::RenderingHelpers::SoftwareRendererSavedState;
using Regions = juce::RenderingHelpers::ClipRegions<State>;

struct StateOf : public juce::LowLevelGraphicsSoftwareRenderer
{
    static State* get (juce::LowLevelGraphicsContext& context)
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);
        if (renderer == nullptr)
            return nullptr;

        auto& states = renderer->*(&StateOf::stack);
        return &*states;
    }
};
} // namespace

std::optional<juce::AffineTransform> softwareRendererTransform (juce::LowLevelGraphicsContext& context)
{
    if (auto* state = StateOf::get (context))
        return state->transform.getTransform();

    return {};
}

bool clipMisses (juce::Graphics& g, juce::Rectangle<float> area)
{
    auto* state = StateOf::get (g.getInternalContext());
    if (state == nullptr)
        return false;

    if (state->clip == nullptr)
        return true;

    const auto pixels = area.transformedBy (state->transform.getTransform()).getSmallestIntegerContainer();
    if (auto* list = dynamic_cast<Regions::RectangleListRegion*> (state->clip.get()))
        return ! list->clip.intersects (pixels);

    return ! state->clip->getClipBounds().intersects (pixels);
}

bool mergeClipRectangles (juce::Graphics& g)
{
    auto* state = StateOf::get (g.getInternalContext());
    if (state == nullptr || state->clip == nullptr)
        return false;

    auto* list = dynamic_cast<Regions::RectangleListRegion*> (state->clip.get());
    if (list == nullptr || list->clip.getNumRectangles() <= 1)
        return false;

    // Graphics saves its state only when a call through it changes the
    // state; a change made here must come after that save, or it would
    // outlive the caller's saved state. Adding no transform makes the save.
    g.addTransform ({});
    state = StateOf::get (g.getInternalContext());

    // Every pixel keeps its coverage: 255 inside a rectangle, none outside.
    state->clip = *new Regions::EdgeTableRegion (juce::EdgeTable (list->clip));
    return true;
}
