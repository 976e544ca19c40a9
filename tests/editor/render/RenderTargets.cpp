#include "RenderTargets.h"

#include "FilterRowView.h"
#include "TopPanelViews.h"
#include "WidgetGallery.h"

const std::vector<RenderTarget>& getRenderTargets()
{
    static const std::vector<RenderTarget> targets {
        { "widgets", "every widget and face of the look-and-feel in its states",
          [] { return std::make_unique<WidgetGallery>(); } },
        { "topPanel", "the top bar on a real processor, plain and modified", makeTopPanelView },
        { "topPanelDialogs", "the top bar's dialogs, message boxes and menus", makeTopPanelDialogsView },
        { "filterRow", "the filter row as the editor opens it (linked, L/R)",
          [] { return std::make_unique<FilterRowView> (false); } },
        { "filterRowMidSide", "the filter row unlinked in M/S mode, channel S selected",
          [] { return std::make_unique<FilterRowView> (true); } },
    };
    return targets;
}
