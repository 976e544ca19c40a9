// Audio through the module: activation, sample-accurate automation, the same
// output as the processor driven directly, shared buffers, reset, and
// real-time-safe process and reset calls.
#include "AllocationCounter.h"
#include "ModuleFixture.h"

#include <cstring>
#include <limits>

namespace tavo::test::clap
{
namespace
{
// Random automation for one block: a few changes at random samples, values
// anywhere in each range (whole numbers for stepped parameters). "bypass" is
// changed rarely so that most blocks are filtered.
std::vector<Change> randomChanges (std::mt19937& rng, uint32_t frames)
{
    // Indices 0 to 28 select entries of this list, so `which` covers every listed parameter.
    static const auto expected = expectedParameters();
    std::uniform_int_distribution<int> count (0, 3), which (0, 28);
    std::uniform_int_distribution<uint32_t> when (0, frames - 1);
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    std::vector<Change> changes;

    for (int n = count (rng); --n >= 0;)
    {
        auto index = which (rng);

        // Nine times in ten a draw of "bypass" is moved to index 28, so most blocks stay filtered
        // and the comparison tests the filters.
        if (expected[(size_t) index].id == "bypass" && unit (rng) < 0.9)
            index = 28;

        const auto& e = expected[(size_t) index];
        // A uniform value in [min, max]; stepped parameters are rounded to whole numbers, so a
        // range of 0 to 2 gives 0, 1 or 2.
        auto value = e.minValue + unit (rng) * (e.maxValue - e.minValue);

        if (e.stepped)
            value = std::round (value);

        changes.push_back ({ when (rng), index, value });
    }

    // Events must reach the plug-in in time order. A stable sort keeps changes at the same sample
    // in the order they were drawn, and both the module and processDirectly get this same vector.
    std::stable_sort (changes.begin(), changes.end(), [] (const Change& a, const Change& b) { return a.time < b.time; });
    return changes;
}

// Turns parameter indices into the module's ids; the time and value stay as they are.
EventList toEvents (const std::vector<Change>& changes, const std::vector<Id>& ids)
{
    EventList events;

    for (const auto& c : changes)
        events.addValue (c.time, ids[(size_t) c.index], c.value);

    return events;
}
} // namespace

TEST_F (ModuleTest, ActivatesAtCommonRatesWithSeveralBlockSizes)
{
    Instance instance (factory(), host);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const uint32_t maxFrames : { 32u, 256u, 1024u, 4096u })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (maxFrames));
            ASSERT_TRUE (instance.activate (rate, maxFrames));
            // A second activate while active must be refused, with any arguments.
            EXPECT_FALSE (instance.plugin->activate (instance.plugin, rate, 1, maxFrames)); // already active

            auto signal = testSignal (maxFrames, rate, 7);
            float* io[] = { signal[0].data(), signal[1].data() };

            // Full, single, odd and empty blocks; with maxFrames 32 these are 32, 1, 17 and 0
            // frames.
            for (const uint32_t frames : { maxFrames, 1u, maxFrames / 2 + 1, 0u })
                EXPECT_EQ (instance.process (io, io, frames, nullptr, nullptr), processContinue);

            for (auto& channel : signal)
                for (auto s : channel)
                    ASSERT_TRUE (std::isfinite (s));

            instance.deactivate();
        }
    }

    // A zero or NaN rate and a zero maximum block size must all be refused.
    EXPECT_FALSE (instance.activate (0.0, 512));
    EXPECT_FALSE (instance.activate (std::nan (""), 512));
    EXPECT_FALSE (instance.activate (48000.0, 0));
}

