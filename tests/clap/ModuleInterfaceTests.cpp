// The module as a host meets it before any audio runs: entry, factory,
// descriptor, extensions, parameters, threading rules and the event loop.
#include "ModuleFixture.h"

#include <cstring>
#include <set>

namespace tavo::test::clap
{
namespace
{
// Maps a null C string to the text "(null)", so EXPECT_EQ can compare and print a missing field
// instead of building a std::string from a null pointer, which the language leaves undefined.
std::string str (const char* s) { return s != nullptr ? s : "(null)"; }
} // namespace

// The entry must report a major version of exactly 1 and a minor of at least 2, and it must answer
// null for a factory id it does not serve and for a null id.
TEST_F (ModuleTest, ExportsOneDescribedPlugin)
{
    const auto* entry = module.entry();
    EXPECT_EQ (entry->clapVersion.major, 1u);
    EXPECT_GE (entry->clapVersion.minor, 2u);
    EXPECT_EQ (entry->getFactory ("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ (entry->getFactory (nullptr), nullptr);

    const auto& f = factory();
    ASSERT_EQ (f.getPluginCount (&f), 1u);
    // Index 1 is one past the single plug-in the count reports, so the descriptor lookup must give
    // null.
    EXPECT_EQ (f.getPluginDescriptor (&f, 1), nullptr);

    const auto* d = f.getPluginDescriptor (&f, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_TRUE (isCompatible (d->clapVersion));
    EXPECT_EQ (str (d->id), "net.kolm.tavo");
    EXPECT_EQ (str (d->name), "Tavo");
    EXPECT_EQ (str (d->vendor), "Kolm.Net");
    // The URLs must be empty strings, not null pointers: str turns null into "(null)", which would
    // fail these comparisons.
    EXPECT_EQ (str (d->url), "");
    EXPECT_EQ (str (d->manualUrl), "");
    EXPECT_EQ (str (d->supportUrl), "");
    EXPECT_EQ (str (d->version), TAVO_VERSION_STRING);
    EXPECT_EQ (str (d->description), "Tavo");

    std::vector<std::string> features;

    // The features array ends at a null pointer and the loop copies up to it. The comparison below
    // also checks the order, so the three features must appear exactly as listed.
    for (auto* const* f2 = d->features; *f2 != nullptr; ++f2)
        features.emplace_back (*f2);

    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "equalizer", "stereo" }));
}

// createPlugin must give null for a wrong id, a null id, a null host, and a host reporting CLAP
// 0.9.0, which isCompatible rejects.
TEST_F (ModuleTest, CreatesPluginsOnlyForItsIdAndACompatibleHost)
{
    const auto& f = factory();
    EXPECT_EQ (f.createPlugin (&f, host.get(), "net.kolm.other"), nullptr);
    EXPECT_EQ (f.createPlugin (&f, host.get(), nullptr), nullptr);
    EXPECT_EQ (f.createPlugin (&f, nullptr, "net.kolm.tavo"), nullptr);

    // A copy of the host struct is changed so that only its version differs; the fixture's host
    // keeps its own version for the calls after this one.
    auto oldHost = *host.get();
    oldHost.clapVersion = { 0, 9, 0 };
    EXPECT_EQ (f.createPlugin (&f, &oldHost, "net.kolm.tavo"), nullptr);

    // Created but never initialised: destroy must still be clean.
    const auto* p = f.createPlugin (&f, host.get(), "net.kolm.tavo");
    ASSERT_NE (p, nullptr);
    // The check compares pointers: the plug-in's desc must be the very descriptor the factory
    // lists at index 0, not an equal copy.
    EXPECT_EQ (p->desc, f.getPluginDescriptor (&f, 0));
    // destroy follows create directly, with no init call in between.
    p->destroy (p);
}

// Ids are matched exactly, not by prefix: "clap.params" must be answered while
// "clap.params.draft", which starts with it, must give null. The empty id and the null id must
// also give null.
TEST_F (ModuleTest, AnswersExactlyTheExtensionsItImplements)
{
    Instance instance (factory(), host);
    ASSERT_TRUE (instance.initialised);

    // Both the released and the draft track-info ids must be served.
    for (const char* id : { "clap.audio-ports", "clap.note-ports", "clap.params", "clap.state", "clap.latency",
                            "clap.tail", "clap.render", "clap.track-info/1", "clap.track-info.draft/1",
                            "clap.timer-support", "clap.posix-fd-support", "clap.gui" })
        EXPECT_NE (instance.extension<void> (id), nullptr) << id;

    for (const char* id : { "clap.voice-info", "clap.audio-ports-config", "clap.note-name", "clap.params.draft", "" })
        EXPECT_EQ (instance.extension<void> (id), nullptr) << id;

    EXPECT_EQ (instance.extension<void> (nullptr), nullptr);
}

TEST_F (ModuleTest, OffersOneStereoInPlacePairAndNoNotePorts)
{
    Instance instance (factory(), host);
    const auto* ports = instance.audioPorts;

    // Each direction must have one port, at index 0, and a request for index 1 must fail.
    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (ports->count (instance.plugin, isInput), 1u);

        AudioPortInfo info {};
        ASSERT_TRUE (ports->get (instance.plugin, 0, isInput, &info));
        EXPECT_STREQ (info.name, isInput ? "Input" : "Output");
        EXPECT_EQ (info.channelCount, 2u);
        EXPECT_EQ (info.flags, (uint32_t) audioPortIsMain);
        EXPECT_EQ (str (info.portType), "stereo");
        EXPECT_EQ (info.id, 0u);
        // inPlacePair names the id of the port on the other side. It is 0 on both sides, so input
        // 0 and output 0 form the in-place pair.
        EXPECT_EQ (info.inPlacePair, 0u);
        EXPECT_FALSE (ports->get (instance.plugin, 1, isInput, &info));
    }

