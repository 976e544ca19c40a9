// The built Tavo.vst3 as a host sees it: identity, parameters, bus layouts
// and audio, all through JUCE's VST3 hosting. The processor cannot be linked
// here (that would be a second JUCE), so the audio is compared with a small
// independent model of the filter designs and the mix law.

#include "Vst3Host.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using tavo::test::hostParameterId;

struct HostedTavo : public ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    void SetUp() override { load(); }

    // A fresh instance, as a host makes one for a new track.
    void load()
    {
        plugin.reset();
        juce::String error;
        plugin = tavo::test::loadBuiltVst3 (sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    juce::AudioProcessorParameter* parameter (const char* id) const
    {
        return tavo::test::findHostedParameter (*plugin, id);
    }

    void set (const char* id, float normalised) const
    {
        auto* p = parameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValue (normalised);
    }

    void process (juce::AudioBuffer<float>& buffer) const
    {
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
    }

    // A long signal, handed over in host-sized blocks.
    void processInBlocks (juce::AudioBuffer<float>& buffer) const
    {
        for (int start = 0; start + blockSize <= buffer.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, blockSize);
            process (view);
        }
    }
};

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Deterministic stereo test signal: noise over a low sine, different per channel.
juce::AudioBuffer<float> makeSignal (int numSamples, int seed)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (random.nextFloat() - 0.5f) * 0.6f
                                         + 0.3f * (float) std::sin (0.004 * (i + 1) * (ch + 1)));
    return buffer;
}

juce::AudioBuffer<float> makeSine (double frequency, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    return buffer;
}

//==============================================================================
// Independent model: transposed direct form II sections and the pass and dc
// designs, evaluated in the documented order of operations.
struct Section
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;

    float operator() (float in)
    {
        const double x = in;
        const double y = x * b0 + s1;
        s1 = (x * b1 - y * a1) + s2;
        s2 = x * b2 - y * a2;
        return (float) y;
    }

    static Section pass (double c, double k, bool lowPass)
    {
        const double n = (k + 1.0) + c * c;
        Section s;
        s.b0 = lowPass ? c * c / n : 1.0 / n;
        s.b1 = lowPass ? (c * c + c * c) / n : -2.0 / n;
        s.b2 = s.b0;
        s.a1 = ((c * c - 1.0) + (c * c - 1.0)) / n;
        s.a2 = ((1.0 - k) + c * c) / n;
        return s;
    }

    static Section passFilter (float freq, float q, bool lowPass)
    {
        const double c = std::tan ((double) freq * 6.283185307179586 / (double) (float) sampleRate * 0.5);
        return pass (c, (1.0 / (double) q) * c, lowPass);
    }

    static Section dcBlock()
    {
        const double c = std::tan (62.83185307179586 / (double) (float) sampleRate * 0.5);
        return pass (c, c * 1.41421356237, false);
    }
};

// One channel at its default band settings; the peak is flat and passes its
// input exactly, so only the pass filters and the dc block shape the signal.
struct DefaultChannel
{
    bool modeX = false;
    int delta = 0;
    Section highPass = Section::passFilter (20.0f, 0.707f, false);
    Section lowPass = Section::passFilter (20000.0f, 0.707f, true);
    Section dc = Section::dcBlock();

    float operator() (float x)
    {
        float y = x;
        if (! modeX)
        {
            const float e = highPass (x);
            const float l = lowPass (e);
            y = (e + l) - e;
        }
        const float d = dc (y);
        return delta == 1 ? x - d : delta == 2 ? -d : d;
    }
};

struct DefaultStage
{
    DefaultChannel a, b;
    bool ms = false;
    float mix = 1.0f;

    void operator() (float& l, float& r)
    {
        const float dry = 1.0f - mix;
        const float h = std::pow (10.0f, std::min (dry, mix) * 12.0f * 0.05f);

        if (ms)
        {
            const float ya = a ((l + r) * 0.5f);
            const float yb = b ((l - r) * 0.5f);
            l = ya * (dry * h) + (h * mix) * yb;
            r = ya * (dry * h) - (h * mix) * yb;
            return;
        }

        l = (dry * l + a (l) * mix) * h;
        r = (dry * r + b (r) * mix) * h;
    }
};