// Rates from 8 kHz to 768 kHz are taken and give finite output; nothing else
// is a sample rate.
TEST_F (ModuleTest, ActivatesOnlyAtSampleRatesTheFiltersAreDesignedFor)
{
    Instance instance (factory(), host);
    const auto inf = std::numeric_limits<double>::infinity();

    // Below 8 kHz, above 768 kHz, infinite, negative, signed zero and NaN: every one is refused.
    for (const double rate : { 1e-300, std::numeric_limits<double>::denorm_min(), 1.0, 100.0, 7999.0, 768001.0, 1e7, 1e300,
                               inf, -inf, -48000.0, -0.0, std::nan ("") })
    {
        SCOPED_TRACE (rate);
        EXPECT_FALSE (instance.activate (rate, 512));
    }

    // Both limits and two rates in between are accepted.
    for (const double rate : { 8000.0, 11025.0, 705600.0, 768000.0 })
    {
        SCOPED_TRACE (rate);
        ASSERT_TRUE (instance.activate (rate, 512));

        // A low-pass high above the lowest rates' Nyquist frequency, and a bell.
        const auto ids = instance.paramIds();
        EventList events;
        // 19,000 Hz is far above Nyquist at the lowest rates (4000 Hz at 8 kHz), so the filter
        // must cope with a corner it cannot reach.
        events.addValue (0, ids[(size_t) indexOfParameter ("outLpA")], 19000.0);
        events.addValue (0, ids[(size_t) indexOfParameter ("outMidGB")], 12.0);

        for (unsigned block = 0; block < 20; ++block)
        {
            auto signal = testSignal (512, rate, block);
            float* io[] = { signal[0].data(), signal[1].data() };
            ASSERT_EQ (instance.process (io, io, 512, block == 0 ? events.input() : nullptr, nullptr), processContinue);

            for (auto& channel : signal)
                for (auto s : channel)
                    ASSERT_TRUE (std::isfinite (s) && std::abs (s) < 10.0f) << s;
        }

        instance.deactivate();
    }
}

TEST_F (ModuleTest, OutputIsBitIdenticalToTheProcessorDrivenDirectly)
{
    struct Case
    {
        double rate;
        uint32_t block;
        bool inPlace;
        // Announced values of 256 and 100 are below the block sizes of their cases, so the module
        // must handle longer blocks than it was promised.
        uint32_t announced = 0; // the block size, unless the host hands over longer blocks
    };

    const Case cases[] = {
        { 44100.0, 1, false }, { 44100.0, 64, true }, { 44100.0, 512, false },
        { 48000.0, 333, true }, { 48000.0, 2048, false },
        { 96000.0, 128, false }, { 96000.0, 1024, true },
        { 48000.0, 1000, true, 256 }, { 44100.0, 4096, false, 100 }, { 96000.0, 12000, true, 1u << 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.block) + (c.inPlace ? ", in place" : "")
                      + (c.announced != 0 ? ", announced " + juce::String (c.announced) : juce::String()));

        // Whole blocks only.
        const uint32_t total = (std::max (8192u, 2 * c.block) + c.block - 1) / c.block * c.block;

        Instance instance (factory(), host);
        ASSERT_TRUE (instance.activate (c.rate, c.announced != 0 ? c.announced : c.block));
        const auto ids = instance.paramIds();

        // The reference: the processor made directly, with the same rate and the real block size.
        std::unique_ptr<juce::AudioProcessor> direct (createPluginFilter());
        direct->setRateAndBufferSizeDetails (c.rate, (int) c.block);
        direct->prepareToPlay (c.rate, (int) c.block);

        const auto input = testSignal (total, c.rate, (unsigned) c.block);
        auto viaModule = input;
        auto viaProcessor = input;
        // Prefilled with 99 so that any output sample the module fails to write breaks the
        // comparison.
        std::vector<std::vector<float>> separateOut (2, std::vector<float> (total, 99.0f));
        auto& moduleOut = c.inPlace ? viaModule : separateOut;

        // The seed depends only on the case, and both sides draw from the same `changes`, so both
        // get identical automation.
        std::mt19937 rng ((unsigned) c.rate + c.block);

        for (uint32_t start = 0; start < total; start += c.block)
        {
            const auto changes = randomChanges (rng, c.block);
            auto events = toEvents (changes, ids);

            float* in[] = { viaModule[0].data() + start, viaModule[1].data() + start };
            float* out[] = { moduleOut[0].data() + start, moduleOut[1].data() + start };
            ASSERT_EQ (instance.process (in, out, c.block, events.input(), nullptr), processContinue);

            float* io[] = { viaProcessor[0].data() + start, viaProcessor[1].data() + start };
            processDirectly (*direct, io, c.block, changes);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (std::memcmp (moduleOut[(size_t) ch].data(), viaProcessor[(size_t) ch].data(), total * sizeof (float)), 0)
                << "channel " << ch;
            // If the output equals the input, the processing did nothing and matching outputs
            // would prove nothing.
            EXPECT_NE (std::memcmp (input[(size_t) ch].data(), viaProcessor[(size_t) ch].data(), total * sizeof (float)), 0)
                << "the automation left the signal untouched; the comparison proves nothing";
        }

        if (! c.inPlace)
        {
            // When processing out of place, the host's input buffers must stay as they were given.
            EXPECT_EQ (viaModule, input) << "the host's input buffers were written to";
        }

        // Same parameter values on both sides at the end.
        for (size_t i = 0; i < ids.size(); ++i)
        {
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (direct->getParameters()[(int) i]);
            // The direct processor stores normalised values, so each is converted to its plain
            // range before comparing with the module's value.
            EXPECT_EQ (instance.value (ids[i]), (double) p->convertFrom0to1 (p->getValue())) << i;
        }
    }
}

