// The modules' editors under a host whose X error handler ends the process,
// as GTK's does: no X error of a module's may reach that handler. Tavo.clap
// is loaded beside Tavo.vst3 here by the CLAP test host, as a host that
// offers both formats loads them into one process.
#include "ClapTestHost.h"
#include "MessagePump.h"
#include "ParentDestroyedUnderEditor.h"
#include "TemporaryHome.h"
#include "Vst3Host.h"
#include "X11Parent.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace tavo::test;

namespace
{
// A window id the X server never hands out.
constexpr unsigned long noSuchWindow = 0x7fffffffu;

const std::pair<int, int> topSize { 1700, 900 };

// The size and the power button of the editor as it opens.
EditorInParent tavoEditor()
{
    EditorInParent editor;
    editor.size = TemporaryHome::editorOpeningSize();
    const auto scale = (float) editor.size.first / 1220.0f;
    editor.control = { (int) std::round (1117.0f * scale), (int) std::round (39.0f * scale) };
    return editor;
}

// Tavo.vst3 through JUCE's hosting: the host's component in the parent
// window and the module's editor in that.
struct Vst3InParent
{
    Vst3InParent()
    {
        juce::String error;
        plugin = loadBuiltVst3 (48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;

        editor.open = [this] (unsigned long parent)
        {
            content = std::make_unique<juce::Component>();
            content->setBounds (0, 0, topSize.first, topSize.second);
            content->addToDesktop (0, reinterpret_cast<void*> (parent));
            content->setVisible (true);
            view.reset (plugin->createEditorIfNeeded());
            ASSERT_NE (view, nullptr);
            content->addAndMakeVisible (*view);
        };
        editor.close = [this]
        {
            if (view != nullptr)
                content->removeChildComponent (view.get());

            view.reset();
            content.reset();
        };
        editor.pump = [] (int milliseconds) { pumpMessages (milliseconds); };
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<juce::AudioProcessorEditor> view;
    EditorInParent editor = tavoEditor();
};

// Tavo.clap under the CLAP test host.
struct ClapInParent
{
    ClapInParent()
    {
        EXPECT_NE (module->factory(), nullptr) << module->error;
        instance.emplace (*module->factory(), host);

        editor.open = [this] (unsigned long parent)
        {
            tavo::test::clap::Window window {};
            window.api = "x11";
            window.x11 = parent;
            const auto* gui = instance->gui;
            ASSERT_TRUE (gui->create (instance->plugin, "x11", false) && gui->setParent (instance->plugin, &window)
                         && gui->show (instance->plugin));
        };
        editor.close = [this] { instance->gui->destroy (instance->plugin); };
        editor.pump = [this] (int milliseconds) { host.pump (milliseconds); };
    }

    // The instance goes, then the module is closed (its JUCE shuts down with
    // its last instance) and unloaded.
    void unload()
    {
        instance.reset();
        module.reset();
    }

    std::optional<tavo::test::clap::LoadedModule> module { std::in_place, TAVO_CLAP_MODULE_PATH };
    tavo::test::clap::TestHost host;
    std::optional<tavo::test::clap::Instance> instance;
    EditorInParent editor = tavoEditor();
};

bool isMapped (const char* path)
{
    return juce::File ("/proc/self/maps").loadFileAsString().contains (juce::File (path).getFullPathName());
}

// The host here is JUCE's own hosting, whose windows lie inside the parent
// the test destroys behind its back; the errors that makes on JUCE's hosting
// connection are the host's own. That connection is told by an error made
// on purpose: the hosting JUCE embedding a window that does not exist.
const void* hostingJuceConnection (const XErrorRecorder& recorder)
{
    {
        juce::XEmbedComponent probe (noSuchWindow, false, false);
    }

    for (const auto& e : recorder.errors())
        if (e.resource == noSuchWindow)
            return e.connection;

    return nullptr;
}

// Every error that reached the host's handler apart from the hosting JUCE's.
std::vector<XErrorRecorder::Error> errorsBesides (const XErrorRecorder& recorder, const void* hosting)
{
    auto errors = recorder.errors();
    errors.erase (std::remove_if (errors.begin(), errors.end(), [&] (auto& e) { return e.connection == hosting; }), errors.end());
    return errors;
}
} // namespace

// The host destroys its window under the open editor (which has the focus
// and a tooltip pending) and tells the plug-in afterwards, a hundred times:
// JUCE's calls about its destroyed windows, from the host's close as from its
// own event callback, stay inside the module; the host's own errors still
// reach the host's handler.
TEST (Vst3XErrors, NoXErrorOfTheEditorReachesTheHostsHandlerWhenTheHostsWindowGoesFirst)
{
    juce::ScopedJuceInitialiser_GUI gui;
    X11Parent top (topSize.first, topSize.second, 30, 30);
    ASSERT_TRUE (top.isOpen()) << "no X display";
    Vst3InParent vst3;
    ASSERT_NE (vst3.plugin, nullptr);

    XErrorRecorder hostsHandler;
    const auto* const hosting = hostingJuceConnection (hostsHandler);
    ASSERT_NE (hosting, nullptr) << "no error from the hosting JUCE's probe";

    EXPECT_EQ (destroyParentsUnderEditor (top, topSize, vst3.editor, 100), 100);
    top.makeBadRequest();

    const auto errors = errorsBesides (hostsHandler, hosting);
    ASSERT_EQ (errors.size(), 1u) << describe (errors);
    EXPECT_EQ (errors[0].connection, top.connection()) << "the host's own bad request";
    EXPECT_EQ (errors[0].requestCode, 4); // DestroyWindow
}

// Tavo.vst3 and Tavo.clap in one process: two copies of the code, each with
// its own JUCE and its own X connection. Both editors lose their parents;
// then one module goes (the CLAP module is unloaded; JUCE's hosting keeps
// the VST3 module loaded until it shuts down) and the other's editor loses
// its parents again: neither module's errors reach the host's handler, the
// host's own still do, and nothing calls into the module that went.
TEST (Vst3XErrors, TavoVst3AndTavoClapInOneProcessWhicheverGoesFirst)
{
    for (const bool clapFirst : { true, false })
    {
        SCOPED_TRACE (clapFirst ? "Tavo.clap goes first" : "Tavo.vst3 goes first");
        juce::ScopedJuceInitialiser_GUI gui;
        X11Parent vst3Top (topSize.first, topSize.second, 30, 30), clapTop (topSize.first, topSize.second, 60, 60);
        ASSERT_TRUE (vst3Top.isOpen() && clapTop.isOpen()) << "no X display";
        Vst3InParent vst3;
        ClapInParent clap;
        ASSERT_TRUE (vst3.plugin != nullptr && clap.instance->initialised);

        // Each pump serves both modules.
        const auto pumpBoth = [&] (int milliseconds)
        {
            for (int done = 0; done < milliseconds; done += 10)
            {
                pumpMessages (5);
                clap.host.pump (5);
            }
        };
        vst3.editor.pump = clap.editor.pump = pumpBoth;

        XErrorRecorder hostsHandler;
        const auto* const hosting = hostingJuceConnection (hostsHandler);
        ASSERT_NE (hosting, nullptr) << "no error from the hosting JUCE's probe";

        // The first module's editor opens first, so each hooks its connection in turn.
        struct Side { X11Parent& top; EditorInParent& editor; unsigned long parent; };
        Side vst3Side { vst3Top, vst3.editor, vst3Top.addContainer (0, 0, topSize.first, topSize.second) };
        Side clapSide { clapTop, clap.editor, clapTop.addContainer (0, 0, topSize.first, topSize.second) };
        auto& first = clapFirst ? clapSide : vst3Side;
        auto& second = clapFirst ? vst3Side : clapSide;

        for (auto* side : { &first, &second })
            ASSERT_TRUE (openFocusedWithTooltipPending (side->top, side->editor, side->parent));

        for (auto* side : { &first, &second })
        {
            side->top.destroy (side->parent);
            side->top.nudge();
        }

        pumpBoth (100);

        for (auto* side : { &first, &second })
            side->editor.close();

        if (clapFirst)
        {
            clap.unload();
            EXPECT_FALSE (isMapped (TAVO_CLAP_MODULE_PATH)) << "the module is still loaded";
        }
        else
        {
            vst3.plugin.reset();
        }

        EXPECT_EQ (destroyParentsUnderEditor (second.top, topSize, second.editor, 10), 10);
        second.top.makeBadRequest();

        const auto errors = errorsBesides (hostsHandler, hosting);
        ASSERT_EQ (errors.size(), 1u) << describe (errors);
        EXPECT_EQ (errors[0].connection, second.top.connection()) << "the host's own bad request";
    }
}