    // The note-ports extension is served, as the previous test requires, but it reports zero ports
    // in each direction.
    const auto* notes = instance.extension<PluginNotePorts> (extNotePorts);
    EXPECT_EQ (notes->count (instance.plugin, true), 0u);
    EXPECT_EQ (notes->count (instance.plugin, false), 0u);
}

TEST_F (ModuleTest, ReportsNoLatencyNoTailAndAcceptsRenderModesAndTrackInfo)
{
    Instance instance (factory(), host);
    // The plug-in is activated at 48000 Hz with 512 frames before latency and tail are read.
    ASSERT_TRUE (instance.activate (48000.0, 512));

    EXPECT_EQ (instance.extension<PluginLatency> (extLatency)->get (instance.plugin), 0u);
    EXPECT_EQ (instance.extension<PluginTail> (extTail)->get (instance.plugin), 0u);

    const auto* render = instance.extension<PluginRender> (extRender);
    EXPECT_FALSE (render->hasHardRealtimeRequirement (instance.plugin));
    EXPECT_TRUE (render->set (instance.plugin, renderOffline));
    EXPECT_TRUE (render->set (instance.plugin, renderRealtime));
    // Mode 7 is neither offline nor realtime, so set must refuse it.
    EXPECT_FALSE (render->set (instance.plugin, 7));

    // No result is checked here; the test only needs both changed callbacks to return.
    instance.extension<PluginTrackInfo> (extTrackInfo)->changed (instance.plugin);
    instance.extension<PluginTrackInfo> (extTrackInfoDraft)->changed (instance.plugin);
}

