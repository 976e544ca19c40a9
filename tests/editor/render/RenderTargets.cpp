#include "RenderTargets.h"

#include "WidgetGallery.h"

const std::vector<RenderTarget>& getRenderTargets()
{
    static const std::vector<RenderTarget> targets {
        { "widgets", "every widget and face of the look-and-feel in its states",
          [] { return std::make_unique<WidgetGallery>(); } },
    };
    return targets;
}
