// setupProcessing at every kind of rate a host may pass: the module takes
// the rates its filters are designed for and refuses the rest, keeping its
// last good rate; its output stays finite whatever it was given.

#include "RawVst3Host.h"

#include "engine/ParameterFacts.h"
#include "engine/SampleRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace tavo::rawvst3;
using namespace parameterIds;

constexpr int32 blockSize = 512;
constexpr double lastGoodRate = 96000.0;

// Filters near both ends of the range and a loud bell: what a wrong rate
// would push past Nyquist or into instability.
std::vector<Change> shape()
{
    return { { channelA.hpFreq, 0, 0.2 }, { channelA.lpFreq, 0, 0.95 }, { channelA.midGain, 0, 1.0 },
             { channelB.midFreq, 0, 0.9 }, { channelB.midGain, 0, 0.0 }, { channelB.lpFreq, 0, 1.0 } };
}

Stereo renderAt (const std::vector<double>& setups, Steinberg::tresult& lastResult)
{
    Instance instance;

    for (const auto rate : setups)
        lastResult = instance.setup (rate, blockSize);

    instance.start();
    return render (instance, testSignal (blockSize * 40), { blockSize }, shape());
}

TEST (SampleRateSetup, TakesOnlyRatesTheFiltersAreDesignedForAndKeepsTheLastGoodOne)
{
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double rate;
        bool taken;
    };

    const Case cases[] {
        { 0.0, false },
        { std::nan (""), false },
        { -inf, false },
        { inf, false },
        { 1e-300, false },
        { sampleRates::minimum - 1.0, false },
        { sampleRates::minimum, true },
        { sampleRates::maximum, true },
        { sampleRates::maximum + 1.0, false },
        { 1e300, false },
    };

    Steinberg::tresult result = Steinberg::kResultOk;
    const auto atLastGoodRate = renderAt ({ lastGoodRate }, result);
    ASSERT_EQ (result, Steinberg::kResultOk);
    ASSERT_TRUE (allFinite (atLastGoodRate));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate);

        // After a good setup: a refused rate leaves the instance at the good one.
        const auto afterGood = renderAt ({ lastGoodRate, c.rate }, result);
        EXPECT_EQ (result, c.taken ? Steinberg::kResultOk : Steinberg::kResultFalse);
        EXPECT_TRUE (allFinite (afterGood));

        if (! c.taken)
            EXPECT_TRUE (sameBits (afterGood, atLastGoodRate));

        // As the first setup, with no good rate before it.
        const auto first = renderAt ({ c.rate }, result);
        EXPECT_EQ (result, c.taken ? Steinberg::kResultOk : Steinberg::kResultFalse);
        EXPECT_TRUE (allFinite (first));
    }
}
} // namespace
