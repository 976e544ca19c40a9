// The whole editor on real processors, in real windows, with the settings
// file in the fixture's temporary HOME: the stored scale and display options,
// the host's sizes, the callbacks between the top bar, the row and the
// tooltip window, and what closing leaves behind.
#include "MessagePump.h"
#include "TopPanelFixture.h"
#include "X11Parent.h"
#include "editor/Settings.h"
#include "editor/TavoAudioProcessorEditor.h"
#include "juce7/TimerCensus.h"

#include <algorithm>
#include <cmath>
#include <thread>

using namespace tavo::test;

namespace
{
const juce::Colour editorBackground { 0xff0c1318 };

// Records every paint of the row's area: a child of the row that covers it
// all, so it is painted with whatever part of the row is repainted.
struct PaintProbe : public juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        painted = painted.getUnion (g.getClipBounds());
    }

    void reset()
    {
        paints = 0;
        painted = {};
    }

    bool paintedWhole() const { return paints > 0 && painted.contains (getLocalBounds()); }

    int paints = 0;
    juce::Rectangle<int> painted;
};

class EditorTest : public PanelTest
{
protected:
    EditorTest()
    {
        // Only the editors of these tests; and, as in a host, nothing of ours
        // is JUCE's default look-and-feel before an editor opens.
        closePanel();
        window.removeFromDesktop();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        for (auto* key : { "uiScale", "optShowInSpec", "optShowOutSpec" })
            getSettings()->removeValue (key);
        getSettings()->saveIfNeeded();
    }

    ~EditorTest() override
    {
        for (auto* p : { processor.get(), second.get() })
            if (p != nullptr)
                close (*p);
        settle();
    }

    static TavoAudioProcessorEditor& open (TavoAudioProcessor& p)
    {
        auto* editor = dynamic_cast<TavoAudioProcessorEditor*> (p.createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    // As a host closes it.
    static void close (TavoAudioProcessor& p)
    {
        if (auto* editor = p.getActiveEditor())
        {
            p.editorBeingDeleted (editor);
            delete editor;
        }
    }

    static TavoAudioProcessorEditor& putOnScreen (TavoAudioProcessorEditor& editor)
    {
        editor.setTopLeftPosition (40, 40);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        settle (100);
        // As a window the user has clicked: the focus is ours.
        editor.toFront (true);
        settle (100);
        return editor;
    }

    static double storedScale() { return getSettings()->getDoubleValue ("uiScale", -1.0); }

    // What a second reader of the file would find.
    static juce::PropertiesFile onDisk()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Tavo";
        options.filenameSuffix = "settings";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return juce::PropertiesFile (options.getDefaultFile(), options);
    }

    std::unique_ptr<TavoAudioProcessor> second;
};

std::vector<std::string> timersBesidesWindows()
{
    return runningTimersBesidesWindows();
}
} // namespace

TEST_F (EditorTest, OpensAtTheStoredScaleClampedAndWritesItBack)
{
    struct Case
    {
        const char* stored; // nullptr: no file at all
        int width, height;
        double written;
    };
    const Case cases[] {
        { nullptr, 1220, 636, 1.0 },
        { "1.3", 1586, 827, (double) (1586.0f / 1220.0f) }, // 1.2999999523162842
        { "0.75", 915, 477, 0.75 },
        { "2.0", 2440, 1272, 2.0 },
        { "3.0", 2440, 1272, 2.0 },
        { "5", 2440, 1272, 2.0 },
        { "0.1", 915, 477, 0.75 },
        { "large", 915, 477, 0.75 }, // no number: 0, clamped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "no settings file");

        if (c.stored == nullptr)
        {
            getSettings()->removeValue ("uiScale");
            getSettings()->saveIfNeeded();
            home().getChildFile (".Tavo").deleteRecursively();
        }
        else
        {
            getSettings()->setValue ("uiScale", c.stored);
        }

        auto& editor = open (*processor);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 1220, 636));
        EXPECT_EQ (editor.content.getTransform(), juce::AffineTransform::scale ((float) c.width / 1220.0f));
        EXPECT_EQ (storedScale(), c.written) << juce::String (storedScale(), 17) << " " << juce::String (c.written, 17);
        EXPECT_EQ (onDisk().getDoubleValue ("uiScale", -1.0), c.written);
        close (*processor);
    }
}

