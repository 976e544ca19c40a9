// The editors of both Windows modules in real Win32 windows under Wine: open,
// resize within what the editor accepts, close. Written against whatever
// createEditor returns and its constrainer, seen through each format's own
// size negotiation.
#include "Win32Support.h"
#include "WindowsFixture.h"

#include <functional>

namespace tavo::test
{
namespace
{
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
        if (condition())
            return true;

        pumpWindowsMessages (10);
    }

    return condition();
}

// The deepest first-child chain below a window: where a plug-in's own window
// ends up inside the host's frame.
void* innermostChild (void* window)
{
    for (auto children = Win32Window::childrenOf (window); ! children.empty(); children = Win32Window::childrenOf (window))
        window = children.front();

    return window;
}

juce::File settingsFile()
{
    return juce::File (juce::String::fromUTF8 (environmentVariable ("APPDATA").c_str())).getChildFile ("Tavo/Tavo.settings");
}

// An editor that stores settings keeps "uiScale" in the user's file; one that
// stores none leaves no file.
void expectSettingsFileHoldsTheScaleIfWritten()
{
    const auto file = settingsFile();

    if (! file.existsAsFile())
        return;

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr) << file.getFullPathName();
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    bool found = false;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "uiScale")
            found = value->getDoubleAttribute ("val") >= 0.75 && value->getDoubleAttribute ("val") <= 2.0;

    EXPECT_TRUE (found) << file.loadFileAsString();
}

// With TAVO_WINDOWS_SNAPSHOTS set to a folder, what the editor window shows
// goes there as a PNG, for a person to look at (text and drawing under Wine).
void snapshot (void* window, const char* name)
{
    const auto folder = environmentVariable ("TAVO_WINDOWS_SNAPSHOTS");

    if (folder.empty())
        return;

    int width = 0, height = 0;
    const auto pixels = windowPixels (window, width, height);
    ASSERT_FALSE (pixels.empty()) << name;

    juce::Image image (juce::Image::RGB, width, height, false);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels[(size_t) (y * width + x)] | 0xff000000u));

    const auto file = juce::File (juce::String::fromUTF8 (folder.c_str())).getChildFile (juce::String (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
}
} // namespace

TEST_F (WindowsModules, Vst3EditorOpensResizesAndCloses)
{
    settingsFile().deleteFile();
    const auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    void* frame = editor->getPeer()->getNativeHandle();
    void* pluginWindow = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { pluginWindow = innermostChild (frame); return pluginWindow != frame && Win32Window::isVisible (pluginWindow); }));

    const auto opened = editor->getBounds().getBottomRight();
    EXPECT_GT (opened.x, 100);
    EXPECT_GT (opened.y, 20);
    EXPECT_TRUE (pumpUntil ([&] { return Win32Window::clientSize (pluginWindow) == std::make_pair (opened.x, opened.y); }));
    pumpWindowsMessages (200);
    snapshot (pluginWindow, "vst3-editor");

    // The host asks for a size; the plug-in's size check decides what it gets,
    // and asking for that again changes nothing.
    editor->setSize (opened.x * 5 / 4, opened.y * 5 / 4);
    pumpWindowsMessages (50);
    const auto granted = editor->getBounds().getBottomRight();
    EXPECT_TRUE (pumpUntil ([&] { return Win32Window::clientSize (pluginWindow) == std::make_pair (granted.x, granted.y); }))
        << "plug-in window " << Win32Window::clientSize (pluginWindow).first << "x" << Win32Window::clientSize (pluginWindow).second
        << ", editor " << granted.x << "x" << granted.y;

    editor->setSize (granted.x, granted.y);
    pumpWindowsMessages (50);
    EXPECT_EQ (editor->getBounds().getBottomRight(), granted);

    editor.reset();
    EXPECT_TRUE (pumpUntil ([&] { return ! windowExists (pluginWindow); }));
    expectSettingsFileHoldsTheScaleIfWritten();
}

