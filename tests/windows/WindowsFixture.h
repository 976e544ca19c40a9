/*
 * Adds helpers to the CLAP module test. It loads the reference once for all tests and loads a
 * fresh VST3 instance per call. It maps string ids to CLAP ids by position. It converts between
 * the full host state of the VST3 and the bare processor chunk by removing or appending the
 * expected trailer.
 */
#pragma once

// What the Windows module tests share: the CLAP harness with the loaded
// Tavo.clap (ModuleFixture.h), Tavo.vst3 through JUCE's VST3 hosting, and the
// reference output of the Linux build.
#include "ModuleFixture.h"
#include "Reference.h"
#include "Vst3Host.h"

namespace tavo::test
{
struct WindowsModules : clap::ModuleTest
{
    static const Reference& reference()
    {
        // The error is static along with the result, so every call re-checks it and a failed load
        // fails each test that uses the reference.
        static juce::String error;
        static const auto loaded = Reference::load (juce::File (TAVO_REFERENCE_DIR), error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return loaded;
    }

    static std::unique_ptr<juce::AudioPluginInstance> loadVst3()
    {
        juce::String error;
        auto plugin = loadBuiltVst3 (Reference::sampleRate, Reference::blockSize, error);
        // A failed load is reported but not fatal, so callers get null and must check before use.
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    static juce::AudioProcessorParameter* vst3Parameter (juce::AudioPluginInstance& plugin, const juce::String& id)
    {
        return findHostedParameter (plugin, id);
    }

    // The CLAP id of a string id, by its place in the layout.
    static tavo::clap::Id clapParameter (const clap::Instance& instance, const juce::String& id)
    {
        const auto index = clap::indexOfParameter (id);
        const auto ids = instance.paramIds();
        // An unknown id gives a negative index, and an index past the instance's ids gives
        // `invalidId` too.
        return index >= 0 && (size_t) index < ids.size() ? ids[(size_t) index] : tavo::clap::invalidId;
    }

    static juce::MemoryBlock processorChunk (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        auto component = componentState (hostState);
        const auto trailer = expectedTrailer();

        // A component shorter than the trailer gives an empty block. Otherwise, for example, a
        // 120-byte component with an 8-byte trailer returns its first 112 bytes.
        if (component.getSize() < trailer.getSize())
            return {};

        component.setSize (component.getSize() - trailer.getSize());
        return component;
    }

    static void setProcessorChunk (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
    {
        // Mirrors `processorChunk`: the trailer goes back on the end before the component is
        // wrapped into host state.
        auto component = chunk;
        component.append (expectedTrailer().getData(), expectedTrailer().getSize());
        const auto hostState = hostStateFor (component);
        plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
    }

    static juce::MemoryBlock toBlock (const std::vector<uint8_t>& bytes) { return { bytes.data(), bytes.size() }; }
    static std::vector<uint8_t> toBytes (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const uint8_t*> (block.getData());
        return { p, p + block.getSize() };
    }
};
} // namespace tavo::test
