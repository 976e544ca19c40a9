// An editor its host hides (through the gui extension, or by unmapping the
// window it gave the editor) runs no timer inside the module until it is
// shown again. The program's TemporaryHome is registered in ModuleGuiTests.cpp.
#include "ModuleFixture.h"
#include "ModuleGuiSupport.h"
#include "juce7/TimerCensus.h"

#include <algorithm>

namespace tavo::test::clap
{
TEST_F (ModuleTest, AHiddenEditorRunsNoTimer)
{
    EditorInHost editor (factory(), host);
    ASSERT_TRUE (editor.created) << "no X display";
    const auto* gui = editor.instance.gui;
    const auto* plugin = editor.instance.plugin;

    // The timers of the module's own JUCE.
    const auto timers = [this] { return runningTimersBesidesWindows (module.entry()); };
    const auto editorsTimers = [&]
    {
        const auto now = timers();
        return std::count (now.begin(), now.end(), "PendingUpdates");
    };

    const auto shown = timers();
    for (const auto* name : { "OutFilterRow", "TopPanel", "DragAwareTooltipWindow", "juce::Desktop" })
        EXPECT_NE (std::find (shown.begin(), shown.end(), name), shown.end()) << name << " runs on screen";
    ASSERT_EQ (editorsTimers(), 2);

    struct Hiding { const char* what; std::function<void()> hide, show; };
    const Hiding ways[] {
        { "gui->hide()", [&] { gui->hide (plugin); }, [&] { gui->show (plugin); } },
        { "the host's window unmapped", [&] { editor.parent.unmap(); }, [&] { editor.parent.map(); } },
    };

    std::vector<std::vector<std::string>> hidden;

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        way.hide();
        EXPECT_TRUE (pumpUntil (host, [&] { return editorsTimers() == 0; }));
        host.pump (100);
        hidden.push_back (timers());

        way.show();
        EXPECT_TRUE (pumpUntil (host, [&] { return timers() == shown; }));
    }

    // Hidden, the module ran just what it runs with no editor.
    gui->destroy (plugin);
    EXPECT_TRUE (pumpUntil (host, [&] { return editor.parent.children().empty(); }));
    host.pump (100);
    for (const auto& h : hidden)
        EXPECT_EQ (h, timers());

    EXPECT_TRUE (gui->create (plugin, "x11", false)) << "for EditorInHost to destroy";
}
} // namespace tavo::test::clap
