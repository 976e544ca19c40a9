// Draws the maker's logo: light artwork on a transparent background, meant
// for the dark editor. Run through the CMake target tavo_logo (configure with
// -DTAVO_BUILD_LOGO_TOOL=ON); the result is committed, so builds never run it.
//
//   tavo_make_logo <Amarna-Regular.ttf> <KolmMusicLight740x371.png>

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
// Every drawing position below is a fixed pixel coordinate in this 740 by 371 canvas, so changing
// either size means moving the curve area, the text boxes and the bar by hand.
constexpr int width = 740;
constexpr int height = 371;

// ink draws the curve's stroke and both lines of text; gold fills under the curve and draws the
// bar.
const juce::Colour ink { 0xfff4f1e6 };
const juce::Colour gold { 0xffd4a84a };

// An equaliser's response: flat, a broad bell, a dip, and a shelf that falls away.
float responseAt (float t)
{
    // A Gaussian bump: it returns gain at t == centre and about 0.37 times gain one widthOf away,
    // since exp(-1) is about 0.37.
    const auto bell = [] (float t, float centre, float widthOf, float gain)
    {
        const auto d = (t - centre) / widthOf;
        return gain * std::exp (-d * d);
    };
    // A peak of +1 at 0.30, a dip of -0.45 at 0.62, and a logistic step of slope 40 centred at
    // 0.92 that subtracts up to 0.35. At t = 0 every term is almost zero; at t = 1 the step has
    // reached about 0.96, giving roughly -0.34.
    return bell (t, 0.30f, 0.11f, 1.0f) + bell (t, 0.62f, 0.07f, -0.45f) - 0.35f / (1.0f + std::exp (-(t - 0.92f) * 40.0f));
}

void drawCurve (juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Path curve;
    // With i running up to and including steps, the curve has 401 points and both ends of the area
    // are reached.
    constexpr int steps = 400;

    for (int i = 0; i <= steps; ++i)
    {
        const auto t = (float) i / (float) steps;
        // A response of 1 lifts the point half the area's height above its centre: in the area
        // main passes (y 18, height 150), the centre is 93, so the peak lands at y 18, the top
        // edge.
        const juce::Point<float> p { area.getX() + t * area.getWidth(),
                                     area.getCentreY() - responseAt (t) * area.getHeight() * 0.5f };
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }

    // The copy is closed down to the bottom corners for the fill, while the stroke uses the open
    // curve, so no line is drawn along the bottom.
    juce::Path filled (curve);
    filled.lineTo (area.getRight(), area.getBottom());
    filled.lineTo (area.getX(), area.getBottom());
    filled.closeSubPath();
    // Both gradient points have x = 0, so the fill varies only vertically, from 0.55 alpha at the
    // top to fully transparent at the bottom.
    g.setGradientFill (juce::ColourGradient (gold.withAlpha (0.55f), 0.0f, area.getY(),
                                             gold.withAlpha (0.0f), 0.0f, area.getBottom(), false));
    g.fillPath (filled);

    g.setColour (ink);
    g.strokePath (curve, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

int main (int argc, char* argv[])
{
    // Exit code 2 means wrong arguments; exit code 1 means a read, font or write failure.
    if (argc != 3)
    {
        std::cerr << "usage: tavo_make_logo <Amarna-Regular.ttf> <out.png>\n";
        return 2;
    }

    juce::MemoryBlock fontData;
    if (! juce::File (argv[1]).loadFileAsData (fontData))
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }

    auto face = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    // The name check rejects a readable font file that is some other face.
    if (face == nullptr || face->getName() != "Amarna")
    {
        std::cerr << "not the Amarna face: " << argv[1] << "\n";
        return 1;
    }

    // The final true clears the image, so pixels left undrawn stay transparent.
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        // The Graphics object lives only in this block, so it is gone before the image is encoded.
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        drawCurve (g, { 40.0f, 18.0f, 660.0f, 150.0f });

        g.setColour (ink);
        g.setFont (juce::Font (face).withHeight (150.0f));
        // One line with a minimum horizontal scale of 1.0, so the text is never squeezed sideways
        // to fit.
        g.drawFittedText ("Kolm Music", juce::Rectangle<int> (20, 150, 700, 150), juce::Justification::centred, 1, 1.0f);

        g.setColour (gold);
        // Starting at x 180 and 380 wide, the bar ends at 560, leaving 180 on each side, so it is
        // centred. A radius of 2.5 is half its 5-pixel height, which rounds the ends fully.
        g.fillRoundedRectangle (180.0f, 312.0f, 380.0f, 5.0f, 2.5f);
        g.setColour (ink.withAlpha (0.85f));
        g.setFont (juce::Font (face).withHeight (40.0f).withExtraKerningFactor (0.25f));
        g.drawText ("KOLM.NET", juce::Rectangle<int> (0, 322, width, 46), juce::Justification::centred, false);
    }

    const juce::File out (argv[2]);
    // juce::FileOutputStream appends to an existing file, so the old output is deleted first.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
