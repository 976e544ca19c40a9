// A host that hands over blocks longer than the maximum it announced in
// setupProcessing (hosts must not; some do). The module processes such a
// block in pieces of at most the announced size: its output is bit for bit
// what the same audio and parameter changes give in blocks of the announced
// size, and nothing past the buffers it prepared is touched (the ASan build
// runs these too).

#include "RawVst3Host.h"

#include "engine/BlockSizes.h"
#include "engine/ParameterFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
using namespace tavo::rawvst3;
using namespace parameterIds;

// A shape at the start, then changes spread over the run: two points of one
// parameter inside one announced block (the later one holds there), changes
// on the last sample of a block and on the first of the next, and one late.
std::vector<Change> automation()
{
    return {
        { channelA.midGain, 0, 0.9 }, { channelA.midFreq, 0, 0.3 }, { channelA.midQ, 0, 0.7 },
        { channelB.hpFreq, 0, 0.35 }, { channelB.lpFreq, 0, 0.6 }, { mix, 0, 0.8 },
        { mix, 100, 0.5 }, { mix, 300, 0.65 },
        { channelA.midGain, 511, 0.2 }, { channelB.midGain, 512, 0.85 },
        { channelA.hpFreq, 700, 0.4 }, { channelA.hpFreq, 1023, 0.1 },
        { channelB.lpQ, 1500, 0.9 }, { msMode, 2047, 1.0 },
        { channelA.midFreq, 3333, 0.55 }, { mix, 4000, 1.0 },
    };
}

Stereo renderFresh (int32 announced, const std::vector<int32>& hostBlocks, const Stereo& signal, const std::vector<Change>& changes)
{
    Instance instance;
    EXPECT_EQ (instance.setup (48000.0, announced), Steinberg::kResultOk);
    instance.start();
    return render (instance, signal, hostBlocks, changes);
}

// The blocks a host keeping to the announced size sends for the same audio:
// each of the other host's blocks cut into announced-size pieces.
std::vector<int32> inAnnouncedPieces (int32 announced, int32 hostBlock, int32 total)
{
    std::vector<int32> blocks;

    for (int32 start = 0; start < total; start += hostBlock)
        for (int32 piece = 0, length = std::min (hostBlock, total - start); piece < length; piece += announced)
            blocks.push_back (std::min (announced, length - piece));

    return blocks;
}

TEST (OversizeBlocks, GiveWhatAnnouncedSizeBlocksGive)
{
    struct Case
    {
        int32 announced, hostBlock, total;
    };

    const Case cases[] {
        { 512, 1024, 4096 },  // twice the announced size
        { 512, 2048, 4096 },
        { 512, 8192, 8192 },
        { 512, 1000, 5000 },  // pieces that do not divide it
        { 64, 4113, 8226 },
        { 1, 37, 111 },       // one sample at a time
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "announced " << c.announced << ", host blocks of " << c.hostBlock);
        const auto signal = testSignal (c.total);
        const auto expected = renderFresh (c.announced, inAnnouncedPieces (c.announced, c.hostBlock, c.total), signal, automation());
        const auto got = renderFresh (c.announced, { c.hostBlock }, signal, automation());

        ASSERT_TRUE (allFinite (got));
        EXPECT_TRUE (sameBits (got, expected));
    }
}

// A host may announce a huge maximum (offline work): the module prepares for
// at most the largest piece, so nothing it sizes grows with the host's
// figure, and a long block goes through in pieces of that size (the ASan
// run caps allocations, so preparing for the announced size fails there).
TEST (OversizeBlocks, AHugeAnnouncedSizePreparesForTheLargestPiece)
{
    const auto piece = blockSizes::largestPiece;
    const auto total = 3 * piece + 1000;
    const auto signal = testSignal (total);
    auto changes = automation();
    changes.insert (changes.end(), { { channelA.midGain, piece + 10, 0.1 }, { mix, 2 * piece + 5, 0.3 },
                                     { channelB.midFreq, 3 * piece + 999, 0.25 } });
    const auto expected = renderFresh (piece, inAnnouncedPieces (piece, total, total), signal, changes);

    for (const int32 announced : { piece + 1, 1 << 20, std::numeric_limits<int32>::max() })
    {
        SCOPED_TRACE (announced);
        const auto got = renderFresh (announced, { total }, signal, changes);

        ASSERT_TRUE (allFinite (got));
        EXPECT_TRUE (sameBits (got, expected));
    }
}

// A setup without a block size is refused like any other unusable setup: the
// last good size stays and bounds the pieces.
TEST (OversizeBlocks, ASetupWithoutABlockSizeKeepsTheLastGoodOne)
{
    const auto signal = testSignal (8192);
    const auto expected = renderFresh (512, { 512 }, signal, automation());

    for (const int32 unusable : { 0, -1, -512 })
    {
        SCOPED_TRACE (unusable);
        Instance instance;
        ASSERT_EQ (instance.setup (48000.0, 512), Steinberg::kResultOk);
        EXPECT_EQ (instance.setup (48000.0, unusable), Steinberg::kResultFalse);
        instance.start();

        const auto got = render (instance, signal, { 4096 }, automation());
        ASSERT_TRUE (allFinite (got));
        EXPECT_TRUE (sameBits (got, expected));
    }
}

// With no good setup ever given, the module keeps the one it starts with, as
// if the host had made no setup at all; small blocks and large ones fit it.
TEST (OversizeBlocks, AFirstSetupWithoutABlockSizeLeavesTheStartingOne)
{
    const auto signal = testSignal (64 * 4 + 65536);
    const auto renderSmallThenLarge = [&] (Instance& instance)
    {
        const auto part = [&] (size_t from, size_t to)
        {
            return Stereo { std::vector<float> (signal[0].begin() + (long) from, signal[0].begin() + (long) to),
                            std::vector<float> (signal[1].begin() + (long) from, signal[1].begin() + (long) to) };
        };

        auto got = render (instance, part (0, 256), { 64 }, automation());
        const auto large = render (instance, part (256, signal[0].size()), { 65536 }, {});

        for (size_t ch = 0; ch < 2; ++ch)
            got[ch].insert (got[ch].end(), large[ch].begin(), large[ch].end());

        return got;
    };

    Instance refused;
    EXPECT_EQ (refused.setup (48000.0, 0), Steinberg::kResultFalse);
    refused.start();
    const auto got = renderSmallThenLarge (refused);

    Instance untouched;
    untouched.start();

    ASSERT_TRUE (allFinite (got));
    EXPECT_TRUE (sameBits (got, renderSmallThenLarge (untouched)));
}
} // namespace
