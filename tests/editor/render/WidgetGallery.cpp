/*
 * Builds a static gallery of the look-and-feel's widgets for the render tool: rotary and linear
 * sliders at several sizes and values, the various button kinds in their on and off states,
 * tooltip boxes drawn as the tooltip window would draw them, and font samples with the embedded
 * logo and vector image. The constructor adds the children row by row through one helper that owns
 * them, and paint draws the background, captions, font lines and images around them.
 */
#include "WidgetGallery.h"

#include "BinaryData.h"
#include "editor/kit/TavoLookAndFeel.h"

namespace
{
const juce::Colour background { 0xff0c1318 };
const juce::Colour caption { 0xffc8d8d0 };

// A tooltip box as the tooltip window would show it for the text.
class TooltipSample : public juce::Component
{
public:
    // The size comes from the look-and-feel's tooltip bounds inside a 2000 x 2000 area, large
    // enough that the text's own layout is not constrained by it.
    explicit TooltipSample (juce::String t) : text (std::move (t))
    {
        setSize (getLookAndFeel().getTooltipBounds (text, {}, { 0, 0, 2000, 2000 }).getWidth(),
                 getLookAndFeel().getTooltipBounds (text, {}, { 0, 0, 2000, 2000 }).getHeight());
    }

    void paint (juce::Graphics& g) override { getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight()); }

private:
    juce::String text;
};

// Reads the literal's bytes as UTF-8, so non-ASCII button and tooltip text comes out as the
// intended characters rather than as separate bytes.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

// Sets the four TextButton colour IDs on any button type, for the off and on fill and the off and
// on text.
template <typename Button>
void colour (Button& b, juce::uint32 off, juce::uint32 on, juce::uint32 textOff, juce::uint32 textOn)
{
    b.setColour (juce::TextButton::buttonColourId, juce::Colour (off));
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (on));
    b.setColour (juce::TextButton::textColourOffId, juce::Colour (textOff));
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (textOn));
}
} // namespace

WidgetGallery::WidgetGallery()
{
    setSize (980, 720);
    addKnobs();
    addButtons();
    addTooltips();

    logo = juce::ImageCache::getFromMemory (BinaryData::KolmMusicLight740x371_png, BinaryData::KolmMusicLight740x371_pngSize);
    yinYang = juce::Drawable::createFromImageData (BinaryData::yinyang_svg, BinaryData::yinyang_svgSize);
}

template <typename C>
C& WidgetGallery::add (std::unique_ptr<C> c, juce::Rectangle<int> bounds)
{
    // The reference is taken before the pointer is moved into widgets, since c is empty after the
    // move; widgets keeps the component alive for the gallery's life.
    auto& ref = *c;
    c->setBounds (bounds);
    addAndMakeVisible (*c);
    widgets.push_back (std::move (c));
    return ref;
}

void WidgetGallery::addKnobs()
{
    struct Knob { int size; double value; };
    const Knob knobs[] { { 94, 0.0 }, { 94, 0.5 }, { 94, 1.0 }, { 60, 0.3 }, { 30, 0.7 } };

    auto x = 20;
    for (auto k : knobs)
    {
        // Knobs are centred vertically in the 94 px row: a 60 px knob sits at y = 57, a 30 px one
        // at y = 72. x advances by size plus 20, ending at 492 after all five.
        auto& s = add (std::make_unique<TavoSlider>(), { x, 40 + (94 - k.size) / 2, k.size, k.size });
        s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.setRange (0.0, 1.0);
        s.setValue (k.value, juce::dontSendNotification);
        s.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff2c4450));
        s.setColour (juce::Slider::trackColourId, juce::Colour (0xff4a8a8a));
        s.setColour (juce::Slider::thumbColourId, juce::Colour (0xffe4ecf8));
        x += k.size + 20;
    }

    // The linear slider starts 10 px after the last knob's spacing, at x = 502, and its y = 77
    // puts its middle level with the knob row's middle at 87.
    auto& linear = add (std::make_unique<TavoSlider>(), { x + 10, 77, 200, 20 });
    linear.setRange (0.0, 1.0);
    linear.setValue (0.35, juce::dontSendNotification);
    linear.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff2c4450));
    linear.setColour (juce::Slider::trackColourId, juce::Colour (0xff4a8a8a));
    linear.setColour (juce::Slider::thumbColourId, juce::Colour (0xffe4ecf8));
}

