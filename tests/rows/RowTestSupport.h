#pragma once

#include "rows/OutFilterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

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
} // namespace tavo::test
