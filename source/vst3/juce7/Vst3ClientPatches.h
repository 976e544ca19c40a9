#pragma once

// What the edits in the build-tree copy of JUCE 7.0.5's VST3 client call
// (cmake/TavoVst3ClientPatches.cmake): the copy includes this file just
// before its own code, after the VST3 SDK and JUCE's module headers. Nothing
// else includes it.

#include "engine/BlockSizes.h"
#include "engine/SampleRates.h"
#include "engine/juce7/JuceInternals.h"

#include <array>
#include <functional>
#include <utility>

namespace juce::tavo
{
namespace Vst = Steinberg::Vst;
using Steinberg::int32;
using Steinberg::int64;
using Steinberg::tresult;

// setupProcessing: a setup is taken only at a rate the processor runs at and
// with a block size to prepare for; otherwise the last good one stays (the
// client starts at 44.1 kHz and 1024 samples).
inline bool acceptsProcessSetup (const Vst::ProcessSetup& setup) noexcept
{
    return sampleRates::isSupported (setup.sampleRate) && setup.maxSamplesPerBlock > 0;
}

// A taken setup prepares for at most blockSizes::largestPiece samples, however
// large a maximum the host announced: the client's buffers are sized from it
// (a huge one failed to allocate inside the host's call), and longer blocks
// go through in pieces of that size.
inline void boundBlockSize (Vst::ProcessSetup& taken) noexcept
{
    taken.maxSamplesPerBlock = blockSizes::preparedFor (taken.maxSamplesPerBlock);
}

//==============================================================================
// Runs a function on the message thread once the call that posts it has
// returned, even when that call is on the message thread itself. Posts made
// before it runs are one run; one made while it runs is another. A post still
// pending when this goes is dropped (AsyncUpdater's destructor).
class MessageThreadNotice final : private AsyncUpdater
{
public:
    explicit MessageThreadNotice (std::function<void()> toRun) : run (std::move (toRun)) {}

    void post() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override { run(); }

    std::function<void()> run;
};

//==============================================================================
// process: a block longer than the host announced goes through in pieces of
// at most the announced size, as if the host had sent them one after
// another: the audio buffers are offset, each piece sees the parameter
// changes whose sample offsets fall inside it (a point before the block
// counts at its start, one past it at its last sample), and the musical and
// sample positions advance. Input events go with the first piece, output
// parameter changes and events with the last. Nothing is allocated: a block
// whose buses do not fit the fixed room here is answered with silence.
class BlockPieces
{
public:
    template <typename ProcessPiece>
    tresult process (Vst::ProcessData& data, const Vst::ProcessSetup& setup, ProcessPiece&& processPiece)
    {
        const auto announced = setup.maxSamplesPerBlock;

        if (data.numSamples < 0)
            return Steinberg::kResultFalse;

        if (data.numSamples <= announced)
            return processPiece (data);

        const auto doublePrecision = setup.symbolicSampleSize == Vst::kSample64;

        if (announced <= 0 || ! inputs.fits (data.inputs, data.numInputs) || ! outputs.fits (data.outputs, data.numOutputs))
        {
            clearOutputs (data, doublePrecision);
            return Steinberg::kResultFalse;
        }

        auto result = Steinberg::kResultTrue;

        for (int64 start = 0; start < data.numSamples; start += announced)
        {
            const auto length = (int32) jmin ((int64) announced, data.numSamples - start);
            const auto first = start == 0;
            const auto last = start + length == data.numSamples;

            auto piece = data;
            piece.numSamples = length;
            piece.inputs = inputs.offset (data.inputs, data.numInputs, start, doublePrecision);
            piece.outputs = outputs.offset (data.outputs, data.numOutputs, start, doublePrecision);
            piece.inputParameterChanges = data.inputParameterChanges != nullptr
                                              ? changes.view (*data.inputParameterChanges, (int32) start, length, data.numSamples)
                                              : nullptr;
            piece.outputParameterChanges = last ? data.outputParameterChanges : nullptr;
            piece.inputEvents = first ? data.inputEvents : nullptr;
            piece.outputEvents = last ? data.outputEvents : nullptr;
            piece.processContext = advance (data.processContext, start);

            if (processPiece (piece) != Steinberg::kResultTrue)
                result = Steinberg::kResultFalse;
        }

        return result;
    }

private:
    //==============================================================================
    class Buses
    {
    public:
        bool fits (const Vst::AudioBusBuffers* host, int32 count) const noexcept
        {
            if (count < 0 || count > (int32) maxBuses || (count > 0 && host == nullptr))
                return false;

            int64 channels = 0;

            for (int32 i = 0; i < count; ++i)
            {
                if (host[i].numChannels < 0)
                    return false;

                channels += host[i].numChannels;
            }

            return channels <= (int64) maxChannels;
        }

        Vst::AudioBusBuffers* offset (const Vst::AudioBusBuffers* host, int32 count, int64 start, bool doublePrecision) noexcept
        {
            if (host == nullptr)
                return nullptr;

            size_t next = 0;

            for (int32 i = 0; i < count; ++i)
            {
                auto& bus = buses[(size_t) i];
                bus = host[i];

                if (doublePrecision)
                    bus.channelBuffers64 = offsetChannels (host[i].channelBuffers64, bus.numChannels, start, channels64, next);
                else
                    bus.channelBuffers32 = offsetChannels (host[i].channelBuffers32, bus.numChannels, start, channels32, next);

                next += (size_t) bus.numChannels;
            }

            return buses.data();
        }

