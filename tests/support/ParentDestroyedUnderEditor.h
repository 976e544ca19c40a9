#pragma once

// A host that closes its window under an open editor, as hosts do when the
// user closes a plug-in's window: the window the editor is embedded in goes
// first and the plug-in hears of it afterwards. In between, the editor's own
// X windows are gone while JUCE still holds them, and each call JUCE makes
// about them is an X error on its own connection.
#include "MessagePump.h"
#include "X11Parent.h"

#include <functional>
#include <utility>

namespace tavo::test
{
// What the host does with one editor, in its own harness.
struct EditorInParent
{
    std::pair<int, int> size;    // the editor's window
    std::pair<int, int> control; // the middle of a control with a tooltip, in the editor's pixels
    std::function<void (unsigned long parent)> open;
    std::function<void()> close;
    std::function<void (int milliseconds)> pump;
};

// The deepest window below `ancestor` that has the editor's size: the
// editor's own, which a host may wrap in windows of the same size. 0 if none.
inline unsigned long editorWindowBelow (const X11Parent& top, unsigned long ancestor, std::pair<int, int> size)
{
    for (auto child : top.childrenOf (ancestor))
        if (const auto deeper = editorWindowBelow (top, child, size))
            return deeper;

    return ancestor != top.id() && top.sizeOf (ancestor) == size ? ancestor : 0;
}

// Opens the editor in `parent`, a window inside `top`, and once it is on
// screen hands the keyboard focus to the editor's window and brings the
// pointer onto the control, whose tooltip is then pending. False if the
// editor did not come on screen.
inline bool openFocusedWithTooltipPending (X11Parent& top, const EditorInParent& editor, unsigned long parent)
{
    editor.open (parent);
    unsigned long own = 0;

    for (int waited = 0; waited < patientMs && own == 0; waited += 10)
    {
        editor.pump (10);
        const auto found = editorWindowBelow (top, parent, editor.size);
        own = found != 0 && top.isViewable (found) ? found : 0;
    }

    if (own == 0)
        return false;

    const auto [x, y] = editor.control;
    top.focus (own);
    top.movePointerTo (x - 3, y);
    editor.pump (20);
    top.movePointerTo (x, y);
    editor.pump (40);
    return true;
}

// The tooltip's delay.
constexpr int tooltipDelayMs = 700;

// `cycles` times: a fresh parent window inside `top` (at its origin), the
// editor opened in it with the focus and a tooltip pending; then the parent
// destroyed and `top` nudged while the editor lives on, which has JUCE ask
// the X server about its destroyed window from its event callback
// (XQueryTree, in isParentWindowOf); every twentieth time the editor stays
// on past the tooltip's delay; last the editor closed. Returns the cycles
// whose editor came on screen (it stops at the first that did not).
inline int destroyParentsUnderEditor (X11Parent& top, std::pair<int, int> topSize, const EditorInParent& editor, int cycles)
{
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        const auto parent = top.addContainer (0, 0, topSize.first, topSize.second);

        if (! openFocusedWithTooltipPending (top, editor, parent))
        {
            editor.close();
            return cycle;
        }

        top.destroy (parent);
        top.nudge();
        editor.pump (cycle % 20 == 0 ? tooltipDelayMs + 100 : 40);
        editor.close();
        editor.pump (10);
    }

    return cycles;
}
} // namespace tavo::test