void WidgetGallery::addButtons()
{
    auto x = 20;
    const auto y = 180;
    // Returns the current x and moves x past the button plus a 10 px gap, so each loop lays its
    // buttons out in one row after the previous ones.
    const auto next = [&x] (int w) { const auto at = x; x += w + 10; return at; };

    for (auto [text, on, colourOn] : { std::tuple { "A", true, 0xffa0d8d0u }, std::tuple { "B", false, 0xffe8d090u } })
    {
        auto& tab = add (std::make_unique<DoubleClickTextButton> (text), { next (40), y, 40, 28 });
        colour (tab, 0xff283840, colourOn, 0xffd4a84a, 0xff283840);
        tab.setToggleState (on, juce::dontSendNotification);
    }

    for (auto on : { true, false })
    {
        auto& link = add (std::make_unique<DoubleClickTextButton> ("Link"), { next (60), y, 60, 28 });
        colour (link, 0xff283840, 0xff50a8a0, 0xffd4a84a, 0xff283840);
        link.setToggleState (on, juce::dontSendNotification);
    }

    // Each text appears on and off, and the last button has empty text, to show the face with no
    // label.
    for (auto [text, on] : { std::pair { "\xce\x94", true }, std::pair { "\xce\x94", false },
                             std::pair { "\xc3\x98", true }, std::pair { "\xc3\x98", false }, std::pair { "", false } })
    {
        auto& delta = add (std::make_unique<UnifontDoubleClickTextButton>(), { next (28), y, 28, 28 });
        colour (delta, 0xff3e3418, 0xffd4a84a, 0xffd4a84a, 0xff0c1318);
        delta.setComponentID ("unifont");
        delta.setButtonText (utf8 (text));
        delta.setToggleState (on, juce::dontSendNotification);
    }

    for (auto [text, on] : { std::pair { "", true }, std::pair { "", false }, std::pair { "\xe2\x8f\xbb", true } })
    {
        auto& power = add (std::make_unique<UnifontTextButton>(), { next (28), y, 28, 28 });
        colour (power, 0xff1c2a32, 0xff3e3418, 0xff586870, 0xffd4a84a);
        power.setButtonText (utf8 (text));
        power.setToggleState (on, juce::dontSendNotification);
    }

    for (auto text : { "\xe2\x98\xb0", "\xe2\x86\xa9", "\xe2\x86\xaa" })
    {
        // The text is given both to the constructor and to setButtonText.
        auto& symbol = add (std::make_unique<juce::TextButton> (utf8 (text)), { next (28), y, 28, 28 });
        symbol.setButtonText (utf8 (text));
        symbol.setComponentID ("unifont");
        colour (symbol, 0xff1c2a32, 0xff3e3418, 0xffc8d8d0, 0xffd4a84a);
    }

    for (auto on : { true, false })
    {
        auto& mode = add (std::make_unique<juce::TextButton> ("P"), { next (28), y, 28, 28 });
        colour (mode, 0xff3e3418, 0xffd4a84a, 0xffd4a84a, 0xff0c1318);
        mode.setToggleState (on, juce::dontSendNotification);
    }
}

void WidgetGallery::addTooltips()
{
    const juce::String tips[] {
        "Mix",
        "on: link channels. off: restore previous. double click reset just these to their default",
        utf8 ("mix \xe2\x80\x94 L/R mode: dry against EQ'd, default 100%. M/S mode: mono (left end) to sides "
              "(right end), default 50% = neutral. Level stays flat across the travel."),
    };

    // Each sample keeps the height its look-and-feel computed, with 12 px between samples.
    auto y = 250;
    for (auto& tip : tips)
    {
        auto sample = std::make_unique<TooltipSample> (tip);
        // The bounds are read before the sample is moved into add.
        const auto bounds = sample->getBounds().withPosition (20, y);
        add (std::move (sample), bounds);
        y += bounds.getHeight() + 12;
    }
}

void WidgetGallery::paint (juce::Graphics& g)
{
    g.fillAll (background);

    g.setColour (caption);
    g.setFont (getUiFont (17.4f));
    g.drawText ("Knobs 94 at 0, 0.5, 1; 60; 30; linear", 20, 8, 600, 24, juce::Justification::centredLeft);
    g.drawText ("Buttons: tabs, link, delta, power, unifont symbols, mode", 20, 148, 700, 24, juce::Justification::centredLeft);
    g.drawText ("Tooltips", 20, 224, 300, 24, juce::Justification::centredLeft);

    // Each font line gets a box its font's height plus 4 px, and the next line starts 10 px below
    // that height.
    auto y = 470.0f;
    const auto sample = [&] (const juce::Font& font, const juce::String& text)
    {
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (20.0f, y, 520.0f, font.getHeight() + 4.0f), juce::Justification::centredLeft);
        y += font.getHeight() + 10.0f;
    };
    sample (getUiFont (17.4f), "Averia Gruesa Libre 17.4: 1.2 kHz  -3.5 dB  Q 0.71");
    sample (getUiFont (12.0f), "Averia Gruesa Libre 12: mono  sides  dry  EQ'd");
    sample (juce::Font ("Barlow Condensed", 22.0f, juce::Font::plain), "Barlow Condensed 22 by family name");
    sample (getBrandingFont (40.0f), "Kolm Music Tavo");
    sample (getUnifontFont (21.0f), utf8 ("Unifont 21: \xe2\x98\xb0 \xe2\x86\xa9 \xe2\x86\xaa \xe2\x8f\xbb \xce\x94 \xc3\x98"));

    // Both images are drawn only when loading succeeded: an invalid image or a null drawable is
    // skipped rather than drawn.
    if (logo.isValid())
        g.drawImage (logo, juce::Rectangle<float> (560.0f, 450.0f, 370.0f, 185.5f), juce::RectanglePlacement::centred);

    if (yinYang != nullptr)
        yinYang->drawWithin (g, { 860.0f, 40.0f, 94.0f, 94.0f }, juce::RectanglePlacement::centred, 1.0f);
}
