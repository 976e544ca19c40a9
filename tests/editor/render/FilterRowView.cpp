/*
 * Builds the filter-row pictures for the render tool: each scene gets its own processor and row,
 * sets parameters and row state through a scene callback, then plays a test programme through the
 * processor so both spectra are filled before the picture is taken. The named scenes live in one
 * static list, and each entry's create call builds a fresh view. A second view opens the row's
 * right-click menu for real in a temporary desktop window, scans the plot for handle tooltips and
 * stacks all of them in one column. That menu view needs a display; without one its factory
 * returns nothing.
 */
#include "FilterRowView.h"

#include "DesktopShots.h"
#include "MessagePump.h"
#include "RowTestSupport.h"
#include "TestProgramme.h"

namespace
{
const juce::Colour background { 0xff0c1318 };

// Parameters take normalised values, so the plain value (Hz, dB, Q) is converted first; the host
// is notified so listeners see the change as if a user had made it.
void setPlain (TavoAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Run between steps whose effects arrive by posted messages, so that the next step sees the
// updated row.
void settle() { tavo::test::pumpMessages (20); }

// Builds a single-click event at a point in row coordinates, with the row as both target and
// originator and the mouse-down point equal to the position, so the row's mouse handlers can be
// called directly.
juce::MouseEvent mouseAt (OutFilterRow& row, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0,
             &row, &row, juce::Time(), at, juce::Time(), 1, false };
}

// Toggling only when linked makes this idempotent: a row that is already unlinked is left as it
// is.
void unlink (OutFilterRow& row)
{
    if (row.linked)
        row.linkButton.triggerClick();
    settle();
}

// Bass and a bright partial over noise: the output spectrum shows the
// curve's shape against the input's.
void playProgramme (TavoAudioProcessor& processor, OutFilterRow& row)
{
    // The analysers must be attached and both spectra switched on before audio runs, or the
    // refreshes below would have nothing to show.
    row.setAnalysers (&processor.inputAnalyser, &processor.outputAnalyser);
    row.setShowInSpec (true);
    row.setShowOutSpec (true);

    tavo::test::TestProgramme programme (processor, { { 55.0, 0.25f }, { 440.0, 0.1f }, { 3150.0, 0.05f } }, 0.05f);
    // Eight rounds of one FFT frame each, with a refresh after each, so the displayed spectra
    // settle instead of showing a single frame.
    for (int refresh = 0; refresh < 8; ++refresh)
    {
        programme.play (SpectrumAnalyser::fftSize);
        row.timerCallback();
    }
}

// A in P mode with the given pass frequencies and bell Q, then B in X mode; A is set and settled
// before unlinking, and B only after, so B's values apply to B alone. Channel 0 is selected last
// so A's curve is the one drawn.
FilterRowView::Scene pMode (float hp, float lp, float midQ)
{
    return [=] (TavoAudioProcessor& p, OutFilterRow& row)
    {
        setPlain (p, "outHpA", hp);
        setPlain (p, "outHpQA", 1.4f);
        setPlain (p, "outLpA", lp);
        setPlain (p, "outLpQA", 0.8f);
        setPlain (p, "outMidFA", 1200.0f);
        setPlain (p, "outMidGA", 6.0f);
        setPlain (p, "outMidQA", midQ);
        settle();
        unlink (row);
        setPlain (p, "outEqModeXB", 1.0f);
        setPlain (p, "outBassTiltGB", -4.0f);
        setPlain (p, "outTrebTiltGB", 3.0f);
        setPlain (p, "outMidGB", -5.0f);
        setPlain (p, "outMidFB", 300.0f);
        row.selectChannel (0);
    };
}

// The default 1220 x 520 is the size that the readout scene's mouse point (1012, 512) is chosen
// against.
std::unique_ptr<juce::Component> view (FilterRowView::Scene scene, int width = 1220, int height = 520)
{
    return std::make_unique<FilterRowView> (scene, width, height);
}
} // namespace

FilterRowView::FilterRowView (const Scene& scene, int width, int height)
{
    row = tavo::test::makeRow (processor.apvts);
    // Bounds come before the scene, so anything the scene does that depends on the row's geometry,
    // such as a hover point, already sees the final size.
    row->setBounds (0, 0, width, height);
    addAndMakeVisible (*row);

    // The scene runs before the programme plays, so the audio goes through the parameters the
    // scene chose and the output spectrum reflects them.
    scene (processor, *row);
    settle();
    playProgramme (processor, *row);
    setSize (width, height);
}