    private:
        static constexpr size_t maxBuses = 16;
        static constexpr size_t maxChannels = 64;

        template <typename Sample>
        static Sample** offsetChannels (Sample** host, int32 numChannels, int64 start,
                                        std::array<Sample*, maxChannels>& room, size_t next) noexcept
        {
            if (host == nullptr)
                return nullptr;

            for (int32 c = 0; c < numChannels; ++c)
                room[next + (size_t) c] = host[c] != nullptr ? host[c] + start : nullptr;

            return room.data() + next;
        }

        std::array<Vst::AudioBusBuffers, maxBuses> buses {};
        std::array<Vst::Sample32*, maxChannels> channels32 {};
        std::array<Vst::Sample64*, maxChannels> channels64 {};
    };

    //==============================================================================
    // Neither is reference counted: they live as long as the component.
    struct NotCounted
    {
        template <typename Interface>
        static tresult query (Interface* self, const Steinberg::TUID wanted, void** obj) noexcept
        {
            if (Steinberg::FUnknownPrivate::iidEqual (wanted, Interface::iid)
                || Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::FUnknown::iid))
            {
                *obj = self;
                return Steinberg::kResultOk;
            }

            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
    };

    // One host queue as a piece sees it.
    class PieceQueue final : public Vst::IParamValueQueue
    {
    public:
        Vst::IParamValueQueue* host = nullptr;
        int32 start = 0, length = 0, total = 0;

        Vst::ParamID PLUGIN_API getParameterId() override { return host->getParameterId(); }

        int32 PLUGIN_API getPointCount() override
        {
            int32 count = 0;
            forEachPointInside ([&] (int32, Vst::ParamValue) { ++count; return false; });
            return count;
        }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
        {
            int32 at = 0;
            auto found = false;

            forEachPointInside ([&] (int32 offset, Vst::ParamValue pointValue)
            {
                if (at++ != index)
                    return false;

                sampleOffset = offset;
                value = pointValue;
                found = true;
                return true;
            });

            return found ? Steinberg::kResultTrue : Steinberg::kResultFalse;
        }

        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return Steinberg::kResultFalse; }

        tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override { return NotCounted::query<Vst::IParamValueQueue> (this, wanted, obj); }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        // Calls visit (offset within the piece, value) for each point inside
        // the piece, in the host's order, until it returns true.
        template <typename Visit>
        void forEachPointInside (Visit&& visit)
        {
            const auto count = host->getPointCount();

            for (int32 i = 0; i < count; ++i)
            {
                int32 offset = 0;
                Vst::ParamValue value = 0.0;

                if (host->getPoint (i, offset, value) != Steinberg::kResultTrue)
                    continue;

                const auto at = jlimit (0, total - 1, offset);

                if (at >= start && at - start < length && visit (at - start, value))
                    return;
            }
        }
    };

    class PieceChanges final : public Vst::IParameterChanges
    {
    public:
        Vst::IParameterChanges* view (Vst::IParameterChanges& hostChanges, int32 start, int32 length, int32 total) noexcept
        {
            host = &hostChanges;
            queue.start = start;
            queue.length = length;
            queue.total = total;
            return this;
        }

        int32 PLUGIN_API getParameterCount() override { return host->getParameterCount(); }

        // One view serves every queue: the client reads a queue to its end
        // before it asks for the next.
        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            queue.host = host->getParameterData (index);
            return queue.host != nullptr ? &queue : nullptr;
        }

        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
        {
            index = 0;
            return nullptr;
        }

        tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override { return NotCounted::query<Vst::IParameterChanges> (this, wanted, obj); }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        Vst::IParameterChanges* host = nullptr;
        PieceQueue queue;
    };

    //==============================================================================
    Vst::ProcessContext* advance (const Vst::ProcessContext* host, int64 start) noexcept
    {
        if (host == nullptr)
            return nullptr;

        context = *host;
        context.projectTimeSamples += start;
        context.continousTimeSamples += start;

        const auto musicValid = Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kTempoValid;

        if ((context.state & musicValid) == musicValid && context.sampleRate > 0.0)
            context.projectTimeMusic += (double) start / context.sampleRate * context.tempo / 60.0;

        return &context;
    }

    static void clearOutputs (Vst::ProcessData& data, bool doublePrecision) noexcept
    {
        if (data.outputs == nullptr || data.numSamples <= 0)
            return;

        for (int32 i = 0; i < data.numOutputs; ++i)
        {
            const auto& bus = data.outputs[i];

            for (int32 c = 0; c < bus.numChannels; ++c)
            {
                if (doublePrecision && bus.channelBuffers64 != nullptr && bus.channelBuffers64[c] != nullptr)
                    FloatVectorOperations::clear (bus.channelBuffers64[c], data.numSamples);
                else if (! doublePrecision && bus.channelBuffers32 != nullptr && bus.channelBuffers32[c] != nullptr)
                    FloatVectorOperations::clear (bus.channelBuffers32[c], data.numSamples);
            }
        }
    }

    Buses inputs, outputs;
    PieceChanges changes;
    Vst::ProcessContext context {};
};
} // namespace juce::tavo