TEST_F (ModuleTest, ListsTheTwentyNineParametersInOrder)
{
    Instance instance (factory(), host);
    // Entries are compared by index with expectedParameters(), so the host must see the parameters
    // in the order that list holds.
    const auto expected = expectedParameters();
    ASSERT_EQ (instance.params->count (instance.plugin), 29u);

    std::set<Id> ids;

    for (uint32_t i = 0; i < 29; ++i)
    {
        SCOPED_TRACE (expected[i].id);
        ParamInfo info {};
        ASSERT_TRUE (instance.params->getInfo (instance.plugin, i, &info));

        EXPECT_EQ (juce::String::fromUTF8 (info.name), expected[i].name);
        EXPECT_STREQ (info.module, "");
        EXPECT_NEAR (info.minValue, expected[i].minValue, 1e-6);
        EXPECT_NEAR (info.maxValue, expected[i].maxValue, 1e-5);
        EXPECT_NEAR (info.defaultValue, expected[i].defaultValue, 2e-4);

        // Automatable; stepped exactly for the int and bool ones; "bypass" is
        // an ordinary parameter here, not the host's bypass switch.
        const auto wantedFlags = paramIsAutomatable | (expected[i].stepped ? paramIsStepped : 0u);
        // The flags are compared for equality. Any extra flag, such as the host's bypass flag on
        // "bypass", fails the test.
        EXPECT_EQ (info.flags, wantedFlags);

        EXPECT_NE (info.id, invalidId);
        ids.insert (info.id);

        double value = -1.0;
        ASSERT_TRUE (instance.params->getValue (instance.plugin, info.id, &value));
        EXPECT_NEAR (value, expected[i].defaultValue, 2e-4);
        // The tolerance above allows 2e-4, but here the value read back must equal the reported
        // default bit for bit.
        EXPECT_EQ (value, info.defaultValue) << "a fresh instance holds the default it reports";
    }

    // The set drops duplicates, so a size of 29 means that no two parameters share an id.
    EXPECT_EQ (ids.size(), 29u);
    // Index 29 is one past the last parameter, so getInfo must fail both with a null pointer and
    // with a real struct.
    EXPECT_FALSE (instance.params->getInfo (instance.plugin, 29, nullptr));

    ParamInfo info {};
    EXPECT_FALSE (instance.params->getInfo (instance.plugin, 29, &info));

    // Ids come from the string ids, so saved automation survives new versions.
    const auto ids2 = instance.paramIds();
    // Fixed ids are pinned at the start, the middle and the end of the list. A change to how ids
    // are formed, or to the order paramIds returns them in, breaks these checks.
    EXPECT_EQ (ids2[0], 0x3e51f77au);                          // outHpA
    EXPECT_EQ (ids2[16], 0x60599df2u);                         // outMidGB
    EXPECT_EQ (ids2[26], 0x5dcb1cadu);                         // bypass
    EXPECT_EQ (ids2[28], 0x578f5b61u);                         // mix
}

TEST_F (ModuleTest, ValueTextRoundTripsForEveryParameter)
{
    Instance instance (factory(), host);
    const auto expected = expectedParameters();
    const auto ids = instance.paramIds();

    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto& e = expected[i];
        // Each parameter is sampled at six values: min, max, default, and the points at 13%, 50%
        // and 77% of the range, rounded when stepped. For a range of 20..20000, the halfway point
        // is 20 + 0.5 × 19980 = 10010.
        std::vector<double> samples { e.minValue, e.maxValue, e.defaultValue };

        for (const auto fraction : { 0.13, 0.5, 0.77 })
        {
            const auto v = e.minValue + fraction * (e.maxValue - e.minValue);
            samples.push_back (e.stepped ? std::round (v) : v);
        }

        for (const auto v : samples)
        {
            SCOPED_TRACE (e.id + " at " + juce::String (v));
            char text[256] {};
            ASSERT_TRUE (instance.params->valueToText (instance.plugin, ids[i], v, text, sizeof (text)));
            ASSERT_GT (std::strlen (text), 0u);

            double back = -1.0;
            ASSERT_TRUE (instance.params->textToValue (instance.plugin, ids[i], text, &back));
            // The tolerance is 2e-6 of the value, but never below 1e-6. For 10010 it is 0.02002.
            EXPECT_NEAR (back, v, std::max (1e-6, std::abs (v) * 2e-6));

            char again[256] {};
            ASSERT_TRUE (instance.params->valueToText (instance.plugin, ids[i], back, again, sizeof (again)));

            // Continuous values may move by a float step through the 0..1
            // mapping; stepped ones must come back as the same text.
            if (e.stepped)
                EXPECT_STREQ (again, text);
            else
                EXPECT_NEAR (std::atof (again), std::atof (text), std::max (1e-6, std::abs (v) * 2e-6));
        }
    }
}