// Runs `input` through the model and counts the samples that differ from `output`.
int countMismatches (DefaultStage& model, const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    int mismatches = 0;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        float l = input.getSample (0, i), r = input.getSample (1, i);
        model (l, r);
        mismatches += (l != output.getSample (0, i)) + (r != output.getSample (1, i));
    }
    return mismatches;
}

double rms (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    return buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start);
}
} // namespace

//==============================================================================
TEST_F (HostedTavo, ModuleIdentity)
{
    juce::String error;
    const auto description = tavo::test::describeVst3 (tavo::test::builtVst3Module(), error);
    ASSERT_NE (description, nullptr) << error;

    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_EQ (description->name, "Tavo");
    EXPECT_EQ (description->manufacturerName, "Kolm.Net");
    EXPECT_EQ (description->version, TAVO_VERSION_STRING);
    EXPECT_EQ (description->category, "Fx");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);

    // The component's class id is built from the maker code and the plug-in code.
    const unsigned char classId[16] { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                      'Z', 'e', 'p', 'l', 'T', 'a', 'v', 'o' };
    juce::uint32 hash = 0;
    for (auto byte : classId)
        hash = hash * 31 + (juce::uint32) (signed char) byte;
    EXPECT_EQ (description->deprecatedUid, (int) hash);

    EXPECT_EQ (plugin->getName(), "Tavo");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

// Steinberg's validator asks the module's unit information for every program
// of every program list and fails a program without a name.
TEST_F (HostedTavo, EveryProgramHasAName)
{
    auto* component = static_cast<Steinberg::Vst::IComponent*> (plugin->getPlatformSpecificData());
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    const auto lists = units->getProgramListCount();
    EXPECT_GE (lists, 1);

    for (Steinberg::int32 list = 0; list < lists; ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        ASSERT_EQ (units->getProgramListInfo (list, info), Steinberg::kResultOk);
        EXPECT_GE (info.programCount, 1);

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};
            ASSERT_EQ (units->getProgramName (info.id, program, name), Steinberg::kResultOk);
            EXPECT_NE (name[0], 0) << "list " << list << ", program " << program << " has no name";
        }
    }

    units->release();
}

TEST_F (HostedTavo, ParametersInLayoutOrderWithNamesAndDefaults)
{
    struct Expected
    {
        juce::String id, name;
        float defaultNormalised;
    };

    // Frequency parameters map 20..20000 Hz with the skew that puts
    // 632.456 Hz at the middle.
    const float skew = std::log (0.5f) / std::log ((632.456f - 20.0f) / (20000.0f - 20.0f));
    const auto freq = [skew] (float hz) { return std::pow ((hz - 20.0f) / 19980.0f, skew); };
    const float passQ = (0.707f - 0.3f) / 9.7f;
    const float midQ = (0.7f - 0.3f) / 17.01f;

    std::vector<Expected> expected;
    for (const char* suffix : { "A", "B" })
    {
        const auto add = [&] (const char* stem, const char* name, float def)
        {
            expected.push_back ({ juce::String (stem) + suffix, juce::String (name) + " " + suffix, def });
        };
        add ("outHp", "HP Freq", 0.0f);
        add ("outHpQ", "HP Q", passQ);
        add ("outMidF", "Mid Freq", 0.5f);
        add ("outMidG", "Mid Gain", 0.5f);
        add ("outMidQ", "Mid Q", midQ);
        add ("outLp", "LP Freq", 1.0f);
        add ("outLpQ", "LP Q", passQ);
        add ("outDelta", "Delta", 0.0f);
        add ("outBassTiltF", "Bass Tilt Freq", freq (250.0f));
        add ("outBassTiltG", "Bass Tilt Gain", 0.5f);
        add ("outTrebTiltF", "Treb Tilt Freq", freq (4000.0f));
        add ("outTrebTiltG", "Treb Tilt Gain", 0.5f);
        add ("outEqModeX", "EQ Mode X", 0.0f);
    }
    expected.push_back ({ "bypass", "Bypass", 0.0f });
    expected.push_back ({ "msMode", "M/S Mode", 0.0f });
    expected.push_back ({ "mix", "Mix", 1.0f });

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 29);
    ASSERT_EQ (expected.size(), 29u);

    for (int i = 0; i < 29; ++i)
    {
        const auto& e = expected[(size_t) i];
        auto* p = parameters[i];
        SCOPED_TRACE (e.id);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), hostParameterId (e.id));
        EXPECT_EQ (p->getName (128), e.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_NEAR (p->getDefaultValue(), e.defaultNormalised, 1.0e-6f);
        EXPECT_NEAR (p->getValue(), e.defaultNormalised, 1.0e-6f);
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << "a fresh instance holds the default it reports";
    }

    EXPECT_NEAR (parameter ("outBassTiltFA")->getDefaultValue(), 0.4115f, 5.0e-5f);
    EXPECT_NEAR (parameter ("outTrebTiltFA")->getDefaultValue(), 0.7255f, 5.0e-5f);
}

