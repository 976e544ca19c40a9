// The module's editor under a host whose X error handler ends the process, as
// GTK's does: no X error of the module's may reach that handler.
#include "ModuleFixture.h"
#include "ParentDestroyedUnderEditor.h"
#include "TemporaryHome.h"
#include "X11Parent.h"

namespace tavo::test::clap
{
// The host destroys its window under the open editor (which has the focus
// and a tooltip pending) and tells the plug-in afterwards, a hundred times:
// JUCE's calls about its destroyed windows, from the host's close as from its
// own event callback, stay inside the module; the host's own errors still
// reach the host's handler.
TEST_F (ModuleTest, NoXErrorOfTheEditorReachesTheHostsHandlerWhenTheHostsWindowGoesFirst)
{
    const std::pair<int, int> topSize { 1700, 900 };
    X11Parent top (topSize.first, topSize.second, 30, 30);
    ASSERT_TRUE (top.isOpen()) << "no X display";

    Instance instance (factory(), host);
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;
    const auto scale = (float) TemporaryHome::editorOpeningSize().first / 1220.0f;

    EditorInParent editor;
    editor.size = TemporaryHome::editorOpeningSize();
    editor.control = { (int) std::round (1117.0f * scale), (int) std::round (39.0f * scale) }; // the power button
    editor.open = [&] (unsigned long parent)
    {
        Window window {};
        window.api = "x11";
        window.x11 = parent;
        ASSERT_TRUE (gui->create (p, "x11", false) && gui->setParent (p, &window) && gui->show (p));
    };
    editor.close = [&] { gui->destroy (p); };
    editor.pump = [&] (int milliseconds) { host.pump (milliseconds); };

    XErrorRecorder hostsHandler;
    EXPECT_EQ (destroyParentsUnderEditor (top, topSize, editor, 100), 100);
    top.makeBadRequest();

    const auto errors = hostsHandler.errors();
    ASSERT_EQ (errors.size(), 1u) << describe (errors);
    EXPECT_EQ (errors[0].connection, top.connection()) << "the host's own bad request";
    EXPECT_EQ (errors[0].requestCode, 4); // DestroyWindow
}
} // namespace tavo::test::clap
