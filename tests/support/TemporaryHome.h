#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace tavo::test
{
// Points HOME at a fresh temporary folder for the whole test program, before
// any test runs: the settings file lives below HOME and is bound on first
// use, and tests must neither read nor change the user's. Register it once
// per program:
//   const auto* const home = ::testing::AddGlobalTestEnvironment (new tavo::test::TemporaryHome);
class TemporaryHome : public ::testing::Environment
{
public:
    // With settings: the settings file starts with these keys and texts.
    explicit TemporaryHome (juce::StringPairArray initialSettings = {}) : initial (std::move (initialSettings)) {}

    void SetUp() override
    {
        folder() = juce::File::createTempFile ("tavo-home");
        folder().createDirectory();
        ::setenv ("HOME", folder().getFullPathName().toRawUTF8(), 1);

        if (initial.size() > 0)
            writeSettings (initial);
    }

    void TearDown() override { folder().deleteRecursively(); }

    static juce::File& folder()
    {
        static juce::File home;
        return home;
    }

    // The settings file as JUCE places it for the product's options.
    static juce::File settingsFile() { return folder().getChildFile (".Tavo").getChildFile ("Tavo.settings"); }

    // Writes the settings file as the product would, with these keys and texts.
    static void writeSettings (const juce::StringPairArray& values)
    {
        juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
        for (auto& key : values.getAllKeys())
            xml << "  <VALUE name=\"" << key << "\" val=\"" << values[key] << "\"/>\n";
        xml << "</PROPERTIES>\n";

        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (xml);
    }

    // The text a key has in the settings file now, or the fallback.
    static juce::String readSetting (const juce::String& key, const juce::String& fallback)
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");
        return fallback;
    }

    // The size the editor opens at by the settings file as it is now.
    static std::pair<int, int> editorOpeningSize()
    {
        const auto s = juce::jlimit (0.75f, 2.0f, readSetting ("uiScale", "1").getFloatValue());
        return { (int) std::round (1220.0f * s), (int) std::round (636.0f * s) };
    }

    // A stored window scale of 1.3: the editor opens at 1586 x 827.
    static juce::StringPairArray scaleOf1Point3()
    {
        juce::StringPairArray values;
        values.set ("uiScale", "1.3");
        return values;
    }

private:
    juce::StringPairArray initial;
};
} // namespace tavo::test