TEST_F (HostedTavo, RangesAndValueTexts)
{
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };

    // The plug-in's own value texts (no units) at the ends and middle of
    // each kind of range.
    const Case cases[] {
        { "outHpA", 0.0f, "20.0000000" },
        { "outHpA", 0.5f, "632.4559937" },
        { "outLpB", 1.0f, "20000.0000000" },
        { "outHpQA", 0.0f, "0.3000000" },
        { "outHpQA", 0.5f, "5.1500001" },
        { "outLpQB", 1.0f, "10.0000000" },
        { "outMidQA", 0.5f, "8.8050003" },
        { "outMidQB", 1.0f, "17.3099995" },
        { "outMidGA", 0.0f, "-12.0000000" },
        { "outMidGA", 0.5f, "0.0000000" },
        { "outTrebTiltGB", 1.0f, "12.0000000" },
        { "mix", 0.5f, "0.5000000" },
        { "mix", 1.0f, "1.0000000" },
        { "outDeltaA", 0.0f, "0" },
        { "outDeltaA", 0.2f, "0" },
        { "outDeltaA", 0.3f, "1" },
        { "outDeltaA", 0.5f, "1" },
        { "outDeltaB", 0.8f, "2" },
        { "outDeltaB", 1.0f, "2" },
        { "outEqModeXA", 0.0f, "Off" },
        { "outEqModeXB", 1.0f, "On" },
        { "bypass", 1.0f, "On" },
        { "msMode", 0.0f, "Off" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.normalised));
        auto* p = parameter (c.id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getText (c.normalised, 128), c.text);
    }

    // Texts typed by a host map back through the same ranges.
    EXPECT_NEAR (parameter ("outMidFA")->getValueForText ("632.456"), 0.5f, 1.0e-5f);
    EXPECT_NEAR (parameter ("outMidGB")->getValueForText ("6"), 0.75f, 1.0e-6f);
    EXPECT_NEAR (parameter ("outDeltaA")->getValueForText ("2"), 1.0f, 1.0e-6f);
    EXPECT_NEAR (parameter ("bypass")->getValueForText ("On"), 1.0f, 1.0e-6f);

    for (const char* id : { "outEqModeXA", "bypass", "msMode" })
    {
        EXPECT_TRUE (parameter (id)->isDiscrete()) << id;
        EXPECT_EQ (parameter (id)->getNumSteps(), 2) << id;
    }
}

TEST_F (HostedTavo, BypassParameterIsTheHostBypass)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameter ("bypass"));
    EXPECT_EQ (bypass->getParameterIndex(), 26);
    EXPECT_EQ (bypass->getName (128), "Bypass");
    EXPECT_EQ (plugin->getParameters().size(), 29);
}

