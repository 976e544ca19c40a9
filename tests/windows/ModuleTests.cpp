// Tavo.vst3 and Tavo.clap of the Windows build as Windows hosts see them:
// version resources, identity, audio and state, against what the Linux build
// made of the same input and settings.
#include "Win32Support.h"
#include "WindowsFixture.h"

namespace tavo::test
{
namespace
{
// This bound is applied to maxDifference, so a length mismatch or a NaN sample, both reported as
// infinity, always fails.
constexpr double tolerance = 1.0e-6; // the two C libraries' maths differ in the last bits


// Works on a copy of the planar input in place: left half first, then right half. The buffers only
// point into that copy. The caller must call prepareToPlay first. With 48000 frames in blocks of
// 512, there are 93 full blocks and a last one of 384 frames.
std::vector<float> renderVst3 (juce::AudioPluginInstance& plugin, const std::vector<float>& input)
{
    const auto frames = (int) input.size() / 2;
    auto signal = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < frames; start += Reference::blockSize)
    {
        // Each block's channel pointers sit at the same offset in the left half and the right
        // half.
        float* channels[] = { signal.data() + start, signal.data() + frames + start };
        juce::AudioBuffer<float> block (channels, 2, juce::jmin (Reference::blockSize, frames - start));
        plugin.processBlock (block, midi);
    }

    return signal;
}

// process takes non-const input pointers, so the input is copied. The output goes to a separate
// zeroed buffer of the same planar layout. The instance must already be activated. A failed
// expectation inside this function is recorded, and rendering continues.
std::vector<float> renderClap (clap::Instance& instance, const std::vector<float>& input)
{
    const auto frames = (uint32_t) input.size() / 2;
    auto in = input;
    std::vector<float> out (input.size(), 0.0f);

    for (uint32_t start = 0; start < frames; start += Reference::blockSize)
    {
        float* inputs[] = { in.data() + start, in.data() + frames + start };
        float* outputs[] = { out.data() + start, out.data() + frames + start };
        EXPECT_EQ (instance.process (inputs, outputs, std::min<uint32_t> (Reference::blockSize, frames - start), nullptr, nullptr),
                   clap::processContinue);
    }

    return out;
}
} // namespace

TEST_F (WindowsModules, BothModulesCarryTheVersionResource)
{
    // The same version fields are checked on the built VST3 module and on the CLAP module at
    // TAVO_CLAP_MODULE_PATH.
    for (const auto& file : { builtVst3Module().getFullPathName().toStdString(), std::string (TAVO_CLAP_MODULE_PATH) })
    {
        SCOPED_TRACE (file);
        EXPECT_EQ (versionString (file, "CompanyName"), "Kolm.Net");
        EXPECT_EQ (versionString (file, "ProductName"), "Tavo");
        EXPECT_EQ (versionString (file, "FileDescription"), "Tavo");
        EXPECT_EQ (versionString (file, "FileVersion"), TAVO_VERSION_STRING);
        EXPECT_EQ (versionString (file, "ProductVersion"), TAVO_VERSION_STRING);
        // The binary version must have 0 in its last field, after the numbers the macro supplies.
        EXPECT_EQ (fixedFileVersion (file), (std::array<int, 4> { TAVO_VERSION_NUMBERS, 0 }));
    }
}

TEST_F (WindowsModules, Vst3Identity)
{
    juce::String error;
    const auto description = describeVst3 (builtVst3Module(), error);
    ASSERT_NE (description, nullptr) << error;

    EXPECT_EQ (description->name, "Tavo");
    EXPECT_EQ (description->manufacturerName, "Kolm.Net");
    EXPECT_EQ (description->version, TAVO_VERSION_STRING);
    EXPECT_EQ (description->category, "Fx");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);

    const auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    // Parameter i must have the name of expected entry i. Looking it up by that entry's id must
    // return the very same object, so the order, the names and the ids all agree.
    const auto expected = clap::expectedParameters();
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 29);

    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (parameters[i]->getName (64), expected[(size_t) i].name) << i;
        EXPECT_EQ (parameters[i], vst3Parameter (*plugin, expected[(size_t) i].id)) << expected[(size_t) i].id;
    }

    EXPECT_EQ (plugin->getBypassParameter(), vst3Parameter (*plugin, "bypass"));
}

// The factory must offer exactly one plugin. The three link fields must be empty strings, not
// null.
TEST_F (WindowsModules, ClapIdentity)
{
    ASSERT_EQ (factory().getPluginCount (&factory()), 1u);
    const auto* d = factory().getPluginDescriptor (&factory(), 0);
    ASSERT_NE (d, nullptr);

    EXPECT_STREQ (d->id, "net.kolm.tavo");
    EXPECT_STREQ (d->name, "Tavo");
    EXPECT_STREQ (d->description, "Tavo");
    EXPECT_STREQ (d->vendor, "Kolm.Net");
    EXPECT_STREQ (d->version, TAVO_VERSION_STRING);
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->manualUrl, "");
    EXPECT_STREQ (d->supportUrl, "");

    std::vector<std::string> features;
    // features is a null-terminated array. The loop also stops if the array itself is null.
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "equalizer", "stereo" }));

    clap::Instance instance (factory(), host);
    ASSERT_TRUE (instance.initialised);
    const auto expected = clap::expectedParameters();
    ASSERT_EQ (instance.params->count (instance.plugin), 29u);

    for (uint32_t i = 0; i < 29; ++i)
    {
        clap::ParamInfo info {};
        ASSERT_TRUE (instance.params->getInfo (instance.plugin, i, &info));
        EXPECT_EQ (juce::String (info.name), expected[i].name) << i;
        // On a fresh instance, each parameter's current value must equal its default.
        EXPECT_DOUBLE_EQ (info.defaultValue, instance.value (info.id)) << i;
    }

    // Checks one stereo port in each direction.
    for (const bool isInput : { true, false })
    {
        clap::AudioPortInfo port {};
        ASSERT_EQ (instance.audioPorts->count (instance.plugin, isInput), 1u);
        ASSERT_TRUE (instance.audioPorts->get (instance.plugin, 0, isInput, &port));
        EXPECT_EQ (port.channelCount, 2u);
        EXPECT_STREQ (port.portType, "stereo");
    }
}