TEST_F (EditorTest, LaysThePanelsOutOnceAndKeepsTheAspectRatioWithinItsLimits)
{
    auto& editor = open (*processor);
    EXPECT_EQ (editor.topPanel.getBounds(), juce::Rectangle<int> (0, 20, 1220, 38));
    EXPECT_EQ (editor.filterRow.getBounds(), juce::Rectangle<int> (0, 58, 1220, 520));
    EXPECT_EQ (editor.topPanel.getParentComponent(), &editor.content);
    EXPECT_EQ (editor.filterRow.getParentComponent(), &editor.content);
    EXPECT_EQ (editor.tooltipWindow, nullptr) << "none until the editor is on screen";

    EXPECT_TRUE (editor.isResizable());
    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 915);
    EXPECT_EQ (limits->getMinimumHeight(), 477);
    EXPECT_EQ (limits->getMaximumWidth(), 2440);
    EXPECT_EQ (limits->getMaximumHeight(), 1272);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1220.0 / 636.0);

    // The user's resize corner goes through the same limits.
    const auto corners = std::count_if (editor.getChildren().begin(), editor.getChildren().end(), [] (auto* c)
                                        { return dynamic_cast<juce::ResizableCornerComponent*> (c) != nullptr && c->isVisible(); });
    EXPECT_EQ (corners, 1);

    // Whatever the corner or the host asks, the size stays within the limits
    // at the surface's ratio.
    for (const auto asked : { juce::Rectangle<int> (0, 0, 5000, 5000), { 0, 0, 300, 100 }, { 0, 0, 1830, 2000 },
                              { 0, 0, 1500, 600 } })
    {
        SCOPED_TRACE (asked.toString());
        editor.setBoundsConstrained (asked);
        EXPECT_GE (editor.getWidth(), 915);
        EXPECT_LE (editor.getWidth(), 2440);
        EXPECT_GE (editor.getHeight(), 477);
        EXPECT_LE (editor.getHeight(), 1272);
        EXPECT_NEAR ((double) editor.getWidth() / 1220.0 * 636.0, editor.getHeight(), 1.0);
    }

    // Resizing moves nothing inside the surface: only its transform changes.
    EXPECT_EQ (editor.filterRow.getBounds(), juce::Rectangle<int> (0, 58, 1220, 520));
}

