// What the whole editor costs on the message thread: opening it (construction
// and the first full paint at scale 1), the first time in this process and
// warm, and the thread's CPU share while the editor is on screen with both
// spectra shown and audio running through the processor in real time (48 kHz,
// 512-frame blocks), at window scale 1 and 2; and the same share with the
// editor hidden after it was shown, against no editor at all.
//
// A program of its own, so that its first opening is the first in a fresh
// process. The CPU benchmarks need an X display that holds a 2440 x 1272
// window, e.g.
//   Xvfb :7 -screen 0 2560x1440x24 &  DISPLAY=:7 build/bench/tavo_editor_bench
// They take 10 s each.
#include "editor/Settings.h"
#include "editor/TavoAudioProcessorEditor.h"
#include "engine/TavoAudioProcessor.h"
#include "engine/juce7/DispatchNextMessage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

// The benchmarks' own settings file: scale, spectra and logo as they ask.
void useSettings (float scale)
{
    getSettings()->setValue ("uiScale", (double) scale);
    getSettings()->setValue ("optShowInSpec", true);
    getSettings()->setValue ("optShowOutSpec", true);
    getSettings()->setValue ("optShowBranding", true);
    getSettings()->saveIfNeeded();
}

TavoAudioProcessorEditor* openEditor (TavoAudioProcessor& processor)
{
    return dynamic_cast<TavoAudioProcessorEditor*> (processor.createEditorIfNeeded());
}

void closeEditor (TavoAudioProcessor& processor, TavoAudioProcessorEditor* editor)
{
    processor.editorBeingDeleted (editor);
    delete editor;
    drainMessages();
}

void openAndPaint (TavoAudioProcessor& processor, juce::Image& canvas, benchmark::State* state)
{
    auto* editor = openEditor (processor);
    {
        juce::Graphics g (canvas);
        editor->paintEntireComponent (g, true);
    }

    if (state != nullptr)
        state->PauseTiming();
    closeEditor (processor, editor);
    if (state != nullptr)
        state->ResumeTiming();
}

// Registered first: nothing of the editor has run in this process before.
void BM_OpenEditorFirstInProcess (benchmark::State& state)
{
    useSettings (1.0f);
    TavoAudioProcessor processor;
    juce::Image canvas (juce::Image::ARGB, 1220, 636, true);

    for (auto _ : state)
        openAndPaint (processor, canvas, &state);

    state.SetLabel ("construct + first full paint at scale 1; reported, no target");
}
BENCHMARK (BM_OpenEditorFirstInProcess)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_OpenEditorWarm (benchmark::State& state)
{
    useSettings (1.0f);
    TavoAudioProcessor processor;
    juce::Image canvas (juce::Image::ARGB, 1220, 636, true);
    openAndPaint (processor, canvas, nullptr);

    for (auto _ : state)
        openAndPaint (processor, canvas, &state);

    state.SetLabel ("construct + first full paint at scale 1; target <= 100 ms");
}
BENCHMARK (BM_OpenEditorWarm)->Unit (benchmark::kMillisecond);

//==============================================================================
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// Music-like stereo input: a bass line and partials over noise that falls
// towards the highs; the spectra move all the time, as with real material.
class Player
{
public:
    explicit Player (TavoAudioProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~Player()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (3);
        double phase = 0.0;
        float lowPass[2] {};
        auto due = std::chrono::steady_clock::now();
        const auto period = std::chrono::microseconds ((int) std::round (1.0e6 * blockSize / sampleRate));

        while (! stop)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                phase += 1.0 / sampleRate;
                const auto wobble = 1.0 + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 0.5 * phase);
                const auto tones = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 55.0 * wobble * phase)
                                 + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * phase)
                                 + 0.03 * std::sin (juce::MathConstants<double>::twoPi * 3520.0 * phase);
                for (int ch = 0; ch < 2; ++ch)
                {
                    lowPass[ch] += 0.08f * ((random.nextFloat() - 0.5f) - lowPass[ch]);
                    buffer.setSample (ch, i, (float) tones + 0.6f * lowPass[ch]);
                }
            }

            processor.processBlock (buffer, midi);
            due += period;
            std::this_thread::sleep_until (due);
        }
    }

    TavoAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// One spectrum refresh as the window gets it: the whole row repainted through