TEST_F (ModuleTest, TextConversionsRefuseBadArgumentsAndTruncateSafely)
{
    Instance instance (factory(), host);
    const auto ids = instance.paramIds();
    const auto* p = instance.params;
    char text[64];
    double value = 0.0;

    // Each of these must fail: the unknown id 12345, a null buffer, a buffer size of zero, a NaN
    // value, null text, and getValue with an unknown id.
    EXPECT_FALSE (p->valueToText (instance.plugin, 12345, 1.0, text, sizeof (text)));
    EXPECT_FALSE (p->valueToText (instance.plugin, ids[0], 100.0, nullptr, 10));
    EXPECT_FALSE (p->valueToText (instance.plugin, ids[0], 100.0, text, 0));
    EXPECT_FALSE (p->valueToText (instance.plugin, ids[0], std::nan (""), text, sizeof (text)));
    EXPECT_FALSE (p->textToValue (instance.plugin, 12345, "1", &value));
    EXPECT_FALSE (p->textToValue (instance.plugin, ids[0], nullptr, &value));
    EXPECT_FALSE (p->getValue (instance.plugin, 12345, &value));

    // A short buffer gets a terminated prefix.
    char small[5];
    // The buffer is filled with 'x' first, so a missing terminator shows up as trailing x's in the
    // comparison below.
    std::memset (small, 'x', sizeof (small));
    // ids[2] holds 632.456 by default, the value checked after the flush test. Five bytes leave
    // room for four characters and the terminator, so the text must stop at "632.".
    ASSERT_TRUE (p->valueToText (instance.plugin, ids[2], 632.456, small, sizeof (small)));
    EXPECT_STREQ (small, "632.");

    // Out-of-range values are clamped to the range.
    ASSERT_TRUE (p->textToValue (instance.plugin, ids[0], "99999", &value));
    // "99999" is clamped to the top of ids[0]'s range, 20000.
    EXPECT_NEAR (value, 20000.0, 1e-2);
}

// Text that holds no number gives no value. A number may come with the
// spaces and the unit a host or a user writes around it; the value is then
// clamped and stepped as a host value is.
TEST_F (ModuleTest, TextToValueTakesNumbersOnly)
{
    Instance instance (factory(), host);
    const auto ids = instance.paramIds();
    const auto midFreq = ids[(size_t) indexOfParameter ("outMidFA")];
    const auto midGain = ids[(size_t) indexOfParameter ("outMidGA")];
    const auto delta = ids[(size_t) indexOfParameter ("outDeltaA")];
    const auto bypass = ids[(size_t) indexOfParameter ("bypass")];
    const auto mix = ids[(size_t) indexOfParameter ("mix")];

    struct Case { Id id; const char* text; bool taken; double value; };
    // Refused text includes: no digits, a lone sign or point, any spelling of NaN or infinity, an
    // overflowing exponent, a comma decimal, hex, and a unit given twice. Taken values are
    // clamped: "-5", "5." and "1e-999" all give midFreq's floor of 20. The prefix "k" scales "1.5
    // kHz" to 1500. For outDeltaA, "1.7" truncates to 1 and "7" clamps to 2. Bypass takes words
    // such as On, off, TRUE and no, in any case, and with spaces around them.
    const Case cases[] {
        { midFreq, "abc", false, 0 },
        { midFreq, "", false, 0 },
        { midFreq, "   ", false, 0 },
        { midFreq, "Hz", false, 0 },
        { midFreq, "-", false, 0 },
        { midFreq, ".", false, 0 },
        { midFreq, "e5", false, 0 },
        { midFreq, "nan", false, 0 },
        { midFreq, "NaN", false, 0 },
        { midFreq, "inf", false, 0 },
        { midFreq, "-inf", false, 0 },
        { midFreq, "Infinity", false, 0 },
        { midFreq, "1e999", false, 0 },
        { midFreq, "12 apples", false, 0 },
        { midFreq, "1,5", false, 0 },
        { midFreq, "0x10", false, 0 },
        { midFreq, "1000 Hz Hz", false, 0 },
        { midFreq, "1000", true, 1000 },
        { midFreq, "  1000 Hz  ", true, 1000 },
        { midFreq, "1000hz", true, 1000 },
        { midFreq, "1.5 kHz", true, 1500 },
        { midFreq, "1e3", true, 1000 },
        { midFreq, "2.5E+3", true, 2500 },
        { midFreq, "5.", true, 20 },
        { midFreq, "-5", true, 20 },
        { midFreq, "99999", true, 20000 },
        { midFreq, "1e-999", true, 20 },
        { midFreq, "1e99999999999", false, 0 },
        { midFreq, "-1e99999999999 Hz", false, 0 },
        { midGain, "1e-99999999999 dB", true, 0 },
        { midGain, "0e400", false, 0 },
        { midGain, "+nan", false, 0 },
        { midGain, "5e+dB", false, 0 },
        { midGain, "+3.5 dB", true, 3.5 },
        { midGain, "-6dB", true, -6 },
        { midGain, "dB", false, 0 },
        { mix, ".25", true, 0.25 },
        { mix, "-.5", true, 0 },
        { delta, "2", true, 2 },
        { delta, " 1 ", true, 1 },
        { delta, "1.7", true, 1 },
        { delta, "7", true, 2 },
        { delta, "two", false, 0 },
        { delta, "inf", false, 0 },
        { bypass, "On", true, 1 },
        { bypass, " off ", true, 0 },
        { bypass, "TRUE", true, 1 },
        { bypass, "no", true, 0 },
        { bypass, "1", true, 1 },
        { bypass, "0", true, 0 },
        { bypass, "abc", false, 0 },
        { bypass, "", false, 0 },
        { bypass, "nan", false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\" for " + juce::String (c.id));
        // The value starts at a sentinel, so a taken call that writes nothing fails the comparison
        // below.
        double value = -12345.0;
        ASSERT_EQ (instance.params->textToValue (instance.plugin, c.id, c.text, &value), c.taken);

        if (c.taken)
        {
            // The tolerance is 1e-3, or 1e-6 of the expected value if that is larger; for 20000 it
            // is 0.02.
            EXPECT_NEAR (value, c.value, std::max (1e-3, std::abs (c.value) * 1e-6));
        }
    }
}