TEST_F (HostedTavo, OnlyStereoInStereoOutIsAccepted)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Set in, out;
        bool accepted;
    };

    const Case cases[] {
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to mono", Set::mono(), Set::mono(), false },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
        { "LCR to LCR", Set::createLCR(), Set::createLCR(), false },
        { "stereo to 5.1", Set::stereo(), Set::create5point1(), false },
    };

    plugin->releaseResources();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto layout = makeLayout (c.in, c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted);
        EXPECT_EQ (plugin->setBusesLayout (layout), c.accepted);
        EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
        EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    }
}

// A VST3 host may switch a bus off and the plug-in has no veto; the module
// keeps its processor in stereo behind it, gives silence for a missing
// input and is whole again once the bus returns.
TEST_F (HostedTavo, HostDisabledBusesLeaveTheModuleStereo)
{
    using Set = juce::AudioChannelSet;
    plugin->releaseResources();

    ASSERT_TRUE (plugin->setBusesLayout (makeLayout (Set::disabled(), Set::stereo())));

    plugin->prepareToPlay (sampleRate, blockSize);
    auto buffer = makeSignal (blockSize, 3);
    process (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    plugin->releaseResources();

    ASSERT_TRUE (plugin->setBusesLayout (makeLayout (Set::stereo(), Set::stereo())));

    plugin->prepareToPlay (sampleRate, blockSize);
    set ("outEqModeXA", 1.0f);
    set ("outEqModeXB", 1.0f);
    DefaultStage model;
    model.a.modeX = model.b.modeX = true;

    const auto input = makeSignal (blockSize, 4);
    buffer = input;
    process (buffer);
    EXPECT_EQ (countMismatches (model, input, buffer), 0);
}

//==============================================================================
// Each case sets parameters through the host and runs the same signal
// through the module and through the model; the samples must agree exactly.
TEST_F (HostedTavo, AudioMatchesTheModelBitForBit)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        std::function<void (DefaultStage&)> configure;
    };

    const std::vector<Case> cases {
        { "P mode defaults", {}, [] (DefaultStage&) {} },
        { "X mode flat", { { "outEqModeXA", 1.0f }, { "outEqModeXB", 1.0f } },
          [] (DefaultStage& s) { s.a.modeX = s.b.modeX = true; } },
        { "X mode, mix 0.5", { { "outEqModeXA", 1.0f }, { "outEqModeXB", 1.0f }, { "mix", 0.5f } },
          [] (DefaultStage& s) { s.a.modeX = s.b.modeX = true; s.mix = 0.5f; } },
        { "P mode, mix 0.25", { { "mix", 0.25f } },
          [] (DefaultStage& s) { s.mix = 0.25f; } },
        { "delta 1 on A, inverted on B", { { "outEqModeXA", 1.0f }, { "outDeltaA", 0.5f }, { "outDeltaB", 1.0f } },
          [] (DefaultStage& s) { s.a.modeX = true; s.a.delta = 1; s.b.delta = 2; } },
        { "M/S, mix 1", { { "msMode", 1.0f }, { "outEqModeXA", 1.0f }, { "outEqModeXB", 1.0f } },
          [] (DefaultStage& s) { s.ms = true; s.a.modeX = s.b.modeX = true; } },
        { "M/S, mix 0", { { "msMode", 1.0f }, { "mix", 0.0f } },
          [] (DefaultStage& s) { s.ms = true; s.mix = 0.0f; } },
        { "M/S, mix 0.5, P mode", { { "msMode", 1.0f }, { "mix", 0.5f } },
          [] (DefaultStage& s) { s.ms = true; s.mix = 0.5f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        load();
        plugin->prepareToPlay (sampleRate, blockSize);

        for (const auto& [id, value] : c.settings)
            set (id, value);

        DefaultStage model;
        c.configure (model);

        int mismatches = 0;
        for (int block = 0; block < 6; ++block)
        {
            const auto input = makeSignal (blockSize, 100 + block);
            auto buffer = input;
            process (buffer);
            mismatches += countMismatches (model, input, buffer);
        }
        EXPECT_EQ (mismatches, 0);
    }
}

// One spoiled input sample: the block that carries it may come out spoiled;
// from the next block on the module is finite and sounds as the model does
// with the channels that took the sample restarted from silence, through a
// bypass on and off as well.
TEST_F (HostedTavo, OneBadSampleSpoilsOnlyItsBlock)
{
    const float spikes[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(), 1.0e38f };

    struct Layout
    {
        const char* what;
        bool modeX, ms;
        float mix;
    };

    const Layout layouts[] { { "P, L/R", false, false, 1.0f }, { "X, L/R, mix 0.5", true, false, 0.5f },
                             { "P, M/S, mix 0.5", false, true, 0.5f }, { "X, M/S", true, true, 1.0f } };

    const int blocks = 12, at = 1000, spoiledBlock = at / blockSize;

    for (const float spike : spikes)
        for (const auto& layout : layouts)
            for (const bool bypassAfter : { false, true })
            {
                SCOPED_TRACE (juce::String ("spike ") + juce::String (spike) + ", " + layout.what
                              + (bypassAfter ? ", bypass on and off" : ""));
                load();
                plugin->prepareToPlay (sampleRate, blockSize);
                set ("outEqModeXA", layout.modeX ? 1.0f : 0.0f);
                set ("outEqModeXB", layout.modeX ? 1.0f : 0.0f);
                set ("msMode", layout.ms ? 1.0f : 0.0f);
                set ("mix", layout.mix);

                DefaultStage model;
                model.a.modeX = model.b.modeX = layout.modeX;
                model.ms = layout.ms;
                model.mix = layout.mix;

                const auto clean = makeSignal (blocks * blockSize, 5);
                auto spoiled = clean;
                spoiled.setSample (0, at, spike);

                for (int b = 0; b < blocks; ++b)
                {
                    const bool bypassed = bypassAfter && b == spoiledBlock + 1;
                    set ("bypass", bypassed ? 1.0f : 0.0f);

                    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        input.copyFrom (ch, 0, clean, ch, b * blockSize, blockSize);
                        buffer.copyFrom (ch, 0, spoiled, ch, b * blockSize, blockSize);
                    }
                    process (buffer);

                    if (bypassed)
                    {
                        // The model's chains wait, as the module's do.
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < blockSize; ++i)
                                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
                        continue;
                    }

                    const int mismatches = countMismatches (model, input, buffer);
                    EXPECT_TRUE (b == spoiledBlock || mismatches == 0) << "block " << b << ": " << mismatches;

                    // The channels the sample reached start again from silence.
                    if (b == spoiledBlock)
                    {
                        model.a = DefaultChannel { layout.modeX };
                        if (layout.ms)
                            model.b = DefaultChannel { layout.modeX };
                    }
                }
            }
}

