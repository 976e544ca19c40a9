// Mouse input through a real window and JUCE's own event dispatch (needs an X
// display): the click counting, the double-click order and the tooltip timer
// are JUCE's, and these tests show the widgets behave right inside them.
#include "EditorTestSupport.h"
#include "MessagePump.h"
#include "editor/DragAwareTooltipWindow.h"
#include "editor/kit/DoubleClickTextButton.h"
#include "editor/kit/TavoSlider.h"
#include "X11Parent.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace tavo::test;

namespace
{
class OnScreen : public WithTavoLookAndFeel
{
protected:
    OnScreen()
    {
        window.setBounds (100, 100, 400, 300);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        pumpMessages (100);
        window.toFront (true);
        pumpMessages (100);
    }

    ~OnScreen() override
    {
        juce::ModifierKeys::currentModifiers = {};
        window.removeFromDesktop();
    }

    // Sends one mouse event to the window's peer at a point of the given
    // component, with the pointer really there, as the X event loop would.
    void mouse (juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
    {
        const auto inWindow = window.getLocalPoint (&c, at);
        juce::Desktop::setMousePosition (window.localPointToGlobal (inWindow));
        juce::ModifierKeys::currentModifiers = mods;
        time += 40;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat(), mods,
                                            juce::MouseInputSource::defaultPressure, 0.0f, time);
    }

    void click (juce::Component& c, juce::Point<int> at)
    {
        mouse (c, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        mouse (c, at, {});
    }

    juce::Component window;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (OnScreen, ADoubleClickGivesTwoClicksThenOneDoubleClick)
{
    DoubleClickTextButton button ("Link");
    button.setBounds (10, 10, 60, 28);
    window.addAndMakeVisible (button);

    std::vector<char> events;
    button.onClick = [&] { events.push_back ('c'); };
    button.onDoubleClick = [&] { events.push_back ('d'); };

    mouse (button, { 30, 14 }, {});
    click (button, { 30, 14 });
    click (button, { 30, 14 });

    EXPECT_EQ (events, (std::vector<char> { 'c', 'c', 'd' }));
}

TEST_F (OnScreen, ADoubleClickOnTheSliderLandsOnTheResetValue)
{
    TavoSlider slider;
    slider.setBounds (10, 10, 200, 30);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.8, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, 0.9);
    slider.resetValue = 0.25;
    window.addAndMakeVisible (slider);

    mouse (slider, { 150, 15 }, {});
    click (slider, { 150, 15 });
    click (slider, { 150, 15 });

    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
    EXPECT_FALSE (slider.isDragging());
}

namespace
{
class WithTooltips : public OnScreen
{
protected:
    WithTooltips()
    {
        setUpKnob (knob, 94, 0.5);
        knob.setTooltip ("Mix");
        knob.setTopLeftPosition (150, 100);
        window.addAndMakeVisible (knob);
    }

