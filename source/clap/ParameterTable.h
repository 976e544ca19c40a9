#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tavo::clap
{
// The processor's parameters as the host sees them: in getParameters() order,
// with ids derived from the string ids (so they survive reordering and new
// parameters) and values in each parameter's real range.
class ParameterTable
{
public:
    struct Entry
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        juce::RangedAudioParameter* ranged = nullptr;
        Id id = invalidId;
        uint32_t flags = 0;
        double minValue = 0.0;
        double maxValue = 1.0;
        double defaultValue = 0.0;
    };

    explicit ParameterTable (juce::AudioProcessor& processor);

    int size() const noexcept { return (int) entries.size(); }
    const Entry& operator[] (int index) const noexcept { return entries[(size_t) index]; }

    // -1 when the host names a parameter we do not have.
    int indexOf (Id id) const noexcept;

    // Host value (real range) to the parameter's 0..1 value; stepped values are
    // truncated as the ABI prescribes.
    float toNormalised (int index, double value) const noexcept;
    double toReal (int index, float normalised) const noexcept;
    double currentValue (int index) const noexcept;

    void fillInfo (int index, ParamInfo& info) const noexcept;
    juce::String valueToText (int index, double value, int maximumLength) const;
    // False when the text holds no number (or, for a switch, none of JUCE's
    // words for on and off); the value is then clamped and stepped as a
    // host value is.
    bool textToValue (int index, const juce::String& text, double& value) const;

    // FNV-1a of the UTF-8 id, kept in the positive int32 range for hosts that
    // store ids signed.
    static Id idForString (const juce::String& stringId) noexcept;

private:
    std::vector<Entry> entries;
    std::vector<std::pair<Id, int>> byId; // sorted by id
};
} // namespace tavo::clap
