// A second process for the settings tests: prints what getSettings reads,
// with the defaults the editor passes, one "key=value" per line.
#include "editor/Settings.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2 || juce::String (argv[1]) != "get")
    {
        std::cerr << "usage: tavo_settings_probe get\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    auto* settings = getSettings();

    std::cout << "file=" << settings->getFile().getFullPathName() << "\n"
              << "uiScale=" << settings->getDoubleValue ("uiScale", 1.0) << "\n"
              << "optShowInSpec=" << settings->getBoolValue ("optShowInSpec", true) << "\n"
              << "optShowOutSpec=" << settings->getBoolValue ("optShowOutSpec", true) << "\n"
              << "optShowBranding=" << settings->getBoolValue ("optShowBranding", true) << "\n"
              << "optPerfMode=" << settings->getBoolValue ("optPerfMode", false) << "\n"
              << "lastFileChooserDir=" << settings->getValue ("lastFileChooserDir", {}) << std::endl;
    return 0;
}
