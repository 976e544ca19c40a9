#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tavo::test
{
// What the Linux build wrote with tavo_windows_reference (see there).
struct ReferenceSetting
{
    juce::String id;
    double plain = 0.0;
    float normalised = 0.0f;
};

struct ReferenceCase
{
    juce::String name;
    std::vector<ReferenceSetting> settings;
    std::vector<float> output; // planar stereo
    juce::MemoryBlock state;
};

struct Reference
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    juce::File folder;
    std::vector<float> input; // planar stereo
    std::vector<ReferenceCase> cases;
    juce::MemoryBlock bankState;
    std::vector<ReferenceSetting> bankValues; // every parameter, in order

    int frames() const noexcept { return (int) input.size() / 2; }

    // Empty cases and a message in `error` when the folder is incomplete.
    static Reference load (const juce::File& folder, juce::String& error);
};

// Largest difference between two planar signals of one length; infinity when
// the lengths differ.
double maxDifference (const std::vector<float>& a, const std::vector<float>& b);
} // namespace tavo::test
