/*
 * Shared support for the editor tests. A global gtest environment holds JUCE's GUI initialiser for
 * the whole run, so any test can make components and fonts. A fixture installs its own
 * look-and-feel as JUCE's default for the length of one test. Free functions build a mouse event
 * aimed at one component, set a slider up as a knob, collect the items of the pop-up menus on
 * screen through their accessibility handlers, and record what a component paints.
 */
#include "EditorTestSupport.h"

namespace tavo::test
{
namespace
{
// JUCE's GUI state for the whole program: tests make components and fonts.
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    // Made in SetUp rather than during static initialisation, so JUCE starts when gtest sets the
    // environments up, before the first test.
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    // Reset in TearDown, after the last test has run and its components are gone.
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// Registered during static initialisation. gtest owns the environment from here on, and the
// pointer is kept only so that the call is made.
const auto* const juceGui = ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment);
} // namespace

WithTavoLookAndFeel::WithTavoLookAndFeel()
{
    // Points JUCE's default at the fixture's member, so any component the test makes without a
    // look-and-feel of its own draws with it.
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
}

WithTavoLookAndFeel::~WithTavoLookAndFeel()
{
    // Cleared in the destructor body, before the member lnf is destroyed, so JUCE is not left
    // holding a pointer to it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::MouseEvent mouseEventFor (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both the event and the originator, the press happens at the same place and
    // time as the event, and the final false marks the mouse as not dragged since the press.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, position, now, numberOfClicks, false);
}

void setUpKnob (TavoSlider& slider, int size, double value)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRange (0.0, 1.0);
    slider.setValue (value, juce::dontSendNotification);
    slider.setBounds (0, 0, size, size);
}

std::vector<juce::AccessibilityHandler*> menuItemHandlers()
{
    std::vector<juce::AccessibilityHandler*> items;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* menu = desktop.getComponent (i);
        // Hidden components, top-level windows and the tests' own window are skipped. Whatever is
        // left on the desktop is searched as a menu.
        if (menu == nullptr || ! menu->isShowing() || dynamic_cast<juce::TopLevelWindow*> (menu) != nullptr
            || menu->getName() == "tavo-test-window")
            continue;

        // Only the direct children of each menu window are checked, taking menu items plus ignored
        // items that still have a title.
        for (auto* child : menu->getChildren())
            if (auto* handler = child->getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::menuItem
                    || (handler->getRole() == juce::AccessibilityRole::ignored && handler->getTitle().isNotEmpty()))
                    items.push_back (handler);
    }
    return items;
}

RecordingContext recordPaint (juce::Component& c)
{
    RecordingContext recording;
    {
        juce::Graphics g (recording);
        c.paintEntireComponent (g, true);
    }
    return recording;
}
} // namespace tavo::test
