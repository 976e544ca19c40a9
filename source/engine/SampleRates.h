#pragma once

// The sample rates Tavo runs at: from telephone rate, where the filters'
// frequencies are still kept below Nyquist, to eight times 96 kHz. Each
// module refuses a host's rate outside them (CLAP activate, VST3
// setupProcessing) and keeps its last good one. Plain constants, no JUCE.
namespace sampleRates
{
constexpr double minimum = 8000.0;
constexpr double maximum = 768000.0;

// False for NaN too.
constexpr bool isSupported (double rate) noexcept
{
    return rate >= minimum && rate <= maximum;
}
} // namespace sampleRates