TEST_F (EditorTest, TheScaleFollowsTheHostsWidthAlone)
{
    auto& editor = open (*processor);

    editor.setSize (1830, 954);
    EXPECT_EQ (editor.content.getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (storedScale(), 1.5);

    // Taller than the ratio: the surface at scale 1 and the background below it.
    editor.setSize (1220, 800);
    EXPECT_EQ (editor.content.getTransform(), juce::AffineTransform());
    EXPECT_EQ (storedScale(), 1.0);

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    int bandPixels = 0, otherPixels = 0;
    for (int y = 636; y < 800; ++y)
        for (int x = 0; x < 1180; x += 7) // clear of the resize corner
            (image.getPixelAt (x, y) == editorBackground ? bandPixels : otherPixels)++;
    EXPECT_EQ (otherPixels, 0);
    EXPECT_GT (bandPixels, 0);

    // A host that hides the window with no width leaves the scale alone.
    editor.setSize (0, 0);
    EXPECT_EQ (storedScale(), 1.0);
}

TEST_F (EditorTest, OpensWithTheStoredDisplayAndLogoAndTooltipsOn)
{
    struct Case { bool in, out, logo; };
    for (const auto& c : { Case { true, true, true }, Case { true, false, false }, Case { false, true, true },
                           Case { false, false, false } })
    {
        SCOPED_TRACE (juce::String (c.in ? "in " : "") + (c.out ? "out " : "") + (c.logo ? "logo" : ""));
        getSettings()->setValue ("optShowInSpec", c.in);
        getSettings()->setValue ("optShowOutSpec", c.out);
        getSettings()->setValue ("optShowBranding", c.logo);

        auto& editor = open (*processor);
        EXPECT_EQ (editor.filterRow.showInputSpectrum, c.in);
        EXPECT_EQ (editor.filterRow.showOutputSpectrum, c.out);
        EXPECT_EQ (editor.filterRow.inputAnalyser, &processor->inputAnalyser);
        EXPECT_EQ (editor.filterRow.outputAnalyser, &processor->outputAnalyser);
        EXPECT_EQ (editor.filterRow.showBranding, c.logo);
        EXPECT_TRUE (editor.topPanel.tooltipsButton.getToggleState());

        // The taps take samples, and the spectra refresh, once it is on screen.
        EXPECT_FALSE (processor->inputAnalyser.isEnabled());
        EXPECT_FALSE (processor->outputAnalyser.isEnabled());
        EXPECT_FALSE (editor.filterRow.isTimerRunning());
        putOnScreen (editor);
        EXPECT_EQ (processor->inputAnalyser.isEnabled(), c.in);
        EXPECT_EQ (processor->outputAnalyser.isEnabled(), c.out);
        EXPECT_EQ (editor.filterRow.isTimerRunning(), c.in || c.out);
        ASSERT_NE (editor.tooltipWindow, nullptr);
        EXPECT_EQ (editor.tooltipWindow->getParentComponent(), &editor);
        EXPECT_FALSE (editor.tooltipWindow->isVisible());
        EXPECT_EQ (editor.tooltipWindow->getMillisecondsBeforeTipAppears(), 700);
        close (*processor);

        // Closing switches both taps off.
        EXPECT_FALSE (processor->inputAnalyser.isEnabled());
        EXPECT_FALSE (processor->outputAnalyser.isEnabled());
    }
}

TEST_F (EditorTest, TheTooltipsToggleSwitchesTheDelayOffAndBack)
{
    auto& editor = putOnScreen (open (*processor));
    auto& toggle = editor.topPanel.tooltipsButton;

    toggle.triggerClick();
    settle();
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (editor.tooltipWindow->getMillisecondsBeforeTipAppears(), 2147483647);

    // Kept while the editor is off screen.
    editor.setVisible (false);
    settle();
    EXPECT_EQ (editor.tooltipWindow, nullptr);
    editor.setVisible (true);
    settle();
    ASSERT_NE (editor.tooltipWindow, nullptr);
    EXPECT_EQ (editor.tooltipWindow->getMillisecondsBeforeTipAppears(), 2147483647);

    toggle.triggerClick();
    settle();
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (editor.tooltipWindow->getMillisecondsBeforeTipAppears(), 700);

    // Not stored: the next opening has tips on whatever the last one had.
    toggle.triggerClick();
    settle();
    close (*processor);
    EXPECT_EQ (putOnScreen (open (*processor)).tooltipWindow->getMillisecondsBeforeTipAppears(), 700);
}

TEST_F (EditorTest, PresetLoadsRefreshedControlsAndTheLogoRepaintTheWholeRow)
{
    // No spectrum refreshes; slot 1 holds exactly the state that the editor
    // opens with, so loading it changes no parameter and only the editor's
    // callback can repaint the row.
    getSettings()->setValue ("optShowInSpec", false);
    getSettings()->setValue ("optShowOutSpec", false);
    auto& editor = putOnScreen (open (*processor));
    settle (100);
    processor->saveCurrentToSlot (1);
    processor->loadSlot (0);
    settle (300);

    PaintProbe probe;
    probe.setBounds (editor.filterRow.getLocalBounds());
    editor.filterRow.addAndMakeVisible (probe);
    // Its own first paint, however late it comes, lies behind what is measured.
    ASSERT_TRUE (pumpUntil ([&] { return probe.paintedWhole(); }));
    settle (300);

    // Whether the action has the whole row repainted within the time given:
    // on a loaded machine a repaint can come late, and is waited for where
    // one should come. What else the action asks for is drawn before the next.
    const auto repaintsWhole = [&] (const std::function<void()>& action, int milliseconds = patientMs)
    {
        probe.reset();
        action();
        pumpUntil ([&] { return probe.paintedWhole(); }, milliseconds);
        settle (200);
        return probe.paintedWhole();
    };

    EXPECT_FALSE (repaintsWhole ([] {}, 200)) << "the row repaints by itself";
    EXPECT_TRUE (repaintsWhole ([&] { editor.topPanel.nextButton.triggerClick(); }));
    EXPECT_EQ (processor->getCurrentSlot(), 1);
    EXPECT_TRUE (repaintsWhole ([&] { choose (editor.topPanel.menuButton, "Refresh controls"); }));
    // The refresh re-sends every parameter, which repaints the row on its
    // own too; the editor's part, alone:
    EXPECT_TRUE (repaintsWhole ([&] { editor.topPanel.onControlsRefreshed(); }));

    auto& logo = editor.topPanel.logoButton;
    ASSERT_TRUE (logo.getToggleState());
    EXPECT_TRUE (repaintsWhole ([&] { logo.triggerClick(); }));
    EXPECT_FALSE (editor.filterRow.showBranding);
    EXPECT_FALSE (getSettings()->getBoolValue ("optShowBranding", true));
    EXPECT_TRUE (repaintsWhole ([&] { logo.triggerClick(); }));
    EXPECT_TRUE (editor.filterRow.showBranding);
    EXPECT_FALSE (repaintsWhole ([&] { editor.topPanel.onBrandingToggled (true); }, 200)) << "unchanged: nothing to repaint";

    editor.filterRow.removeChildComponent (&probe);
}

TEST_F (EditorTest, TheDisplayModeIsStoredSavedAndAppliedHereOnly)
{
    second = std::make_unique<TavoAudioProcessor>();
    auto& other = putOnScreen (open (*second));
    auto& editor = open (*processor);

    // Chosen as the user does: a right click on the plot, then the item.
    putOnScreen (editor);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::Point<float> inPlot { 300.0f, 58.0f + 400.0f };
    const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPlot, {}, 1.0f, 0.0f, now);
    juce::ModifierKeys::currentModifiers = rightButton;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPlot, rightButton, 1.0f, 0.0f, now + 40);
    juce::ModifierKeys::currentModifiers = {};
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPlot, {}, 1.0f, 0.0f, now + 80);
    ASSERT_FALSE (openMenuItems().empty());
    pick ("display input");

    EXPECT_TRUE (getSettings()->getBoolValue ("optShowInSpec", false));
    EXPECT_FALSE (getSettings()->getBoolValue ("optShowOutSpec", true));
    EXPECT_TRUE (onDisk().getBoolValue ("optShowInSpec", false));
    EXPECT_FALSE (onDisk().getBoolValue ("optShowOutSpec", true));
    EXPECT_TRUE (editor.filterRow.showInputSpectrum);
    EXPECT_FALSE (editor.filterRow.showOutputSpectrum);
    EXPECT_TRUE (processor->inputAnalyser.isEnabled());
    EXPECT_FALSE (processor->outputAnalyser.isEnabled());

    // The other instance keeps its display until it is opened again.
    EXPECT_TRUE (other.filterRow.showOutputSpectrum);
    EXPECT_TRUE (second->outputAnalyser.isEnabled());
    close (*second);
    auto& reopened = open (*second);
    EXPECT_TRUE (reopened.filterRow.showInputSpectrum);
    EXPECT_FALSE (reopened.filterRow.showOutputSpectrum);
    EXPECT_FALSE (second->outputAnalyser.isEnabled());
}