TEST_F (HostedTavo, MixAndMidSideLaws)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    set ("outEqModeXA", 1.0f);
    set ("outEqModeXB", 1.0f);
    set ("mix", 0.5f);

    // A 1 kHz sine passes the flat chain unchanged; at half-way the dry and
    // filtered halves add up to the input, and the compensation lifts it by 6 dB.
    const auto in = makeSine (1000.0, 4 * blockSize);
    auto out = in;
    processInBlocks (out);
    const int settled = 2 * blockSize;
    EXPECT_NEAR (rms (out, 0, settled) / rms (in, 0, settled), 1.99526, 2.0e-4);
    EXPECT_NEAR (rms (out, 1, settled) / rms (in, 1, settled), 1.99526, 2.0e-4);

    // M/S with mix 1: left is the side signal, right its inverse.
    set ("msMode", 1.0f);
    set ("mix", 1.0f);
    auto stereo = makeSignal (blockSize, 7);
    process (stereo);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (stereo.getSample (0, i), -stereo.getSample (1, i)) << i;
}

TEST_F (HostedTavo, PeakBandSetThroughHostTexts)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    set ("outEqModeXA", 1.0f);
    set ("outMidFA", parameter ("outMidFA")->getValueForText ("1000"));
    set ("outMidGA", parameter ("outMidGA")->getValueForText ("6"));

    const auto in = makeSine (1000.0, 8 * blockSize);
    auto out = in;
    processInBlocks (out);

    const int settled = 4 * blockSize;
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (out, 0, settled) / rms (in, 0, settled)), 6.0, 0.01);
    // Channel B keeps its own defaults: the "P" path passes 1 kHz at unity.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (out, 1, settled) / rms (in, 1, settled)), 0.0, 0.01);
}