void FilterRowView::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

const std::vector<FilterRowScene>& getFilterRowScenes()
{
    // Built once on first call; the create lambdas are stored rather than run, so each render
    // builds a fresh processor and row.
    static const std::vector<FilterRowScene> scenes {
        { "filterRow", "the filter row as the editor opens it (linked, L/R), both spectra live",
          [] { return view ([] (TavoAudioProcessor&, OutFilterRow&) {}); } },
        { "filterRowMidSide", "unlinked in M/S mode, channel S selected in X mode",
          [] { return view ([] (TavoAudioProcessor& p, OutFilterRow& row)
               {
                   setPlain (p, "msMode", 1.0f);
                   settle();
                   setPlain (p, "outDeltaA", 1.0f);
                   setPlain (p, "outEqModeXB", 1.0f);
                   setPlain (p, "outDeltaB", 1.0f);
                   setPlain (p, "outBassTiltFB", 120.0f);
                   setPlain (p, "outBassTiltGB", 4.0f);
                   setPlain (p, "outTrebTiltFB", 6000.0f);
                   setPlain (p, "outTrebTiltGB", -3.0f);
                   setPlain (p, "outMidGB", 5.0f);
                   setPlain (p, "mix", 0.3f);
                   row.selectChannel (1);
               }); } },
        { "filterRowHighPass200", "A in P mode: HP 200 Hz shaded, LP 8 kHz, bell +6 dB; B in X mode muted",
          [] { return view (pMode (200.0f, 8000.0f, 2.0f)); } },
        { "filterRowFullRange", "A in P mode with HP 20 Hz and LP 20 kHz: no stop bands",
          [] { return view (pMode (20.0f, 20000.0f, 2.0f)); } },
        { "filterRowWideBell", "bell of Q 0.3: the widest shaded band",
          [] { return view (pMode (40.0f, 16000.0f, 0.3f)); } },
        { "filterRowNarrowBell", "bell of Q 17.31: an 8-px band",
          [] { return view (pMode (40.0f, 16000.0f, 17.31f)); } },
        { "filterRowXModeB", "B selected in X mode over A in P mode",
          [] { return view ([] (TavoAudioProcessor& p, OutFilterRow& row)
               {
                   unlink (row);
                   setPlain (p, "outHpA", 80.0f);
                   setPlain (p, "outLpA", 12000.0f);
                   setPlain (p, "outMidGA", -4.0f);
                   setPlain (p, "outEqModeXB", 1.0f);
                   setPlain (p, "outBassTiltFB", 150.0f);
                   setPlain (p, "outBassTiltGB", 5.0f);
                   setPlain (p, "outTrebTiltFB", 5000.0f);
                   setPlain (p, "outTrebTiltGB", 4.0f);
                   setPlain (p, "outMidFB", 2500.0f);
                   setPlain (p, "outMidGB", 3.0f);
                   setPlain (p, "outMidQB", 3.0f);
                   row.selectChannel (1);
               }); } },
        { "filterRowNoBranding", "the watermark switched off",
          [] { return view ([] (TavoAudioProcessor&, OutFilterRow& row) { row.setShowBranding (false); }); } },
        { "filterRowNarrow", "a narrow plot: the watermark shrinks to 0.35 of the band",
          [] { return view (pMode (100.0f, 10000.0f, 1.0f), 640, 300); } },
        { "filterRowZeroPlot", "a row so narrow that the plot has no width: only the side panel",
          [] { return view ([] (TavoAudioProcessor&, OutFilterRow&) {}, 258, 520); } },
        { "filterRowReadout", "the hover readout near the plot's bottom-right corner",
          [] { return view ([] (TavoAudioProcessor&, OutFilterRow& row)
               {
                   // A point 8 px above the bottom and 208 px in from the right of the 1220 x 520
                   // row.
                   row.mouseMove (mouseAt (row, { 1012.0f, 512.0f }));
               }); } },
        { "filterRowExtreme", "HP 5 kHz above LP 300 Hz, both Q 10: the response falls far below -60 dB",
          [] { return view ([] (TavoAudioProcessor& p, OutFilterRow&)
               {
                   setPlain (p, "outHpA", 5000.0f);
                   setPlain (p, "outHpQA", 10.0f);
                   setPlain (p, "outLpA", 300.0f);
                   setPlain (p, "outLpQA", 10.0f);
                   setPlain (p, "outMidGA", 12.0f);
                   setPlain (p, "outMidQA", 17.31f);
               }); } },
    };
    return scenes;
}

