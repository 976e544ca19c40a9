// The editor shell's costs: making the look-and-feel (done at every editor
// opening, Unifont alone is about 5 MB of font data) and painting each widget
// with JUCE's software renderer, as a repaint of the editor would.
#include "editor/kit/DoubleClickTextButton.h"
#include "editor/kit/TavoLookAndFeel.h"
#include "editor/kit/TavoSlider.h"
#include "editor/kit/UnifontDoubleClickTextButton.h"
#include "editor/kit/UnifontTextButton.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace
{
// Each iteration builds and destroys a look-and-feel, so the time covers both; passing the
// typeface pointer to DoNotOptimize keeps the construction from being optimised away.
void BM_ConstructLookAndFeel (benchmark::State& state)
{
    for (auto _ : state)
    {
        TavoLookAndFeel lookAndFeel;
        benchmark::DoNotOptimize (lookAndFeel.unifontTypeface.get());
    }
    state.SetLabel ("target <= 60 ms");
}
BENCHMARK (BM_ConstructLookAndFeel)->Unit (benchmark::kMillisecond);

// Paints one widget again and again into an image of its size, with a
// TavoLookAndFeel as the default as in the editor.
void paintWidget (benchmark::State& state, std::function<std::unique_ptr<juce::Component>()> make)
{
    // Declared before the widget and reset to nullptr only after the inner scope ends, so the
    // widget is destroyed while this look-and-feel is still the default and alive.
    TavoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        auto widget = make();
        widget->setVisible (true);
        // The image takes the widget's bounds, so each maker must set them before returning; it
        // starts transparent and is never cleared, so each paint draws over the last.
        juce::Image image (juce::Image::ARGB, widget->getWidth(), widget->getHeight(), true);

        for (auto _ : state)
        {
            // A fresh Graphics per iteration, as each repaint gets its own context.
            juce::Graphics g (image);
            widget->paintEntireComponent (g, true);
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// The literals below hold UTF-8 bytes, so they are read explicitly as UTF-8 rather than through a
// plain char pointer conversion.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

std::unique_ptr<juce::Component> knob()
{
    auto s = std::make_unique<TavoSlider>();
    s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s->setRange (0.0, 1.0);
    s->setValue (0.7, juce::dontSendNotification);
    s->setBounds (0, 0, 94, 94);
    return s;
}

std::unique_ptr<juce::Component> linearSlider()
{
    auto s = std::make_unique<TavoSlider>();
    s->setRange (0.0, 1.0);
    s->setValue (0.4, juce::dontSendNotification);
    s->setBounds (0, 0, 200, 20);
    return s;
}

// All buttons are 28 pixels high; only the width, text and component ID vary between captures.
template <typename Button>
std::unique_ptr<juce::Component> button (const char* text, int width, const char* componentId = "")
{
    auto b = std::make_unique<Button>();
    b->setButtonText (utf8 (text));
    b->setComponentID (componentId);
    b->setBounds (0, 0, width, 28);
    return b;
}

struct TooltipBox : public juce::Component
{
    juce::String text { utf8 ("mix \xe2\x80\x94 L/R mode: dry against EQ'd, default 100%. M/S mode: mono (left end) "
                              "to sides (right end), default 50% = neutral. Level stays flat across the travel.") };

    // Sized by the default look-and-feel's tooltip bounds for its text within a 2000 x 1000 area;
    // this works because paintWidget sets the default before calling the maker.
    TooltipBox() { setBounds (getLookAndFeel().getTooltipBounds (text, {}, { 0, 0, 2000, 1000 })); }
    void paint (juce::Graphics& g) override { getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight()); }
};
} // namespace

// Each capture registers one benchmark named after its second argument, and the maker becomes the
// std::function argument.
BENCHMARK_CAPTURE (paintWidget, rotaryKnob94, knob);
BENCHMARK_CAPTURE (paintWidget, linearSlider200, linearSlider);
BENCHMARK_CAPTURE (paintWidget, doubleClickButtonLink, [] { return button<DoubleClickTextButton> ("Link", 60); });
BENCHMARK_CAPTURE (paintWidget, unifontMenuSymbol, [] { return button<juce::TextButton> ("\xe2\x98\xb0", 28, "unifont"); });
BENCHMARK_CAPTURE (paintWidget, powerSymbolDrawn, [] { return button<UnifontTextButton> ("", 28); });
BENCHMARK_CAPTURE (paintWidget, powerGlyph, [] { return button<UnifontTextButton> ("\xe2\x8f\xbb", 28); });
BENCHMARK_CAPTURE (paintWidget, deltaTriangle, [] { return button<UnifontDoubleClickTextButton> ("\xce\x94", 28); });
BENCHMARK_CAPTURE (paintWidget, deltaPhi, [] { return button<UnifontDoubleClickTextButton> ("\xc3\x98", 28); });
BENCHMARK_CAPTURE (paintWidget, tooltipTwoLines, [] { return std::unique_ptr<juce::Component> (std::make_unique<TooltipBox>()); });
