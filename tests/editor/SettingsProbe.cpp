// A second process for the settings tests: prints what getSettings reads,
// with the defaults the editor passes, one "key=value" per line. "save" then
// stores a new scale at once, as the editor does after every resize.
#include "editor/Settings.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    const juce::String command (argc == 2 ? argv[1] : "");

    if (command != "get" && command != "save")
    {
        std::cerr << "usage: tavo_settings_probe get|save\n";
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

    if (command == "save")
    {
        settings->setValue ("uiScale", 1.25);
        std::cout << "saved=" << settings->saveIfNeeded() << std::endl;
    }

    return 0;
}
