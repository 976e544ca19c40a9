// Instruction counts of the editor's repaints while the spectra run, which,
// unlike times, do not depend on what else the machine is doing. Each repaint
// follows one spectrum refresh after 33 ms of music through the processor and
// paints, through the editor, what the window would: the parts of the plot
// that the refresh changed, or with "row" the whole filter row. Run it under
// callgrind, which then counts the measured refreshes and repaints alone:
//   valgrind --tool=callgrind --toggle-collect='tavoProfiledRefresh*'
//            build/bench/tavo_paint_profile [scale] [repaints] [row]
#include "TestProgramme.h"
#include "editor/Settings.h"
#include "editor/TavoAudioProcessorEditor.h"
#include "engine/TavoAudioProcessor.h"
#include "engine/juce7/DispatchNextMessage.h"

#include <cstdio>
#include <cstdlib>

struct RepaintCount
{
    long rectangles = 0, pixels = 0;
};

// The refresh and the repaint, as the window's message thread runs them.
__attribute__ ((noipa)) static void refreshAndRepaint (TavoAudioProcessorEditor& editor, juce::Image& window, bool wholeRow, RepaintCount& count)
{
    auto& row = editor.filterRow;
    juce::RectangleList<int> region;

    for (auto& r : row.refreshSpectra())
        region.add (editor.getLocalArea (&row, r));

    if (wholeRow)
        region = editor.getLocalArea (&row, row.getLocalBounds());

    count.rectangles += region.getNumRectangles();
    for (auto& r : region)
        count.pixels += (long) r.getWidth() * r.getHeight();

    juce::Graphics g (window);
    g.reduceClipRegion (region);
    editor.paintEntireComponent (g, true);
}

__attribute__ ((noipa)) void tavoProfiledRefresh (TavoAudioProcessorEditor& editor, juce::Image& window,
                                                     bool wholeRow, RepaintCount& count)
{
    refreshAndRepaint (editor, window, wholeRow, count);
}

int main (int argc, char** argv)
{
    const float scale = argc > 1 ? (float) std::atof (argv[1]) : 1.0f;
    const int repaints = argc > 2 ? std::atoi (argv[2]) : 10;
    const bool wholeRow = argc > 3 && juce::String (argv[3]) == "row";

    const auto home = juce::File::createTempFile ("tavo-profile-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        getSettings()->setValue ("uiScale", (double) scale);
        getSettings()->setValue ("optShowInSpec", true);
        getSettings()->setValue ("optShowOutSpec", true);
        getSettings()->setValue ("optShowBranding", true);

        TavoAudioProcessor processor;
        auto* editor = dynamic_cast<TavoAudioProcessorEditor*> (processor.createEditorIfNeeded());
        // As on screen: its taps take samples.
        editor->setOnScreen (true);
        tavo::test::TestProgramme music { processor, { { 55.0, 0.25 }, { 440.0, 0.1 }, { 3150.0, 0.05 } }, 0.05f };
        juce::Image window (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

        // The first refreshes fill the spectra and paint everything once.
        RepaintCount warmUp, count;
        for (int i = 0; i < 3; ++i)
        {
            music.play (1600);
            refreshAndRepaint (*editor, window, true, warmUp);
        }

        for (int i = 0; i < repaints; ++i)
        {
            music.play (1600);
            tavoProfiledRefresh (*editor, window, wholeRow, count);
        }

        std::printf ("%d repaints at scale %g: %.1f rectangles, %ld pixels each\n", repaints, (double) scale,
                     (double) count.rectangles / repaints, count.pixels / repaints);

        processor.editorBeingDeleted (editor);
        delete editor;
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }
    home.deleteRecursively();
    return 0;
}