// the editor (its background, the scaled surface, the row and its controls),
// with the spectra filled by a moment of playback.
void BM_RepaintRowThroughEditor (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    useSettings (scale);
    TavoAudioProcessor processor;
    auto* editor = openEditor (processor);
    // As on screen: its taps take samples.
    editor->setOnScreen (true);
    {
        Player player (processor);
        const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;
        while (juce::Time::getMillisecondCounterHiRes() < until)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }
    editor->filterRow.timerCallback();

    // ARGB, as JUCE's X11 windows render wherever shared memory images work.
    juce::Image canvas (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    const auto rowArea = editor->getLocalArea (&editor->filterRow, editor->filterRow.getLocalBounds());

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.reduceClipRegion (rowArea);
        editor->paintEntireComponent (g, true);
    }

    closeEditor (processor, editor);
    state.SetLabel ("30 of these a second while the spectra run");
}
BENCHMARK (BM_RepaintRowThroughEditor)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The message thread's CPU share over 10 s of audio in real time, once the
// window has settled: with the editor on screen, with it hidden after it was
// shown, or with no editor at all.
enum class EditorState { onScreen, hidden, none };

double messageThreadCpuShare (benchmark::State& state, float scale, EditorState editorState)
{
    useSettings (scale);
    TavoAudioProcessor processor;
    TavoAudioProcessorEditor* editor = nullptr;

    if (editorState != EditorState::none)
    {
        editor = openEditor (processor);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    double cpuShare = 0.0;
    {
        Player player (processor);

        // Settle: the window is mapped and the spectra have filled.
        const auto settleUntil = juce::Time::getMillisecondCounterHiRes() + 1000.0;
        while (juce::Time::getMillisecondCounterHiRes() < settleUntil)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        if (editorState == EditorState::hidden)
            editor->setVisible (false);

        for (auto _ : state)
        {
            const auto cpuStart = threadCpuSeconds();
            const auto wallStart = juce::Time::getMillisecondCounterHiRes();
            const auto end = wallStart + 10000.0;

            // The message loop as a host runs it: it sleeps until a message,
            // a timer or an X event is due.
            while (juce::Time::getMillisecondCounterHiRes() < end)
                juce::dispatchNextMessageOnSystemQueue (false);

            cpuShare = (threadCpuSeconds() - cpuStart) / ((juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0);
        }
    }

    if (editor != nullptr)
    {
        editor->removeFromDesktop();
        closeEditor (processor, editor);
    }

    return cpuShare;
}

bool hasDisplay (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") != nullptr)
        return true;

    state.SkipWithError ("needs an X display");
    return false;
}

void BM_MessageThreadCpuWithEditorOpen (benchmark::State& state)
{
    const auto scale = (float) state.range (0);

    if (! hasDisplay (state))
        return;

    state.counters["cpuPercentOfOneCore"] = 100.0 * messageThreadCpuShare (state, scale, EditorState::onScreen);
    state.SetLabel (scale == 1.0f ? "scale 1, both spectra, 10 s; target <= 15 %"
                                  : "scale 2, both spectra, 10 s; target <= 40 %");
}
BENCHMARK (BM_MessageThreadCpuWithEditorOpen)->Arg (1)->Arg (2)->Iterations (1)->Unit (benchmark::kSecond);

// A host that hides the editor's window rather than closing it: the editor
// should cost what no editor costs.
void BM_MessageThreadCpuWithEditorHiddenAndWithout (benchmark::State& state)
{
    const auto hidden = state.range (0) != 0;

    if (! hasDisplay (state))
        return;

    state.counters["cpuPercentOfOneCore"] = 100.0 * messageThreadCpuShare (state, 1.0f, hidden ? EditorState::hidden : EditorState::none);
    state.SetLabel (hidden ? "editor shown, then hidden, 10 s" : "no editor, 10 s");
}
BENCHMARK (BM_MessageThreadCpuWithEditorHiddenAndWithout)->Arg (1)->Arg (0)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