namespace
{
// The menu as it stands on screen after a right click, and the handle
// tooltips in the tooltip window's own drawing, stacked in one column.
class MenusView : public juce::Component
{
public:
    // Order matters: the row must be in a visible, focused desktop window before any menu is
    // opened, and the two menu captures must happen before the host leaves the desktop.
    MenusView()
    {
        host.setBounds (0, 0, 1220, 520);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
        row->setBounds (host.getLocalBounds());
        host.addAndMakeVisible (*row);
        // A menu stays open only while a window of the process has the focus.
        host.toFront (true);
        settle();

        // The first menu is taken in L/R with only the input spectrum on; the second in M/S with
        // both on, so the two shots show different menu states.
        row->setAnalysers (&processor.inputAnalyser, &processor.outputAnalyser);
        row->setShowInSpec (true);
        captureMenu();
        setPlain (processor, "msMode", 1.0f);
        settle();
        row->setShowOutSpec (true);
        captureMenu();
        // The tooltip scan that follows reads tooltips as text and draws them itself, so the
        // window is no longer needed.
        host.removeFromDesktop();

        // X mode on S for the tilt tooltips, P mode on M for the pass handles.
        setPlain (processor, "outEqModeXB", 1.0f);
        setPlain (processor, "outBassTiltGB", 3.0f);
        setPlain (processor, "outTrebTiltGB", -1.5f);
        setPlain (processor, "outHpA", 120.0f);
        settle();

        // Samples every 2 px across and 4 px down the plot on both channels; addTooltip drops
        // repeats, so only one picture per kind of handle remains.
        const auto plot = row->getPlotBounds();
        for (int channel : { 0, 1 })
        {
            row->selectChannel (channel);
            for (int x = plot.getX(); x < plot.getRight(); x += 2)
                for (int y = plot.getY(); y < plot.getBottom(); y += 4)
                    addTooltip (row->getTooltipAt ({ x, y }));
        }

        // Stacks the shots from the top at x = 10 with 10 px gaps: two shots 30 and 40 px high
        // land at y = 10 and y = 50, and the height becomes 100.
        int y = 10, widest = 0;
        for (auto& shot : shots)
        {
            shot.area = shot.area.withPosition (10, y);
            y += shot.area.getHeight() + 10;
            widest = juce::jmax (widest, shot.area.getWidth());
        }
        setSize (widest + 20, y);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
        for (auto& shot : shots)
            g.drawImage (shot.image, shot.area.toFloat());
    }

private:
    // captureNewWindows receives the right click at (500, 300) and adds to shots whatever windows
    // appear while it runs.
    void captureMenu()
    {
        captureNewWindows (shots, [this]
        {
            row->mouseDown (mouseAt (*row, { 500.0f, 300.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        });
    }

    void addTooltip (const juce::String& text)
    {
        // Tooltips are keyed by their text before the first colon (the whole text when there is
        // none), so two tooltips that differ only after the colon count once.
        if (text.isEmpty() || seen.contains (text.upToFirstOccurrenceOf (":", false, false)))
            return;

        seen.add (text.upToFirstOccurrenceOf (":", false, false));
        auto& lnf = juce::LookAndFeel::getDefaultLookAndFeel();
        // The tooltip's own size from the look-and-feel, moved to the origin so it can be drawn
        // into a fresh image.
        const auto area = lnf.getTooltipBounds (text, {}, { 0, 0, 1220, 520 }).withZeroOrigin();
        // Drawn at twice the size and scaled back into area when painted, so the picture keeps
        // detail when the tool renders at scale 2.
        juce::Image image (juce::Image::ARGB, area.getWidth() * 2, area.getHeight() * 2, true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            lnf.drawTooltip (g, text, area.getWidth(), area.getHeight());
        }
        shots.push_back ({ image, area });
    }

    TavoAudioProcessor processor;
    juce::Component host;
    std::unique_ptr<OutFilterRow> row = tavo::test::makeRow (processor.apvts);
    std::vector<DesktopShot> shots;
    juce::StringArray seen;
};
} // namespace

std::unique_ptr<juce::Component> makeFilterRowMenusView()
{
    // The menu needs a real desktop window; returning nothing lets the tool report that this
    // target cannot be drawn here.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    return std::make_unique<MenusView>();
}