TEST_F (ModuleTest, ParameterEventTakesEffectAtItsSample)
{
    // The bypass event sits at sample 200 of a 512-sample block.
    const uint32_t frames = 512, at = 200;
    const auto input = testSignal (frames, 48000.0, 3);

    const auto run = [&] (bool withEvent)
    {
        Instance instance (factory(), host);
        const auto ids = instance.paramIds();
        // Strong bell gains make the EQ change the signal, so switching bypass on has a visible
        // effect.
        instance.setValue (ids[3], 12.0);  // outMidGA: make the filter audible
        instance.setValue (ids[16], -9.0); // outMidGB
        EXPECT_TRUE (instance.activate (48000.0, frames));

        EventList events;

        if (withEvent)
            events.addValue (at, ids[26], 1.0); // bypass on from sample 200

        auto io = input;
        float* ptrs[] = { io[0].data(), io[1].data() };
        EXPECT_EQ (instance.process (ptrs, ptrs, frames, events.input(), nullptr), processContinue);
        return io;
    };

    const auto plain = run (false);
    const auto switched = run (true);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        // Before the event the output must equal the run without it; from sample 200 on it must
        // equal the input exactly, with no ramp.
        for (uint32_t i = 0; i < at; ++i)
            ASSERT_EQ (switched[ch][i], plain[ch][i]) << "sample " << i;

        for (uint32_t i = at; i < frames; ++i)
            ASSERT_EQ (switched[ch][i], input[ch][i]) << "sample " << i;

        // Both samples around the switch were changed in the plain run, so the two checks above
        // test something.
        EXPECT_NE (plain[ch][at - 1], input[ch][at - 1]);
        EXPECT_NE (plain[ch][at], input[ch][at]);
    }
}

TEST_F (ModuleTest, ProcessWithoutUsableBuffersKeepsTheEventsAndReportsAnError)
{
    Instance instance (factory(), host);
    const auto ids = instance.paramIds();
    ASSERT_TRUE (instance.activate (48000.0, 256));

    EventList events;
    events.addValue (10, ids[28], 0.5);

    // A process call with 256 frames but no audio buffers at all.
    Process data {};
    data.framesCount = 256;
    data.inEvents = events.input();

    {
        // The scope makes this thread count as the audio thread for the raw process call.
        TestHost::AudioThreadScope audio (host);
        EXPECT_EQ (instance.plugin->process (instance.plugin, &data), processError);
    }

    // The call failed, yet the value event it carried has still been applied.
    EXPECT_DOUBLE_EQ (instance.value (ids[28]), 0.5);

    // A block of no frames carries only events.
    EventList more;
    more.addValue (0, ids[28], 0.25);
    // Zero frames with null buffers is a valid call that only delivers events.
    EXPECT_EQ (instance.process (nullptr, nullptr, 0, more.input(), nullptr), processContinue);
    EXPECT_DOUBLE_EQ (instance.value (ids[28]), 0.25);
}