TEST_F (ModuleTest, HostValuesSetOutsideProcessingAreKeptAndNotEchoed)
{
    Instance instance (factory(), host);
    const auto ids = instance.paramIds();

    EventList events;
    // The gesture begin and end around the outMidGA value must not change the result or echo
    // anything back.
    events.addGesture (0, ids[3], true);
    events.addValue (0, ids[3], 6.5);          // outMidGA
    events.addGesture (0, ids[3], false);
    events.addValue (0, ids[7], 2.0);          // outDeltaA
    events.addValue (0, ids[12], 0.9);         // outEqModeXA, stepped: truncated to 0
    events.addValue (0, ids[26], 1.0);         // bypass
    events.addValue (0, ids[2], std::nan ("")); // ignored
    events.addValue (0, 4242, 1.0);            // unknown id: ignored
    events.addMod (0, ids[4], 3.0);            // not modulatable: ignored
    events.addForeign (0);

    OutputList out;
    instance.params->flush (instance.plugin, events.input(), out.output());

    EXPECT_NEAR (instance.value (ids[3]), 6.5, 1e-5);
    EXPECT_EQ (instance.value (ids[7]), 2.0);
    // A stepped value of 0.9 is truncated to 0, not rounded to 1.
    EXPECT_EQ (instance.value (ids[12]), 0.0);
    EXPECT_EQ (instance.value (ids[26]), 1.0);
    // The NaN event is skipped, so ids[2] keeps its default of 632.456. The modulation event is
    // also skipped, so ids[4] keeps its 0.7.
    EXPECT_NEAR (instance.value (ids[2]), 632.456, 1e-3);
    EXPECT_NEAR (instance.value (ids[4]), 0.7, 1e-6);
    EXPECT_TRUE (out.events.empty());
    // An empty output list and a zero flush-request count mean that host-set values are neither
    // sent back nor followed by a request to flush.
    EXPECT_EQ (host.flushRequests.load(), 0);

    // Values beyond the range are clamped.
    instance.setValue (ids[0], -5.0);
    EXPECT_DOUBLE_EQ (instance.value (ids[0]), 20.0);
    instance.setValue (ids[7], 9.0);
    EXPECT_EQ (instance.value (ids[7]), 2.0);
}

