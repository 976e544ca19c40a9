#include "EditorView.h"

#include "MessagePump.h"
#include "editor/Settings.h"
#include "editor/TavoAudioProcessorEditor.h"
#include "engine/TavoAudioProcessor.h"

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setPlain (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
{
    auto* p = apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Something like a mix: a bass line and a few partials over noise that falls
// towards the highs, different in the two channels.
void fillBlock (juce::AudioBuffer<float>& buffer, juce::Random& random, double& phase, float (&lowPass)[2])
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        phase += 1.0 / sampleRate;
        const auto tones = 0.30 * std::sin (juce::MathConstants<double>::twoPi * 55.0 * phase)
                         + 0.12 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * phase)
                         + 0.05 * std::sin (juce::MathConstants<double>::twoPi * 1320.0 * phase)
                         + 0.02 * std::sin (juce::MathConstants<double>::twoPi * 5280.0 * phase);

        for (int ch = 0; ch < 2; ++ch)
        {
            lowPass[ch] += 0.08f * ((random.nextFloat() - 0.5f) - lowPass[ch]);
            const auto noise = 0.6f * lowPass[ch] + 0.02f * (random.nextFloat() - 0.5f);
            buffer.setSample (ch, i, 0.3f * ((float) tones * (ch == 0 ? 1.0f : 0.8f) + noise));
        }
    }
}

class EditorView : public juce::Component
{
public:
    explicit EditorView (float windowScale)
    {
        // The render command's own settings file (see RenderMain.cpp).
        getSettings()->setValue ("uiScale", (double) windowScale);

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        auto& apvts = processor.apvts;
        setPlain (apvts, "outHpA", 40.0f);
        setPlain (apvts, "outMidFA", 2400.0f);
        setPlain (apvts, "outMidGA", 4.5f);
        setPlain (apvts, "outMidQA", 1.4f);
        setPlain (apvts, "outLpA", 16000.0f);

        // In a host nothing of ours is JUCE's default look-and-feel before the
        // editor makes its own the default.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        editor.reset (dynamic_cast<TavoAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        if (editor == nullptr)
            return;

        // Audio through the processor while the taps are on, then the row's
        // refreshes, as in the first second of playback.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        double phase = 0.0;
        float lowPass[2] {};

        for (int refresh = 0; refresh < 24; ++refresh)
        {
            for (int b = 0; b < 4; ++b)
            {
                fillBlock (buffer, random, phase, lowPass);
                processor.processBlock (buffer, midi);
            }
            editor->filterRow.timerCallback();
        }

        tavo::test::pumpMessages (50);
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~EditorView() override
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    bool isUsable() const { return editor != nullptr; }

private:
    TavoAudioProcessor processor;
    std::unique_ptr<TavoAudioProcessorEditor> editor;
};
} // namespace

std::unique_ptr<juce::Component> makeEditorView (float windowScale)
{
    auto view = std::make_unique<EditorView> (windowScale);
    if (! view->isUsable())
        return {};
    return view;
}