// Each case gets a fresh plugin. Settings go in as normalised values before prepareToPlay. The
// Linux chunk was taken before rendering, so the chunk compared here must not be changed by
// processing.
TEST_F (WindowsModules, Vst3AudioAndStateMatchTheLinuxBuild)
{
    const auto& ref = reference();
    ASSERT_FALSE (ref.cases.empty());

    for (const auto& c : ref.cases)
    {
        SCOPED_TRACE (c.name);
        const auto plugin = loadVst3();
        ASSERT_NE (plugin, nullptr);

        for (const auto& s : c.settings)
        {
            auto* p = vst3Parameter (*plugin, s.id);
            ASSERT_NE (p, nullptr) << s.id;
            p->setValue (s.normalised);
        }

        plugin->prepareToPlay (Reference::sampleRate, Reference::blockSize);
        EXPECT_LE (maxDifference (renderVst3 (*plugin, ref.input), c.output), tolerance);
        plugin->releaseResources();

        EXPECT_TRUE (processorChunk (*plugin) == c.state) << "the chunk differs from the Linux build's";
    }
}

TEST_F (WindowsModules, ClapAudioAndStateMatchTheLinuxBuild)
{
    const auto& ref = reference();
    ASSERT_FALSE (ref.cases.empty());

    for (const auto& c : ref.cases)
    {
        SCOPED_TRACE (c.name);
        clap::Instance instance (factory(), host);
        ASSERT_TRUE (instance.initialised);
        // The CLAP instance is activated before its settings are applied. Values are given in
        // plain units, while the VST3 path uses normalised ones.
        ASSERT_TRUE (instance.activate (Reference::sampleRate, Reference::blockSize));

        for (const auto& s : c.settings)
            instance.setValue (clapParameter (instance, s.id), s.plain);

        EXPECT_LE (maxDifference (renderClap (instance, ref.input), c.output), tolerance);
        instance.deactivate();

        // The saved bytes must equal the Linux build's .state file byte for byte.
        EXPECT_TRUE (toBlock (instance.save()) == c.state) << "the chunk differs from the Linux build's";
    }
}

TEST_F (WindowsModules, StateTravelsBetweenTwoInstancesUnchanged)
{
    const auto& ref = reference();
    ASSERT_GE (ref.cases.size(), 2u);
    // Uses the second case of cases.txt, so that the state carries settings away from the
    // defaults.
    const auto& c = ref.cases[1];

    {
        SCOPED_TRACE ("VST3");
        const auto first = loadVst3();
        const auto second = loadVst3();
        ASSERT_TRUE (first != nullptr && second != nullptr);

        for (const auto& s : c.settings)
            vst3Parameter (*first, s.id)->setValue (s.normalised);

        juce::MemoryBlock saved, savedAgain;
        first->getStateInformation (saved);
        second->setStateInformation (saved.getData(), (int) saved.getSize());
        second->getStateInformation (savedAgain);

        // Saving again after the load must give the same state as the first save. Every parameter
        // must then match by index.
        EXPECT_TRUE (componentState (savedAgain) == componentState (saved));

        for (int i = 0; i < first->getParameters().size(); ++i)
            EXPECT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue()) << i;
    }

    {
        SCOPED_TRACE ("CLAP");
        clap::Instance first (factory(), host);
        clap::Instance second (factory(), host);
        ASSERT_TRUE (first.initialised && second.initialised);

        for (const auto& s : c.settings)
            first.setValue (clapParameter (first, s.id), s.plain);

        // For CLAP, loading must succeed, saving again must reproduce the exact bytes, and all
        // values must be equal.
        const auto saved = first.save();
        ASSERT_TRUE (second.load (saved));
        EXPECT_EQ (second.save(), saved);
        EXPECT_EQ (second.values(), first.values());
    }
}

TEST_F (WindowsModules, BothModulesReadAChunkOfTheLinuxBuild)
{
    const auto& ref = reference();
    // bank.txt must list all 29 parameters.
    ASSERT_EQ (ref.bankValues.size(), 29u);

    {
        SCOPED_TRACE ("VST3");
        const auto plugin = loadVst3();
        ASSERT_NE (plugin, nullptr);
        setProcessorChunk (*plugin, ref.bankState);

        // VST3 values are compared as normalised floats, with no tolerance.
        for (const auto& v : ref.bankValues)
            EXPECT_EQ (vst3Parameter (*plugin, v.id)->getValue(), v.normalised) << v.id;

        EXPECT_TRUE (processorChunk (*plugin) == ref.bankState) << "bank or parameters were not taken as written";
    }

    {
        SCOPED_TRACE ("CLAP");
        clap::Instance instance (factory(), host);
        ASSERT_TRUE (instance.load (toBytes (ref.bankState)));

        for (const auto& v : ref.bankValues)
            EXPECT_NEAR (instance.value (clapParameter (instance, v.id)), v.plain, 1.0e-6 * std::max (1.0, std::abs (v.plain))) << v.id;

        // Saving after the load must give back the Linux chunk exactly, so the named slots and the
        // parameters were all taken as written.
        EXPECT_TRUE (toBlock (instance.save()) == ref.bankState) << "bank or parameters were not taken as written";
    }
}
} // namespace tavo::test
