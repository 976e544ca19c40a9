/*
 * Checks which text DragAwareTooltipWindow::getTipFor offers. With any mouse button held it gives
 * the drag text of a component that reports a drag and nothing for others. Without buttons it
 * answers as juce::TooltipWindow does, and with the delay set to neverShowTipsMs it gives nothing.
 * HeldButtons sets JUCE's global current modifiers for one scope and restores them; the fixture
 * parents a Provider whose drag state each test sets by hand.
 */
#include "EditorTestSupport.h"
#include "editor/DragAwareTooltipWindow.h"
#include "editor/kit/DragTooltipProvider.h"
#include "editor/kit/TavoSlider.h"

using namespace tavo::test;

namespace
{
// A component that reports drags the way the filter row does, on its own rule.
struct Provider : public juce::Component,
                  public juce::SettableTooltipClient,
                  public DragTooltipProvider
{
    // Set by each test; isDragging reports it unchanged.
    bool dragging = false;
    bool isDragging() override { return dragging; }
    juce::String getDragTooltip() override { return "1.2 kHz"; }
};

// The destructor restores the old modifiers, so a failing test leaves no buttons held for the next
// one.
struct HeldButtons
{
    explicit HeldButtons (juce::ModifierKeys mods) : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = mods;
    }
    ~HeldButtons() { juce::ModifierKeys::currentModifiers = saved; }

    juce::ModifierKeys saved;
};

const int everyButton[] {
    juce::ModifierKeys::leftButtonModifier,
    juce::ModifierKeys::rightButtonModifier,
    juce::ModifierKeys::middleButtonModifier, // JUCE 7 knows no back and forward buttons
};

// window is declared after parent, so it is built after it and destroyed before it.
class TooltipWindow : public WithTavoLookAndFeel
{
protected:
    TooltipWindow()
    {
        parent.setBounds (0, 0, 400, 300);
        provider.setTooltip ("Plot: drag a handle");
        parent.addAndMakeVisible (provider);
    }

    juce::Component parent;
    Provider provider;
    DragAwareTooltipWindow window { &parent };
};
} // namespace

TEST_F (TooltipWindow, IsAnInvisibleChildOfItsParent)
{
    EXPECT_EQ (window.getParentComponent(), &parent);
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getName(), "tooltip");
}

TEST_F (TooltipWindow, WithAnyButtonHeldShowsTheDragTextOfADraggingProvider)
{
    provider.dragging = true;

    for (auto button : everyButton)
    {
        // The extra parentheses keep this a variable, not a function declaration.
        HeldButtons held ((juce::ModifierKeys (button)));
        EXPECT_EQ (window.getTipFor (provider), "1.2 kHz") << button;
    }
}

TEST_F (TooltipWindow, WithAButtonHeldShowsNothingForAnythingElse)
{
    juce::TextButton button;
    button.setTooltip ("Undo, CTRL-Z");
    provider.dragging = false;

    HeldButtons held ((juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));

    // While a button is held, a provider that is not dragging gets no hover text either.
    EXPECT_EQ (window.getTipFor (provider), juce::String());
    EXPECT_EQ (window.getTipFor (button), juce::String());
}

TEST_F (TooltipWindow, WithoutButtonsTheDragTextIsNotShown)
{
    provider.dragging = true;
    HeldButtons held ((juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));

    // Whatever the base answers for hovering (nothing here: no window has the focus).
    EXPECT_EQ (window.getTipFor (provider), window.juce::TooltipWindow::getTipFor (provider));
    // So hovering never yields the drag text.
    EXPECT_NE (window.getTipFor (provider), "1.2 kHz");
}

TEST_F (TooltipWindow, APressedSliderShowsItsValue)
{
    TavoSlider slider;
    setUpKnob (slider, 94, 0.5);
    parent.addAndMakeVisible (slider);

    HeldButtons held ((juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    // A held button alone does not make the slider a drag; the press below does.
    EXPECT_EQ (window.getTipFor (slider), juce::String());

    slider.mouseDown (mouseEventFor (slider, { 47.0f, 47.0f }, juce::ModifierKeys::currentModifiers));
    // Once pressed, the tip is the slider's value text.
    EXPECT_EQ (window.getTipFor (slider), "0.50");

    slider.mouseUp (mouseEventFor (slider, { 47.0f, 47.0f }, {}));
    EXPECT_EQ (window.getTipFor (slider), juce::String());
}

TEST_F (TooltipWindow, SwitchedOffItOffersNoTipAtAll)
{
    provider.dragging = true;
    window.setMillisecondsBeforeTipAppears (DragAwareTooltipWindow::neverShowTipsMs);

    {
        HeldButtons held ((juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        EXPECT_EQ (window.getTipFor (provider), juce::String());
    }

    // An ordinary delay brings the drag text back.
    window.setMillisecondsBeforeTipAppears (700);
    HeldButtons held ((juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (window.getTipFor (provider), "1.2 kHz");
}