TEST_F (ModuleTest, OneBadSampleSpoilsNoMoreThanItsBlock)
{
    const float spikes[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(), 1.0e38f };
    // Sample 1000 falls in block 1 (1000 / 512 = 1), which covers samples 512 to 1023.
    const uint32_t frames = 512, blocks = 40, at = 1000;

    // After the spoiled block the user tries bypass on and off, the P/X
    // switch, or reloading the saved state (all as the host would, by events
    // or through the state extension); from then on everything is finite.
    enum Action { none, bypassOnOff, modeToggle, stateReload };
    // Indexed by Action; `none` adds nothing to the trace.
    const char* const actionNames[] { "", ", bypass on and off", ", P/X toggle", ", state reload" };

    for (const float spike : spikes)
        for (const bool modeX : { false, true })
            for (const bool ms : { false, true })
                for (const Action action : { none, bypassOnOff, modeToggle, stateReload })
                {
                    SCOPED_TRACE (juce::String ("spike ") + juce::String (spike) + (modeX ? " X" : " P")
                                  + (ms ? " M/S" : " L/R") + actionNames[action]);

                    Instance instance (factory(), host);
                    const auto ids = instance.paramIds();
                    // Looks up a module id by parameter name.
                    const auto id = [&ids] (const char* name) { return ids[(size_t) indexOfParameter (name)]; };

                    for (const char* ch : { "A", "B" })
                    {
                        const juce::String c (ch);
                        // High Qs and gains on both channels make the filters resonant, so a bad
                        // sample would stay in their state if nothing cleared it.
                        instance.setValue (id (("outHpQ" + c).toRawUTF8()), 6.0);
                        instance.setValue (id (("outMidG" + c).toRawUTF8()), 9.0);
                        instance.setValue (id (("outLp" + c).toRawUTF8()), 9000.0);
                        instance.setValue (id (("outLpQ" + c).toRawUTF8()), 6.0);
                        instance.setValue (id (("outBassTiltG" + c).toRawUTF8()), 8.0);
                        instance.setValue (id (("outEqModeX" + c).toRawUTF8()), modeX ? 1.0 : 0.0);
                    }
                    instance.setValue (id ("msMode"), ms ? 1.0 : 0.0);
                    instance.setValue (id ("mix"), 0.7);
                    // Saved before activation and, for stateReload, loaded back during block 2.
                    const auto saved = instance.save();
                    ASSERT_TRUE (instance.activate (48000.0, frames));

                    auto signal = testSignal (frames * blocks, 48000.0, 9);
                    // The bad sample goes to the left channel only; the check below covers both
                    // channels, so it also catches spread through M/S.
                    signal[0][at] = spike;

                    for (uint32_t b = 0; b < blocks; ++b)
                    {
                        EventList events;
                        // Bypass is switched on in block 2 and off again in block 3.
                        if (action == bypassOnOff && (b == 2 || b == 3))
                            events.addValue (0, id ("bypass"), b == 2 ? 1.0 : 0.0);
                        if (action == modeToggle && (b == 2 || b == 3))
                            for (const char* name : { "outEqModeXA", "outEqModeXB" })
                                events.addValue (0, id (name), (b == 2) != modeX ? 1.0 : 0.0);
                        // While active: deactivating clears the filters anyway.
                        if (action == stateReload && b == 2)
                        {
                            ASSERT_TRUE (instance.load (saved));
                        }

                        float* io[] = { signal[0].data() + b * frames, signal[1].data() + b * frames };
                        ASSERT_EQ (instance.process (io, io, frames, events.input(), nullptr), processContinue);

                        // Only blocks after the spoiled one (from block 2 on) are checked, and the
                        // `none` action is held to this too, so recovery cannot depend on the
                        // user's action.
                        if (b > at / frames)
                        {
                            for (int ch = 0; ch < 2; ++ch)
                                for (uint32_t i = 0; i < frames; ++i)
                                    ASSERT_TRUE (std::isfinite (io[ch][i])) << "block " << b << " channel " << ch << " frame " << i;
                        }
                    }
                }
}