TEST_F (ModuleTest, RefusesCallsOnTheWrongThread)
{
    Instance instance (factory(), host);
    const auto ids = instance.paramIds();

    {
        // Main-thread calls made from the audio thread.
        TestHost::AudioThreadScope audio (host);
        EXPECT_FALSE (instance.plugin->activate (instance.plugin, 48000.0, 1, 512));
        EXPECT_EQ (instance.params->count (instance.plugin), 0u);
        EXPECT_EQ (instance.save(), std::vector<uint8_t>());
    }

    ASSERT_TRUE (instance.activate (48000.0, 64));

    // process from the main thread.
    std::vector<float> l (64), r (64);
    float* io[] = { l.data(), r.data() };
    const ProcessCall call (io, io, 64);
    // The raw process call from the main thread must give processError. The Instance helper's
    // process call with the same buffers must succeed, so the refusal comes from the thread and
    // not from the data.
    EXPECT_EQ (instance.plugin->process (instance.plugin, &call.data), processError);
    EXPECT_EQ (instance.process (io, io, 64, nullptr, nullptr), processContinue);

    // While active, flush belongs to the audio thread.
    EventList events;
    events.addValue (0, ids[28], 0.25);
    OutputList out;
    // While the plug-in is active, a flush from the main thread is ignored and mix stays at 1.0. A
    // later setValue still takes effect.
    instance.params->flush (instance.plugin, events.input(), out.output());
    EXPECT_DOUBLE_EQ (instance.value (ids[28]), 1.0);
    instance.setValue (ids[28], 0.25);
    EXPECT_DOUBLE_EQ (instance.value (ids[28]), 0.25);
}

TEST_F (ModuleTest, ServesItsEventLoopThroughHostTimerAndDescriptorsAndLetsGoOfThem)
{
    {
        Instance instance (factory(), host);
        // Each instance registers one host timer with a period of 16 ms. It must be unregistered,
        // together with every descriptor, when the instance goes away.
        ASSERT_EQ (host.timers.size(), 1u);
        EXPECT_EQ (host.timers[0].periodMs, 16u);

        // At least JUCE's message queue.
        EXPECT_FALSE (host.descriptors.empty());
        // The loop is served for 50 ms, so the unregistration checked next happens after the timer
        // and descriptors have been used.
        host.pump (50);
    }

    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.descriptors.empty());

    // If the host offers no descriptor support, the instance must register none and still register
    // its timer.
    host.offerDescriptors = false;
    {
        Instance instance (factory(), host);
        EXPECT_EQ (host.timers.size(), 1u);
        EXPECT_TRUE (host.descriptors.empty());
    }

    // A host without thread checks or timers still gets a working plug-in.
    host.offerThreadCheck = false;
    host.offerTimers = false;
    {
        Instance instance (factory(), host);
        // Without a thread check or timers from the host, init must still succeed, no timer may be
        // registered, and all 29 parameters must be listed.
        ASSERT_TRUE (instance.initialised);
        EXPECT_TRUE (host.timers.empty());
        EXPECT_EQ (instance.params->count (instance.plugin), 29u);
    }
}

TEST_F (ModuleTest, SeveralInstancesLiveSideBySide)
{
    // Each instance gets its own host, and a value set on the second must not reach the first.
    TestHost secondHost;
    auto first = std::make_unique<Instance> (factory(), host);
    Instance second (factory(), secondHost);
    ASSERT_TRUE (first->initialised && second.initialised);

    const auto ids = second.paramIds();
    second.setValue (ids[28], 0.5);
    EXPECT_DOUBLE_EQ (first->value (ids[28]), 1.0);

    // JUCE stays up for the instance that remains.
    first.reset();
    EXPECT_DOUBLE_EQ (second.value (ids[28]), 0.5);
    ASSERT_TRUE (second.activate (44100.0, 128));
    // Constant non-zero input at 0.1 and -0.1 is processed in place through one pointer pair.
    std::vector<float> l (128, 0.1f), r (128, -0.1f);
    float* io[] = { l.data(), r.data() };
    EXPECT_EQ (second.process (io, io, 128, nullptr, nullptr), processContinue);
    EXPECT_FALSE (second.save().empty());
}
} // namespace tavo::test::clap
