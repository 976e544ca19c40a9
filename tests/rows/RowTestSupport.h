#pragma once

#include "rows/OutFilterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace tavo::test
{
// The 26 per-channel ids in the order the editor hands them to the row.
inline const char* const rowParameterIds[26] {
    "outHpA", "outHpB", "outHpQA", "outHpQB", "outMidFA", "outMidFB", "outMidGA", "outMidGB",
    "outMidQA", "outMidQB", "outLpA", "outLpB", "outLpQA", "outLpQB", "outDeltaA", "outDeltaB",
    "outBassTiltFA", "outBassTiltFB", "outBassTiltGA", "outBassTiltGB", "outTrebTiltFA", "outTrebTiltFB",
    "outTrebTiltGA", "outTrebTiltGB", "outEqModeXA", "outEqModeXB"
};

inline std::unique_ptr<OutFilterRow> makeRow (juce::AudioProcessorValueTreeState& apvts)
{
    const auto* id = rowParameterIds;
    return std::make_unique<OutFilterRow> (apvts, id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8],
                                           id[9], id[10], id[11], id[12], id[13], id[14], id[15], id[16], id[17],
                                           id[18], id[19], id[20], id[21], id[22], id[23], id[24], id[25]);
}

// Band stems in the row's band order; add "A" or "B".
inline const char* const bandStems[OutFilterRow::numBands] {
    "outHp", "outHpQ", "outMidF", "outMidG", "outMidQ", "outLp", "outLpQ",
    "outBassTiltF", "outBassTiltG", "outTrebTiltF", "outTrebTiltG"
};

inline juce::String bandId (int band, char channel) { return juce::String (bandStems[band]) + channel; }

// What the host hears: value changes and gesture brackets, in order.
struct HostRecorder : public juce::AudioProcessorListener
{
    struct Event
    {
        char kind; // 'v' value, 'b' gesture begins, 'e' gesture ends
        int index;
        float value;
    };

    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ 'v', index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index, 0 }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index, 0 }); }

    int gestures() const { return (int) std::count_if (events.begin(), events.end(), [] (auto& e) { return e.kind != 'v'; }); }

    // Every value lies inside a gesture of its parameter, gestures do not
    // overlap on one parameter, and every gesture has ended.
    ::testing::AssertionResult valuesInsideGestures() const
    {
        std::map<int, int> open;

        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& e = events[i];
            auto& count = open[e.index];

            if ((e.kind == 'b' && count++ != 0) || (e.kind == 'e' && --count != 0) || (e.kind == 'v' && count != 1))
                return ::testing::AssertionFailure() << "event " << i << " ('" << e.kind << "', parameter " << e.index << ")";
        }

        for (auto& [index, count] : open)
            if (count != 0)
                return ::testing::AssertionFailure() << "parameter " << index << "'s gesture left open";

        return ::testing::AssertionSuccess();
    }
};
} // namespace tavo::test