// A host's reset (a transport jump) clears what a re-activation clears. A
// narrow +12 dB bell at 40 Hz rings for seconds after a 40 Hz sine; after the
// reset silence in gives exact silence out from the first block, and audio
// comes out as from a fresh instance.
TEST_F (ModuleTest, ResetClearsTheFiltersAsReactivationDoes)
{
    // What happens between the ringing and the silence: nothing, a host reset, or deactivate then
    // activate.
    enum Clear { none, reset, reactivate };
    const uint32_t frames = 512;
    const double rate = 48000.0;

    const auto ringing = [&] (Instance& instance)
    {
        const auto ids = instance.paramIds();

        for (const juce::String ch : { "A", "B" })
        {
            instance.setValue (ids[(size_t) indexOfParameter ("outMidF" + ch)], 40.0);
            instance.setValue (ids[(size_t) indexOfParameter ("outMidG" + ch)], 12.0);
            // A Q this high makes the 40 Hz bell narrow enough to ring for seconds.
            instance.setValue (ids[(size_t) indexOfParameter ("outMidQ" + ch)], 17.31);
        }

        EXPECT_TRUE (instance.activate (rate, frames));
    };

    const auto peak = [] (const std::vector<std::vector<float>>& block)
    {
        float p = 0.0f;
        for (const auto& channel : block)
            for (const auto s : channel)
                p = std::max (p, std::abs (s));
        return p;
    };

    for (const auto clear : { none, reset, reactivate })
    {
        SCOPED_TRACE (clear == none ? "nothing" : clear == reset ? "reset" : "deactivate and activate");

        Instance instance (factory(), host);
        ringing (instance);

        for (uint32_t block = 0; block < 50; ++block)
        {
            std::vector<std::vector<float>> sine (2, std::vector<float> (frames));
            for (uint32_t i = 0; i < frames; ++i)
                sine[0][i] = sine[1][i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 40.0
                                                                   * (double) (block * frames + i) / rate);

            float* io[] = { sine[0].data(), sine[1].data() };
            ASSERT_EQ (instance.process (io, io, frames, nullptr, nullptr), processContinue);
        }

        if (clear == reset)
            instance.reset();

        if (clear == reactivate)
        {
            instance.deactivate();
            ASSERT_TRUE (instance.activate (rate, frames));
        }

        for (uint32_t block = 0; block < 20; ++block)
        {
            std::vector<std::vector<float>> silence (2, std::vector<float> (frames, 0.0f));
            float* io[] = { silence[0].data(), silence[1].data() };
            ASSERT_EQ (instance.process (io, io, frames, nullptr, nullptr), processContinue);

            // After a clear, silence in must give exactly 0. Without one, block 19 (about 0.2 s
            // later) must still exceed 0.5, which shows the filter really holds energy.
            if (clear != none)
                ASSERT_EQ (peak (silence), 0.0f) << "block " << block;
            else if (block == 0 || block == 19)
                EXPECT_GT (peak (silence), 0.5f) << "the setting should ring; the test proves nothing";
        }

        if (clear == none)
            continue;

        // A new instance with the same settings: after the clear, the old instance must give
        // bit-identical output to it.
        Instance fresh (factory(), host);
        ringing (fresh);

        for (unsigned block = 0; block < 4; ++block)
        {
            auto cleared = testSignal (frames, rate, block);
            auto reference = cleared;
            float* a[] = { cleared[0].data(), cleared[1].data() };
            float* b[] = { reference[0].data(), reference[1].data() };
            ASSERT_EQ (instance.process (a, a, frames, nullptr, nullptr), processContinue);
            ASSERT_EQ (fresh.process (b, b, frames, nullptr, nullptr), processContinue);
            ASSERT_EQ (cleared, reference) << "block " << block;
        }
    }
}

