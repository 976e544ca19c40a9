/*
 * Keeps the one list of everything the render tool can draw by name: fixed entries for the widget
 * gallery, top bar, editor at two scales and the filter-row menus, followed by every filter-row
 * scene in its own order. The list is built once, on first call, and kept in a static.
 */
#include "RenderTargets.h"

#include "EditorView.h"
#include "FilterRowView.h"
#include "TopPanelViews.h"
#include "WidgetGallery.h"

const std::vector<RenderTarget>& getRenderTargets()
{
    static const std::vector<RenderTarget> targets = []
    {
        std::vector<RenderTarget> t {
            { "widgets", "every widget and face of the look-and-feel in its states",
              [] { return std::make_unique<WidgetGallery>(); } },
            { "topPanel", "the top bar on a real processor, plain and modified", makeTopPanelView },
            { "topPanelDialogs", "the top bar's dialogs, message boxes and menus", makeTopPanelDialogsView },
            { "editor", "the whole editor at window scale 1 with music playing",
              [] { return makeEditorView (1.0f); } },
            { "editorScale2", "the whole editor at window scale 2 (2440 x 1272) with music playing",
              [] { return makeEditorView (2.0f); } },
            { "filterRowMenus", "the filter row's right-click menu and handle tooltips", makeFilterRowMenusView },
        };

        // Scenes are appended after the fixed entries, so with a duplicate name the tool's lookup
        // finds the fixed entry first.
        for (auto& scene : getFilterRowScenes())
            t.push_back ({ scene.name, scene.description, scene.create });

        return t;
    }();
    return targets;
}