TEST_F (EditorTest, EveryEditorMakesItsLookAndFeelTheDefaultAndClosingAnyClearsIt)
{
    second = std::make_unique<TavoAudioProcessor>();
    auto& first = open (*processor);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first.lookAndFeel);
    EXPECT_EQ (&first.getLookAndFeel(), &first.lookAndFeel);
    EXPECT_EQ (getUiFont (12.0f).getTypefaceName(), "Averia Gruesa Libre");

    auto& other = open (*second);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &other.lookAndFeel);

    close (*processor);
    EXPECT_EQ (dynamic_cast<TavoLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (getUiFont (12.0f).getTypefaceName(), "Averia Gruesa Libre");

    // The other keeps drawing with its own.
    EXPECT_EQ (&other.getLookAndFeel(), &other.lookAndFeel);
    EXPECT_EQ (&other.topPanel.getLookAndFeel(), &other.lookAndFeel);
    const auto image = other.createComponentSnapshot (other.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (5, 5), editorBackground);
}

TEST_F (EditorTest, ClosingWhileUpdatesArePostedLeavesNothingBehind)
{
    auto& bypass = *processor->apvts.getParameter ("bypass");
    auto& gain = *processor->apvts.getParameter ("outMidGA");

    for (int round = 0; round < 10; ++round)
    {
        putOnScreen (open (*processor));

        // The host's automation from its own thread: the top bar and the row
        // post their updates to the message thread, and the editor closes
        // before they arrive.
        std::thread host ([&]
        {
            for (int i = 0; i < 50; ++i)
            {
                bypass.setValueNotifyingHost ((i % 2) != 0 ? 1.0f : 0.0f);
                gain.setValueNotifyingHost ((float) i / 50.0f);
            }
        });
        host.join();

        close (*processor);
        EXPECT_FALSE (processor->inputAnalyser.isEnabled());
        EXPECT_FALSE (processor->outputAnalyser.isEnabled());
        settle (20);
    }
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}