// Hosts may hand an input channel's buffer out again as any output channel:
// in place, swapped, one buffer for both inputs. Every arrangement gives, bit
// for bit, what separate buffers give, across automation events and in blocks
// longer than announced, which the layer processes in pieces. (The layer
// offers 32-bit buffers only.)
TEST_F (ModuleTest, AnyArrangementOfSharedBuffersGivesTheOutputOfSeparateOnes)
{
    // The buffers an input channel may read from: the two outputs', or two others.
    enum Slot { out0, out1, other0, other1 };

    const struct
    {
        const char* what;
        Slot in0, in1;
    } arrangements[] {
        { "in place", out0, out1 },
        { "swapped", out1, out0 },
        { "left in place only", out0, other1 },
        { "right in place only", other0, out1 },
        { "left input is the right output", out1, other1 },
        { "right input is the left output", other0, out0 },
        { "both inputs one other buffer", other0, other0 },
        { "both inputs the left output", out0, out0 },
        { "both inputs the right output", out1, out1 },
    };

    const struct
    {
        uint32_t announced;
        std::vector<uint32_t> blocks;
    } blockings[] {
        { 256, { 256, 1, 1000, 77, 600, 256 } },
        { 1u << 20, { 20000, 4096, 9000 } }, // longer than the pieces the layer works in
    };

    for (const auto& blocking : blockings)
        for (const auto& arrangement : arrangements)
        {
            SCOPED_TRACE (juce::String (arrangement.what) + ", announced " + juce::String (blocking.announced));

            // Two instances get the same events each block; one works on private copies, the other
            // on the shared arrangement.
            Instance separate (factory(), host), shared (factory(), host);
            ASSERT_TRUE (separate.activate (48000.0, blocking.announced));
            ASSERT_TRUE (shared.activate (48000.0, blocking.announced));
            const auto ids = separate.paramIds();
            std::mt19937 rng (blocking.announced);
            unsigned seed = 0;

            for (const auto frames : blocking.blocks)
            {
                auto events = toEvents (randomChanges (rng, frames), ids);

                // What each buffer holds before the call: distinct signals.
                std::vector<std::vector<float>> slots = testSignal (frames, 48000.0, ++seed);
                for (auto& channel : testSignal (frames, 48000.0, 1000 + seed))
                    slots.push_back (std::move (channel));

                // Copies are taken before the shared call, which overwrites slots 0 and 1.
                std::vector<std::vector<float>> inputs { slots[(size_t) arrangement.in0], slots[(size_t) arrangement.in1] };
                std::vector<std::vector<float>> outputs (2, std::vector<float> (frames, 99.0f));
                float* separateIn[] = { inputs[0].data(), inputs[1].data() };
                float* separateOut[] = { outputs[0].data(), outputs[1].data() };
                ASSERT_EQ (separate.process (separateIn, separateOut, frames, events.input(), nullptr), processContinue);

                float* sharedIn[] = { slots[(size_t) arrangement.in0].data(), slots[(size_t) arrangement.in1].data() };
                // The outputs are always slots 0 and 1, so an input that names out0 or out1
                // aliases an output.
                float* sharedOut[] = { slots[out0].data(), slots[out1].data() };
                ASSERT_EQ (shared.process (sharedIn, sharedOut, frames, events.input(), nullptr), processContinue);

                // The shared call's outputs, now in slots 0 and 1, must match the separate call's
                // outputs bit for bit.
                for (size_t ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (std::memcmp (slots[ch].data(), outputs[ch].data(), frames * sizeof (float)), 0)
                        << "block of " << frames << ", channel " << ch;
            }
        }
}

TEST_F (ModuleTest, ProcessAndResetAllocateNothing)
{
    Instance instance (factory(), host);
    const auto ids = instance.paramIds();

    {
        // The counter sees allocations made inside the module (here while it
        // writes its state), so a zero below means something.
        ChunkedOutput sink (1 << 20);
        // Reserving first keeps the sink's own vector from allocating during the count, so the
        // positive count below must come from the module.
        sink.bytes.reserve (1 << 20);
        tavo::test::ScopedAllocationCount count;
        ASSERT_TRUE (instance.state->save (instance.plugin, sink.stream()));
        EXPECT_GT (count.count(), 0u);
    }

    ASSERT_TRUE (instance.activate (48000.0, 256));

    std::mt19937 rng (11);
    std::vector<EventList> lists;

    // All 64 event lists are built before counting starts; each adds a gesture pair, a modulation
    // and an event of another space to the random values.
    for (int i = 0; i < 64; ++i)
    {
        lists.push_back (toEvents (randomChanges (rng, 256), ids));
        lists.back().addGesture (5, ids[3], true);
        lists.back().addMod (9, ids[4], 0.5);
        lists.back().addForeign (17);
        lists.back().addGesture (250, ids[3], false);
    }

    auto signal = testSignal (256, 48000.0, 5);
    std::vector<std::vector<float>> out (2, std::vector<float> (256));
    float* in[] = { signal[0].data(), signal[1].data() };
    float* outs[] = { out[0].data(), out[1].data() };
    float* swapped[] = { out[1].data(), out[0].data() };
    OutputList sink;
    // Reserved so that storing output events does not allocate while counting.
    sink.events.reserve (1 << 16);

    tavo::test::ScopedAllocationCount count;

    // Separate buffers, then in place with the channels swapped; now and then
    // the host resets.
    for (int block = 0; block < 5000; ++block)
    {
        // The prebuilt lists are reused in turn, so processing reads events without building any.
        auto* chosen = lists[(size_t) block % lists.size()].input();

        // Even blocks run out of place; odd blocks read the output buffers in reverse order, which
        // is in place with the channels swapped.
        if (instance.process (block % 2 == 0 ? in : swapped, outs, 256, chosen, sink.output()) != processContinue)
            FAIL() << "block " << block;

        // Every 50th block is followed by a reset, 100 resets in all.
        if (block % 50 == 49)
            instance.reset();
    }

    // 5000 process calls and 100 resets together must allocate nothing.
    EXPECT_EQ (count.count(), 0u);
}
} // namespace tavo::test::clap
