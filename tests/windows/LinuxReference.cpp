// Writes what the Linux build makes of a fixed input, for the Windows modules
// to be compared with under Wine: per case, the parameter settings, the
// processed audio and the state chunk; plus a state chunk with a preset bank.
//
// <dir>/input.f32          planar float32 stereo input (left, then right)
// <dir>/cases.txt          one case a line: name, then id=plain:normalised ...
// <dir>/<case>.f32         the output for that case, planar like the input
// <dir>/<case>.state       the processor's chunk after the settings
// <dir>/bank.state         a chunk with moved parameters and two named slots
// <dir>/bank.txt           id plain normalised, every parameter after loading it
#include "engine/TavoAudioProcessor.h"

#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int frames = 48000;

struct Setting
{
    const char* id;
    double plain;
};

struct Case
{
    const char* name;
    std::vector<Setting> settings;
};

// Both filter modes, both channel layouts, the three outputs, the mix law and
// bypass; values away from defaults so every section shapes the signal.
const std::vector<Case>& cases()
{
    static const std::vector<Case> list {
        { "defaults", {} },
        { "p-lr", { { "outHpA", 120.0 }, { "outHpQA", 1.3 }, { "outMidFA", 900.0 }, { "outMidGA", 7.5 }, { "outMidQA", 2.2 },
                    { "outLpA", 9000.0 }, { "outLpQA", 0.9 }, { "outHpB", 45.0 }, { "outMidFB", 3100.0 }, { "outMidGB", -9.0 },
                    { "outLpB", 14000.0 } } },
        { "x-lr-mix", { { "outEqModeXA", 1.0 }, { "outEqModeXB", 1.0 }, { "outBassTiltFA", 180.0 }, { "outBassTiltGA", 6.0 },
                        { "outTrebTiltFA", 5200.0 }, { "outTrebTiltGA", -4.5 }, { "outMidFA", 700.0 }, { "outMidGA", 3.0 },
                        { "outBassTiltGB", -8.0 }, { "outTrebTiltGB", 10.0 }, { "mix", 0.35 } } },
        { "p-ms-delta", { { "msMode", 1.0 }, { "outMidFA", 420.0 }, { "outMidGA", 11.0 }, { "outMidQA", 5.0 }, { "outDeltaA", 1.0 },
                          { "outHpB", 300.0 }, { "outDeltaB", 2.0 }, { "mix", 0.7 } } },
        { "x-ms-inverted", { { "msMode", 1.0 }, { "outEqModeXA", 1.0 }, { "outEqModeXB", 1.0 }, { "outBassTiltGA", -6.0 },
                             { "outTrebTiltGB", 6.0 }, { "outMidGB", -12.0 }, { "outDeltaA", 2.0 }, { "mix", 0.5 } } },
        { "bypass", { { "outMidGA", 12.0 }, { "bypass", 1.0 } } },
    };
    return list;
}

juce::RangedAudioParameter& parameter (TavoAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.apvts.getParameter (id);

    if (p == nullptr)
    {
        std::cerr << "no parameter " << id << "\n";
        std::exit (1);
    }

    return *p;
}

bool write (const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    return file.replaceWithData (data, size);
}

std::vector<float> inputSignal()
{
    // Noise over two sines, different per channel, from a fixed seed.
    std::vector<float> signal (2 * frames);
    juce::Random random (1234);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            signal[(size_t) (ch * frames + i)] = 0.3f * (random.nextFloat() - 0.5f)
                + 0.35f * (float) std::sin (juce::MathConstants<double>::twoPi * (ch == 0 ? 97.0 : 5300.0) * i / sampleRate)
                + 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 1200.0 * i / sampleRate);

    return signal;
}

std::vector<float> render (TavoAudioProcessor& processor, std::vector<float> signal)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < frames; start += blockSize)
    {
        float* channels[] = { signal.data() + start, signal.data() + frames + start };
        juce::AudioBuffer<float> block (channels, 2, juce::jmin (blockSize, frames - start));
        processor.processBlock (block, midi);
    }

    processor.releaseResources();
    return signal;
}

bool writeBank (const juce::File& dir)
{
    TavoAudioProcessor processor;
    parameter (processor, "mix").setValueNotifyingHost (parameter (processor, "mix").convertTo0to1 (0.4f));
    parameter (processor, "outMidGA").setValueNotifyingHost (parameter (processor, "outMidGA").convertTo0to1 (-5.25f));
    processor.saveCurrentToSlot (3);
    processor.renameSlot (3, juce::String::fromUTF8 ("Br\xc3\xbc" "cke & <Kante>"));
    parameter (processor, "outEqModeXB").setValueNotifyingHost (1.0f);
    parameter (processor, "outHpA").setValueNotifyingHost (parameter (processor, "outHpA").convertTo0to1 (260.0f));
    processor.saveCurrentToSlot (1);
    parameter (processor, "msMode").setValueNotifyingHost (1.0f);

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    juce::String values;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values << ranged->paramID << " " << juce::String (ranged->convertFrom0to1 (ranged->getValue()), 9) << " "
                   << juce::String (ranged->getValue(), 9) << "\n";

    return write (dir.getChildFile ("bank.state"), chunk.getData(), chunk.getSize())
        && dir.getChildFile ("bank.txt").replaceWithText (values);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tavo_windows_reference <output folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! dir.createDirectory())
        return 1;

    const auto input = inputSignal();
    bool ok = write (dir.getChildFile ("input.f32"), input.data(), input.size() * sizeof (float));
    juce::String manifest;

    for (const auto& c : cases())
    {
        TavoAudioProcessor processor;
        manifest << c.name;

        for (const auto& s : c.settings)
        {
            auto& p = parameter (processor, s.id);
            const auto normalised = p.convertTo0to1 ((float) s.plain);
            p.setValueNotifyingHost (normalised);
            manifest << " " << s.id << "=" << juce::String (s.plain, 9) << ":" << juce::String (normalised, 9);
        }

        manifest << "\n";

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        const auto output = render (processor, input);

        ok = ok && write (dir.getChildFile (juce::String (c.name) + ".f32"), output.data(), output.size() * sizeof (float))
                && write (dir.getChildFile (juce::String (c.name) + ".state"), chunk.getData(), chunk.getSize());
    }

    ok = ok && dir.getChildFile ("cases.txt").replaceWithText (manifest) && writeBank (dir);
    return ok ? 0 : 1;
}