    TavoSlider knob;
    DragAwareTooltipWindow tooltips { &window };
};
} // namespace

TEST_F (WithTooltips, HoveringShowsTheTooltipAfterTheDelayAndPressingShowsTheValue)
{
    const auto hovered = juce::Time::getMillisecondCounter();
    mouse (knob, { 47, 47 }, {});
    EXPECT_EQ (tooltips.getTipFor (knob), "Mix");

    // Not before the delay, which a machine slowed down may have let pass by now.
    pumpMessages (300);
    if (const auto shown = tooltips.isVisible(); juce::Time::getMillisecondCounter() - hovered < 500)
    {
        EXPECT_FALSE (shown) << "not before 700 ms";
    }

    EXPECT_TRUE (pumpUntil ([&] { return tooltips.isVisible(); }));
    EXPECT_TRUE (window.getLocalBounds().contains (tooltips.getBounds()));

    mouse (knob, { 47, 47 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (tooltips.getTipFor (knob), "0.50");

    mouse (knob, { 47, 47 }, {});
    EXPECT_EQ (tooltips.getTipFor (knob), "Mix");
}

TEST_F (WithTooltips, SwitchedOffNoTipAppears)
{
    tooltips.setMillisecondsBeforeTipAppears (DragAwareTooltipWindow::neverShowTipsMs);

    mouse (knob, { 47, 47 }, {});
    pumpMessages (1500);

    EXPECT_FALSE (tooltips.isVisible());
}

namespace
{
// The editor as a host embeds it: a child of a plain X11 window that is not
// JUCE's, which never hands the keyboard focus to JUCE.
class EmbeddedInHost : public WithTavoLookAndFeel
{
protected:
    EmbeddedInHost()
    {
        // The pointer starts outside the host's window, wherever the last
        // test left it: a focus change with the pointer inside tells JUCE it
        // is in the foreground.
        host.movePointerTo (-40, -40);
        setUpKnob (knob, 94, 0.5);
        knob.setTooltip ("Mix");
        knob.setTopLeftPosition (150, 100);
        editor.addAndMakeVisible (knob);
        editor.setBounds (0, 0, 400, 300);
        editor.addToDesktop (0, reinterpret_cast<void*> (host.id()));
        editor.setVisible (true);
        pumpMessages (200);
    }

    ~EmbeddedInHost() override { editor.removeFromDesktop(); }

    // Hovers the knob's centre with the real pointer and waits past the delay.
    void hoverKnob()
    {
        host.movePointerTo (150 + 47, 100 + 47);
        pumpMessages (100);
        host.movePointerTo (150 + 48, 100 + 47);
        pumpMessages (1500);
    }

    X11Parent host { 400, 300, 50, 50 };
    juce::Component editor;
    TavoSlider knob;
    DragAwareTooltipWindow tooltips { &editor };
};
} // namespace

TEST_F (EmbeddedInHost, HoveringShowsTheTooltipWhileTheHostHasTheFocus)
{
    ASSERT_TRUE (host.isOpen());
    host.takeFocus();
    hoverKnob();

    ASSERT_FALSE (juce::Process::isForegroundProcess()) << "no JUCE window had the focus";
    EXPECT_TRUE (pumpUntil ([&] { return tooltips.isVisible(); }));
    EXPECT_EQ (tooltips.getTipFor (knob), "Mix");
}

TEST_F (EmbeddedInHost, NoTooltipWhileAnotherApplicationHasTheFocus)
{
    ASSERT_TRUE (host.isOpen());
    X11Parent otherApplication { 200, 200, 800, 600 };
    otherApplication.takeFocus();
    hoverKnob();

    EXPECT_FALSE (tooltips.isVisible());
    EXPECT_EQ (tooltips.getTipFor (knob), "");
}

// A host that moves the editor's window from container to container and
// destroys the old ones while the tooltip check looks at the window tree:
// no X error of that check may reach the process's error handler, which in a
// host may end the process.
TEST_F (EmbeddedInHost, TheFocusCheckRaisesNoXErrorWhileTheHostDestroysItsWindows)
{
    ASSERT_TRUE (host.isOpen());
    ASSERT_FALSE (juce::Process::isForegroundProcess()) << "no JUCE window had the focus";
    const auto own = (unsigned long) editor.getPeer()->getNativeHandle();
    auto container = host.addContainer (0, 0, 400, 300);
    host.moveChild (own, container, 0);
    pumpMessages (200);

    // Each move waits for a check that began after it, so the two always
    // interleave, however the threads are scheduled.
    std::atomic<int> checks { 0 };
    std::vector<XErrorRecorder::Error> errors;
    {
        XErrorRecorder recorder;
        std::atomic<bool> moving { true };
        std::thread hostThread ([&]
        {
            for (int round = 0; round < 500; ++round)
            {
                const auto next = host.addContainer (0, 0, 400, 300);
                host.moveChild (own, next, container);
                container = next;

                for (const auto seen = checks.load(); checks.load() < seen + 2;)
                    std::this_thread::yield();
            }

            moving = false;
        });

        while (moving)
        {
            tooltips.getTipFor (knob);
            ++checks;
        }

        hostThread.join();
        pumpMessages (200);
        errors = recorder.errors();
    }

    EXPECT_GE (checks.load(), 1000);
    EXPECT_TRUE (errors.empty()) << errors.size() << " X errors, the first for request "
                                 << errors.front().requestCode << " on window " << errors.front().resource;

    // The container inside the host's window has the focus.
    EXPECT_EQ (tooltips.getTipFor (knob), "Mix");
}