TEST_F (WindowsModules, ClapEditorEmbedsInAWin32WindowResizesAndCloses)
{
    settingsFile().deleteFile();
    Win32Window parent (1600, 1200);
    ASSERT_NE (parent.handle(), nullptr);

    clap::Instance instance (factory(), host);
    const auto* gui = instance.gui;
    const auto* p = instance.plugin;
    ASSERT_NE (gui, nullptr);

    EXPECT_TRUE (gui->isApiSupported (p, "win32", false));
    EXPECT_FALSE (gui->isApiSupported (p, "win32", true));
    EXPECT_FALSE (gui->isApiSupported (p, "x11", false));

    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->getPreferredApi (p, &api, &floating));
    EXPECT_STREQ (api, "win32");
    EXPECT_FALSE (floating);

    EXPECT_FALSE (gui->create (p, "x11", false));
    ASSERT_TRUE (gui->create (p, "win32", false));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE (gui->getSize (p, &w, &h));
    EXPECT_GT (w, 100u);
    EXPECT_GT (h, 20u);

    clap::Window wrongApi {};
    wrongApi.api = "x11";
    wrongApi.x11 = 1;
    EXPECT_FALSE (gui->setParent (p, &wrongApi));

    clap::Window window {};
    window.api = "win32";
    window.win32 = parent.handle();
    ASSERT_TRUE (gui->setParent (p, &window));
    ASSERT_TRUE (gui->show (p));

    ASSERT_TRUE (pumpUntil ([&] { const auto c = parent.children(); return c.size() == 1 && Win32Window::isVisible (c[0]); }));
    const auto child = parent.children()[0];
    EXPECT_EQ (Win32Window::clientSize (child), std::make_pair ((int) w, (int) h));

    // As hosts resize: ask, then set; the answer is stable and the window follows.
    ASSERT_TRUE (gui->canResize (p));
    clap::GuiResizeHints hints {};
    ASSERT_TRUE (gui->getResizeHints (p, &hints));
    EXPECT_TRUE (hints.canResizeHorizontally && hints.canResizeVertically);

    uint32_t newW = w * 5 / 4, newH = h * 5 / 4;
    ASSERT_TRUE (gui->adjustSize (p, &newW, &newH));
    uint32_t againW = newW, againH = newH;
    ASSERT_TRUE (gui->adjustSize (p, &againW, &againH));
    EXPECT_EQ (std::make_pair (againW, againH), std::make_pair (newW, newH));

    ASSERT_TRUE (gui->setSize (p, newW, newH));
    EXPECT_TRUE (pumpUntil ([&] { return Win32Window::clientSize (child) == std::make_pair ((int) newW, (int) newH); }));
    uint32_t gotW = 0, gotH = 0;
    ASSERT_TRUE (gui->getSize (p, &gotW, &gotH));
    EXPECT_EQ (std::make_pair (gotW, gotH), std::make_pair (newW, newH));
    pumpWindowsMessages (200);
    snapshot (child, "clap-editor-resized");

    ASSERT_TRUE (gui->hide (p));
    EXPECT_TRUE (pumpUntil ([&] { return ! Win32Window::isVisible (child); }));
    ASSERT_TRUE (gui->show (p));
    EXPECT_TRUE (pumpUntil ([&] { return Win32Window::isVisible (child); }));

    gui->destroy (p);
    EXPECT_TRUE (pumpUntil ([&] { return parent.children().empty(); }));
    EXPECT_FALSE (gui->getSize (p, &gotW, &gotH));
    expectSettingsFileHoldsTheScaleIfWritten();

    // A second editor, left open when the host destroys the plug-in.
    ASSERT_TRUE (gui->create (p, "win32", false));
    ASSERT_TRUE (gui->setParent (p, &window));
    ASSERT_TRUE (gui->show (p));
    EXPECT_TRUE (pumpUntil ([&] { return parent.children().size() == 1; }));
}
} // namespace tavo::test