TEST_F (HostedTavo, BypassPassesAudioUntouched)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    set ("outEqModeXA", 1.0f);
    set ("outMidGA", 1.0f);
    set ("outBassTiltGB", 0.0f);
    set ("mix", 0.3f);

    const auto differs = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return true;
        return false;
    };

    auto signal = makeSignal (blockSize, 1);
    auto buffer = signal;
    process (buffer);
    ASSERT_TRUE (differs (buffer, signal)) << "the settings should change the signal";

    // Through the bypass parameter, as a host automates it.
    plugin->getBypassParameter()->setValue (1.0f);
    for (int block = 0; block < 3; ++block)
    {
        signal = makeSignal (blockSize, 10 + block);
        buffer = signal;
        process (buffer);
        EXPECT_FALSE (differs (buffer, signal)) << "block " << block;
    }

    // Through the host's own bypassed call, which drives the same parameter.
    plugin->getBypassParameter()->setValue (0.0f);
    signal = makeSignal (blockSize, 20);
    buffer = signal;
    juce::MidiBuffer midi;
    plugin->processBlockBypassed (buffer, midi);
    EXPECT_FALSE (differs (buffer, signal));

    // Switched off again, the module filters.
    plugin->getBypassParameter()->setValue (0.0f);
    process (buffer);
    EXPECT_TRUE (differs (buffer, signal));
}

// A host stops processing (VST3's setProcessing (false)) before a transport
// jump; from then on the old audio must not ring into the new position. A
// narrow +12 dB bell at 40 Hz rings for seconds after a 40 Hz sine: after the
// stop, silence in gives exact silence out from the first block, as after a
// re-activation. JUCE's own reset() also re-activates, so the plain stop is
// made on the module's IAudioProcessor.
TEST_F (HostedTavo, StoppingProcessingClearsTheFilters)
{
    enum Stop { none, setProcessingOffAndOn, hostReset };

    for (const auto stop : { none, setProcessingOffAndOn, hostReset })
    {
        SCOPED_TRACE (stop == none ? "nothing" : stop == hostReset ? "AudioPluginInstance::reset" : "setProcessing (false), (true)");
        load();
        plugin->prepareToPlay (sampleRate, blockSize);

        for (const char* ch : { "A", "B" })
        {
            const auto id = [ch] (const char* name) { return juce::String (name) + ch; };
            set (id ("outMidF").toRawUTF8(), parameter (id ("outMidF").toRawUTF8())->getValueForText ("40"));
            set (id ("outMidG").toRawUTF8(), 1.0f);
            set (id ("outMidQ").toRawUTF8(), 1.0f);
        }

        auto sine = makeSine (40.0, 50 * blockSize);
        processInBlocks (sine);

        if (stop == setProcessingOffAndOn)
        {
            auto* component = static_cast<Steinberg::Vst::IComponent*> (plugin->getPlatformSpecificData());
            ASSERT_NE (component, nullptr);
            Steinberg::Vst::IAudioProcessor* audio = nullptr;
            ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &audio), Steinberg::kResultOk);
            audio->setProcessing (false);
            audio->setProcessing (true);
            audio->release();
        }
        else if (stop == hostReset)
        {
            plugin->reset();
        }

        for (int block = 0; block < 20; ++block)
        {
            juce::AudioBuffer<float> silence (2, blockSize);
            silence.clear();
            process (silence);
            const auto peak = juce::jmax (silence.getMagnitude (0, 0, blockSize), silence.getMagnitude (1, 0, blockSize));

            if (stop == none)
            {
                if (block == 0)
                    EXPECT_GT (peak, 0.5f) << "the setting should ring; the test proves nothing";
            }
            else
            {
                ASSERT_EQ (peak, 0.0f) << "block " << block;
            }
        }
    }
}
