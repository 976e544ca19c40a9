#pragma once

// The longest piece of audio a module hands the processor at once. A host
// may announce any maximum block size (some announce huge ones for offline
// work); each module works in pieces of at most this many frames, so nothing
// it prepares grows with the host's figure. Plain constants, no JUCE.
namespace blockSizes
{
constexpr int largestPiece = 8192;

// The size a module prepares for when the host announces `announced` (> 0).
constexpr int preparedFor (int announced) noexcept
{
    return announced < largestPiece ? announced : largestPiece;
}
} // namespace blockSizes
