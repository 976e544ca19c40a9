// The editor of the loaded module embedded in a real X11 window of the host,
// with the settings file in a temporary HOME. The windows of the host here
// are plain X11 windows that never hand the focus to JUCE, and the pointer
// is the X server's own.
#include "ModuleFixture.h"
#include "ModuleGuiSupport.h"
#include "TemporaryHome.h"
#include "X11Parent.h"
#include "XTestPointer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tavo::test::clap
{
namespace
{
// The module opens its editor at 1.3 until it stores another scale.
const auto* const home = ::testing::AddGlobalTestEnvironment (new TemporaryHome (TemporaryHome::scaleOf1Point3()));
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

// Host scales of real desktops are taken and anything else is refused; none
// changes the size the user chose, and scale 1 brings the editor back to it
// exactly.
TEST_F (ModuleTest, HostScalesAreBoundedAndLeaveTheUsersScaleAlone)
{
    Instance instance (factory(), host);
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;
    ASSERT_TRUE (gui->create (p, "x11", false));

    const auto storedScale = TemporaryHome::readSetting ("uiScale", "none");
    const auto design = expectedOpeningSize();
    const auto sizeNow = [&]
    {
        uint32_t w = 0, h = 0;
        EXPECT_TRUE (gui->getSize (p, &w, &h));
        return std::make_pair (w, h);
    };
    ASSERT_EQ (sizeNow(), design);

    const auto inf = std::numeric_limits<double>::infinity();
    struct Case { const char* what; std::vector<double> scales; };
    const Case cases[] {
        { "a millionth", { 1e-6 } },
        { "1e-300", { 1e-300 } },
        { "the smallest double", { std::numeric_limits<double>::denorm_min() } },
        { "zero", { 0.0 } },
        { "negative zero", { -0.0 } },
        { "negative", { -2.0 } },
        { "NaN", { std::nan ("") } },
        { "infinity", { inf } },
        { "minus infinity", { -inf } },
        { "1e300", { 1e300 } },
        { "just below a half", { 0.4999 } },
        { "just above five", { 5.0001 } },
        { "0.7", { 0.7 } },
        { "a half", { 0.5 } },
        { "five", { 5.0 } },
        { "a walk", { 1.25, 0.7, 1e-6, 3.3, 0.55, 1.75, 4.1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        for (const auto scale : c.scales)
        {
            const auto sane = scale >= 0.5 && scale <= 5.0;
            EXPECT_EQ (gui->setScale (p, scale), sane) << scale;

            if (! sane)
                continue;

            // The window holds the editor at that scale, and the host hears of it.
            const auto size = sizeNow();
            EXPECT_NEAR ((double) size.first, design.first * scale, 1.0) << scale;
            EXPECT_NEAR ((double) size.second, design.second * scale, 1.0) << scale;
            ASSERT_FALSE (host.resizeRequests.empty());
            EXPECT_EQ (host.resizeRequests.back(), size);
        }

        ASSERT_TRUE (gui->setScale (p, 1.0));
        EXPECT_EQ (sizeNow(), design);
        EXPECT_EQ (TemporaryHome::readSetting ("uiScale", "none"), storedScale);
    }

    // A new editor opens at the size this one came back to.
    gui->destroy (p);
    ASSERT_TRUE (gui->create (p, "x11", false));
    EXPECT_EQ (sizeNow(), design);
    gui->destroy (p);
}

TEST_F (ModuleTest, TheRealEditorOpensAtTheStoredScaleAndResizesWithinItsHints)
{
    X11Parent parent (2500, 1300);
    ASSERT_TRUE (parent.isOpen()) << "no X display";

    const auto expected = expectedOpeningSize();
    Instance instance (factory(), host);
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;
    ASSERT_TRUE (gui->create (p, "x11", false));

    uint32_t w = 0, h = 0;
    ASSERT_TRUE (gui->getSize (p, &w, &h));
    EXPECT_EQ (std::make_pair (w, h), expected);

    ASSERT_TRUE (embed (instance, parent, host));
    const auto child = parent.children()[0];

    EXPECT_TRUE (gui->canResize (p));
    GuiResizeHints hints {};
    ASSERT_TRUE (gui->getResizeHints (p, &hints));
    EXPECT_TRUE (hints.canResizeHorizontally && hints.canResizeVertically && hints.preserveAspectRatio);
    EXPECT_EQ (std::make_pair (hints.aspectRatioWidth, hints.aspectRatioHeight), std::make_pair (305u, 159u)); // 1220:636

    struct Case { uint32_t w, h, wantW, wantH; };
    const Case cases[] {
        { 1830, 954, 1830, 954 },   // scale 1.5
        { 5000, 5000, 2440, 1272 }, // above the limits
        { 10, 10, 915, 477 },       // below them
        { 2000, 800, 1535, 800 },   // too wide: width follows height
        { 1220, 900, 1220, 636 },   // too tall: height follows width
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.w) + "x" + std::to_string (c.h));
        uint32_t aw = c.w, ah = c.h;
        ASSERT_TRUE (gui->adjustSize (p, &aw, &ah));
        EXPECT_EQ (std::make_pair (aw, ah), std::make_pair (c.wantW, c.wantH));
        ASSERT_TRUE (gui->setSize (p, aw, ah));
        ASSERT_TRUE (gui->getSize (p, &w, &h));
        EXPECT_EQ (std::make_pair (w, h), std::make_pair (aw, ah));
        EXPECT_TRUE (pumpUntil (host, [&] { return parent.sizeOf (child) == std::make_pair ((int) aw, (int) ah); }));
    }

    // Sizes outside the hints are refused, and the last size is what the
    // next opening starts from.
    EXPECT_FALSE (gui->setSize (p, 2000, 800));
    EXPECT_FALSE (gui->setSize (p, 5000, 5000));
    gui->destroy (p);
    EXPECT_TRUE (pumpUntil (host, [&] { return parent.children().empty(); }));
    EXPECT_EQ (expectedOpeningSize(), std::make_pair (1220u, 636u));
}

namespace
{
// Share of the pixels of a box that have the tooltip's fill colour.
float tooltipFillShare (const X11Parent& parent, int x, int y, int w, int h)
{
    const auto pixels = parent.capture (x, y, w, h);
    if (pixels.empty())
        return 0.0f;
    return (float) std::count (pixels.begin(), pixels.end(), 0x1c2a32u) / (float) pixels.size();
}
} // namespace

TEST_F (ModuleTest, HoveringAControlShowsItsTooltipInsideTheHostsWindow)
{
    EditorInHost editor (factory(), host);
    ASSERT_TRUE (editor.created) << "no X display";

    // The power button sits right of the middle and high up, so its tip opens
    // to the left of the pointer and below it: over the empty top bar.
    const auto button = editor.at (1117.0f, 39.0f);
    const auto strip = [&] { return tooltipFillShare (editor.parent, button.first - 200, button.second + 10, 170, 10); };
    EXPECT_LT (strip(), 0.05f);

    // Not before the delay, which a machine slowed down may have let pass by now.
    const auto hovered = juce::Time::getMillisecondCounter();
    editor.hover (button);
    editor.host.pump (300);
    if (const auto shown = strip(); juce::Time::getMillisecondCounter() - hovered < 500)
    {
        EXPECT_LT (shown, 0.05f) << "shown before the delay";
    }
    EXPECT_TRUE (pumpUntil (editor.host, [&] { return strip() > 0.5f; })) << "no tooltip after the delay";

    // Leaving the control takes the tip away.
    editor.hover (editor.at (500.0f, 300.0f));
    EXPECT_TRUE (pumpUntil (editor.host, [&] { return strip() < 0.05f; }));
}

TEST_F (ModuleTest, MenusOpenedByARealClickStayOpenUntilAnswered)
{
    EditorInHost editor (factory(), host);
    ASSERT_TRUE (editor.created) << "no X display";
    const auto before = editor.parent.otherTopLevelWindows();
    const auto menus = [&]
    {
        auto now = editor.parent.otherTopLevelWindows();
        now.erase (std::remove_if (now.begin(), now.end(), [&] (auto w) { return std::find (before.begin(), before.end(), w) != before.end(); }),
                   now.end());
        return now.size();
    };

    struct Case { const char* menu; float x, y; int button; };
    const Case cases[] {
        { "help menu", 1148.0f, 39.0f, 1 },
        { "preset menu", 473.0f, 39.0f, 1 },
        { "plot menu", 300.0f, 58.0f + 400.0f, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menu);
        editor.click (editor.at (c.x, c.y), c.button);
        EXPECT_TRUE (pumpUntil (editor.host, [&] { return menus() == 1; })) << "not opened";
        editor.host.pump (1000);
        EXPECT_EQ (menus(), 1u) << "closed by itself";

        // Answered by a click beside it.
        editor.click (editor.at (300.0f, 400.0f), 1);
        EXPECT_TRUE (pumpUntil (editor.host, [&] { return menus() == 0; })) << "not closed by the answer";
    }
}

namespace
{
// One of several plug-ins in a host, with a host object of its own as hosts
// give each instance, running, its editor at scale 0.75 in a window of its own.
struct RunningEditor
{
    RunningEditor (const PluginFactory& factory, int top)
        : instance (factory, host), parent (915, 477, 0, top)
    {
        const auto* gui = instance.gui;
        const auto* p = instance.plugin;
        created = parent.isOpen() && instance.activate (48000.0, 512) && gui->create (p, "x11", false)
               && gui->setSize (p, 915, 477) && embed (instance, parent, host);
    }

    ~RunningEditor() { closeEditor(); }

    void closeEditor()
    {
        if (std::exchange (open, false))
            instance.gui->destroy (instance.plugin);
    }

    // One block of noise through the plug-in, as its audio thread.
    void playBlock()
    {
        for (auto& channel : noise)
            for (auto& sample : channel)
                sample = random.nextFloat() - 0.5f;

        float* io[] { noise[0].data(), noise[1].data() };
        instance.process (io, io, 512, nullptr, nullptr);
    }

    TestHost host;
    Instance instance;
    X11Parent parent;
    bool created = false;
    bool open = true;
    juce::Random random { 3 };
    std::vector<std::vector<float>> noise { 2, std::vector<float> (512) };
};

// Serves both hosts' timers and descriptors and plays audio through both
// plug-ins until the condition holds.
bool runUntil (RunningEditor& a, RunningEditor& b, const std::function<bool()>& condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
        if (condition())
            return true;

        a.playBlock();
        b.playBlock();
        a.host.pump (5);
        b.host.pump (5);
    }

    return condition();
}
} // namespace

TEST_F (ModuleTest, ClosingOneOfTwoEditorsLeavesTheOtherRunning)
{
    XTestPointer hand;
    ASSERT_TRUE (hand.isAvailable()) << "no XTEST extension";

    for (const bool closeTheFirst : { true, false })
    {
        SCOPED_TRACE (closeTheFirst ? "the first editor closed" : "the second editor closed");
        RunningEditor first (factory(), 0), second (factory(), 520);
        ASSERT_TRUE (first.created && second.created) << "no X display";

        auto& closing = closeTheFirst ? first : second;
        auto& survivor = closeTheFirst ? second : first;
        runUntil (first, second, [] { return false; }, 300);
        closing.closeEditor();
        ASSERT_TRUE (runUntil (first, second, [&] { return closing.parent.children().empty(); }, patientMs));

        // Its spectra keep moving: the plot is drawn anew.
        const auto plot = [&] { return survivor.parent.capture (75, 133, 600, 225); };
        auto last = plot();
        ASSERT_FALSE (last.empty());
        EXPECT_TRUE (runUntil (first, second, [&]
        {
            auto now = plot();
            const auto changed = now != last;
            last = std::move (now);
            return changed;
        }, patientMs)) << "no repaint";

        // And it takes clicks: ">" selects the next slot, which the host hears of.
        const auto marksBefore = survivor.host.dirtyMarks.load();
        survivor.parent.movePointerTo (76, 29);
        runUntil (first, second, [] { return false; }, 100);
        hand.press();
        runUntil (first, second, [] { return false; }, 50);
        hand.release();
        EXPECT_TRUE (runUntil (first, second, [&] { return survivor.host.dirtyMarks.load() > marksBefore; }, patientMs))
            << "the click had no effect";
    }
}
} // namespace tavo::test::clap
