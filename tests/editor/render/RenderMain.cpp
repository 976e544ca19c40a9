// Draws a registered component to a PNG without a display, for reviewing
// the look:
//   tavo_render <name> <out.png> [scale]    (scale defaults to 1)
//   tavo_render --list
#include "RenderTargets.h"
#include "editor/kit/TavoLookAndFeel.h"

#include <cstdlib>
#include <iostream>

namespace
{
int listTargets()
{
    for (auto& t : getRenderTargets())
        std::cout << t.name << "\t" << t.description << "\n";
    return 0;
}

// FileOutputStream writes onto the end of an existing file, so the old file is deleted first;
// false if the file cannot be opened or the image cannot be encoded.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    // The program name is skipped, so args holds only the user's arguments.
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.size() == 1 && args[0] == "--list")
        return listTargets();

    if (args.size() < 2 || args.size() > 3)
    {
        std::cerr << "usage: tavo_render <name> <out.png> [scale]\n       tavo_render --list\n";
        return 2;
    }

    // getFloatValue gives 0 for text that is not a number, and the negated check also rejects NaN,
    // so bad input fails here with exit code 2 like other usage errors.
    const auto scale = args.size() == 3 ? args[2].getFloatValue() : 1.0f;
    if (! (scale > 0.0f && scale <= 8.0f))
    {
        std::cerr << "scale must be above 0 and at most 8\n";
        return 2;
    }

    const auto& targets = getRenderTargets();
    // Finds the first target whose name matches exactly.
    const auto target = std::find_if (targets.begin(), targets.end(), [&] (auto& t) { return t.name == args[0]; });
    if (target == targets.end())
    {
        std::cerr << "no component named " << args[0] << "; --list shows them\n";
        return 2;
    }

    // A settings file of the pictures' own, so the user's does not decide
    // (nor learn) what is drawn.
    const auto home = juce::File::createTempFile ("tavo-render-home");
    // createTempFile only picks an unused name; the directory must be made before it can serve as
    // HOME.
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // The temporary HOME is removed on every return path, including the early failure return
    // below.
    const juce::ScopeGuard removeHome { [&home] { home.deleteRecursively(); } };

    // Initialised after HOME is set, so anything that locates its settings through HOME finds the
    // temporary directory.
    juce::ScopedJuceInitialiser_GUI juce;
    bool written = false;
    {
        TavoLookAndFeel lookAndFeel;
        // Set before create() runs, since targets expect this look-and-feel to be the default
        // while they build and measure themselves.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        {
            auto component = target->create();
            if (component == nullptr)
            {
                std::cerr << args[0] << " cannot be drawn here (does it need an X display?)\n";
                // The default look-and-feel must not outlive the local object it points at, so it
                // is reset on this early return too.
                juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
                return 1;
            }
            component->setVisible (true);

            const auto bounds = component->getLocalBounds();
            // The image is the component's size times the scale, rounded: a 1220 x 520 view at
            // scale 2 gives 2440 x 1040 pixels, and the transform draws at that resolution.
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) bounds.getWidth() * scale),
                               juce::roundToInt ((float) bounds.getHeight() * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                component->paintEntireComponent (g, true);
            }
            // A relative output name is resolved against the working directory.
            written = writePng (image, juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
        }
        // The component is already destroyed by this point, so nothing still uses the
        // look-and-feel when the default is cleared.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    if (! written)
    {
        std::cerr << "cannot write " << args[1] << "\n";
        return 1;
    }
    return 0;
}
