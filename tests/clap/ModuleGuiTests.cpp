// The editor of the loaded module embedded in a real X11 window of the host.
#include "ModuleFixture.h"
#include "X11Parent.h"

#include <functional>

namespace tavo::test::clap
{
namespace
{
// Runs the host's timers and descriptors until the condition holds.
bool pumpUntil (TestHost& host, const std::function<bool()>& condition, int timeoutMs = 3000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
        if (condition())
            return true;

        host.pump (10);
    }

    return condition();
}
} // namespace

TEST_F (ModuleTest, EditorEmbedsInAnX11WindowResizesAndGoesAway)
{
    X11Parent parent (1600, 1200);
    ASSERT_TRUE (parent.isOpen()) << "no X display";

    Instance instance (factory(), host);
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;

    EXPECT_TRUE (gui->isApiSupported (p, "x11", false));
    EXPECT_FALSE (gui->isApiSupported (p, "x11", true));
    EXPECT_FALSE (gui->isApiSupported (p, "win32", false));
    EXPECT_FALSE (gui->isApiSupported (p, nullptr, false));

    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->getPreferredApi (p, &api, &floating));
    EXPECT_STREQ (api, "x11");
    EXPECT_FALSE (floating);

    uint32_t w = 0, h = 0;
    EXPECT_FALSE (gui->getSize (p, &w, &h)); // nothing created yet
    EXPECT_FALSE (gui->create (p, "x11", true));
    EXPECT_FALSE (gui->create (p, "cocoa", false));
    ASSERT_TRUE (gui->create (p, "x11", false));
    ASSERT_TRUE (gui->getSize (p, &w, &h));
    EXPECT_GT (w, 100u);
    EXPECT_GT (h, 20u);

    Window wrongApi {};
    wrongApi.api = "win32";
    wrongApi.ptr = nullptr;
    EXPECT_FALSE (gui->setParent (p, &wrongApi));

    Window window {};
    window.api = "x11";
    window.x11 = parent.id();
    ASSERT_TRUE (gui->setParent (p, &window));
    ASSERT_TRUE (gui->show (p));

    ASSERT_TRUE (pumpUntil (host, [&] { const auto c = parent.children(); return c.size() == 1 && parent.isViewable (c[0]); }));
    const auto child = parent.children()[0];
    EXPECT_EQ (parent.sizeOf (child), std::make_pair ((int) w, (int) h));

    // Resize the way hosts do: ask, then set.
    ASSERT_TRUE (gui->canResize (p));
    GuiResizeHints hints {};
    ASSERT_TRUE (gui->getResizeHints (p, &hints));
    EXPECT_TRUE (hints.canResizeHorizontally && hints.canResizeVertically);

    uint32_t newW = w + 157, newH = h + 93;
    ASSERT_TRUE (gui->adjustSize (p, &newW, &newH));
    ASSERT_TRUE (gui->setSize (p, newW, newH));
    EXPECT_TRUE (pumpUntil (host, [&] { return parent.sizeOf (child) == std::make_pair ((int) newW, (int) newH); }));

    uint32_t gotW = 0, gotH = 0;
    ASSERT_TRUE (gui->getSize (p, &gotW, &gotH));
    EXPECT_EQ (gotW, newW);
    EXPECT_EQ (gotH, newH);

    ASSERT_TRUE (gui->hide (p));
    EXPECT_TRUE (pumpUntil (host, [&] { return ! parent.isViewable (child); }));
    ASSERT_TRUE (gui->show (p));
    EXPECT_TRUE (pumpUntil (host, [&] { return parent.isViewable (child); }));

    gui->destroy (p);
    EXPECT_TRUE (pumpUntil (host, [&] { return parent.children().empty(); }));
    EXPECT_FALSE (gui->getSize (p, &gotW, &gotH));

    // A second editor in the same parent, left open when the host destroys
    // the plug-in.
    ASSERT_TRUE (gui->create (p, "x11", false));
    ASSERT_TRUE (gui->setParent (p, &window));
    ASSERT_TRUE (gui->show (p));
    EXPECT_TRUE (pumpUntil (host, [&] { return parent.children().size() == 1; }));
}

TEST_F (ModuleTest, EditorFollowsTheHostScale)
{
    Instance instance (factory(), host);
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;

    ASSERT_TRUE (gui->setScale (p, 1.0));
    ASSERT_TRUE (gui->create (p, "x11", false));

    uint32_t w = 0, h = 0;
    ASSERT_TRUE (gui->getSize (p, &w, &h));

    ASSERT_TRUE (gui->setScale (p, 2.0));
    uint32_t w2 = 0, h2 = 0;
    ASSERT_TRUE (gui->getSize (p, &w2, &h2));
    EXPECT_NEAR ((double) w2, 2.0 * w, 1.0);
    EXPECT_NEAR ((double) h2, 2.0 * h, 1.0);
    ASSERT_FALSE (host.resizeRequests.empty());
    EXPECT_EQ (host.resizeRequests.back(), std::make_pair (w2, h2));

    EXPECT_FALSE (gui->setScale (p, 0.0));
    EXPECT_FALSE (gui->setScale (p, -1.0));
    EXPECT_FALSE (gui->setScale (p, std::nan ("")));

    gui->destroy (p);
}
} // namespace tavo::test::clap