// An editor off screen (never shown, hidden, or its host's window unmapped)
// runs no timer: the program runs just the timers it runs without an editor.
// Shown again, it shows at once what changed meanwhile.
TEST_F (EditorTest, OffScreenTheEditorRunsNoTimerAndCatchesUpWhenShownAgain)
{
    getSettings()->setValue ("optShowInSpec", true);
    settle();
    const auto without = timersBesidesWindows();
    const auto running = [&] { return timersBesidesWindows() != without; };

    auto& editor = open (*processor);
    settle();
    EXPECT_EQ (timersBesidesWindows(), without) << "not yet on screen";

    putOnScreen (editor);
    const auto shown = timersBesidesWindows();
    for (const auto* name : { "OutFilterRow", "PendingUpdates", "TopPanel", "DragAwareTooltipWindow", "juce::Desktop" })
        EXPECT_NE (std::find (shown.begin(), shown.end(), name), shown.end()) << name << " runs on screen";
    EXPECT_TRUE (processor->inputAnalyser.isEnabled());

    editor.setVisible (false);
    EXPECT_TRUE (waitUntil ([&] { return ! running(); }));
    EXPECT_FALSE (processor->inputAnalyser.isEnabled()) << "no tap takes samples for it";
    editor.setVisible (true);
    EXPECT_TRUE (waitUntil (running));
    EXPECT_EQ (timersBesidesWindows(), shown);
    close (*processor);
    settle();
    EXPECT_EQ (timersBesidesWindows(), without);

    // Embedded in a host's window, which the host unmaps and maps again.
    X11Parent host (1400, 800);
    ASSERT_TRUE (host.isOpen());
    auto& embedded = open (*processor);
    embedded.addToDesktop (0, reinterpret_cast<void*> (host.id()));
    embedded.setVisible (true);
    ASSERT_TRUE (waitUntil (running));
    ASSERT_TRUE (embedded.isShowing());

    host.unmap();
    EXPECT_TRUE (waitUntil ([&] { return ! running(); })) << "JUCE still counts it as showing: "
                                                          << embedded.isShowing();
    EXPECT_FALSE (processor->inputAnalyser.isEnabled());

    // Meanwhile the host switches the power off and replaces the state with
    // one whose B differs from A: nothing of the editor follows yet.
    auto& power = embedded.topPanel.powerButton;
    ASSERT_TRUE (power.getToggleState());
    ASSERT_TRUE (embedded.filterRow.linked);
    auto* bypass = processor->apvts.getParameter ("bypass");
    bypass->setValueNotifyingHost (1.0f);
    auto* midGainB = processor->apvts.getParameter ("outMidGB");
    midGainB->setValueNotifyingHost (midGainB->convertTo0to1 (5.0f));
    settle (100);
    EXPECT_TRUE (power.getToggleState());
    EXPECT_FALSE (running());

    host.map();
    ASSERT_TRUE (waitUntil (running));
    EXPECT_FALSE (power.getToggleState()) << "shown at once";
    EXPECT_FALSE (embedded.filterRow.linked) << "B apart from A";
    EXPECT_EQ (timersBesidesWindows(), shown);
    EXPECT_TRUE (processor->inputAnalyser.isEnabled());

    close (*processor);
}
