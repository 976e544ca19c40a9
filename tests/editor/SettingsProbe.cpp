// A second process for the settings tests: prints what getSettings reads,
// with the defaults the editor passes, one "key=value" per line. "save" then
// stores a new scale at once, as the editor does after every resize; "later"
// turns the performance mode on and waits for the save delay to store it;
// "unsaved" turns it on and ends, leaving the store to the unloading.
#include "editor/Settings.h"
#include "engine/juce7/DispatchNextMessage.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    const juce::String command (argc == 2 ? argv[1] : "");

    if (command != "get" && command != "save" && command != "later" && command != "unsaved")
    {
        std::cerr << "usage: tavo_settings_probe get|save|later|unsaved\n";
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

    if (command == "later" || command == "unsaved")
        settings->setValue ("optPerfMode", true);

    if (command == "later")
    {
        // The delay is three seconds; waits on the timer's message, whatever
        // the machine's load.
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;

        while (settings->needsToBeSaved() && juce::Time::getMillisecondCounter() < deadline)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (5);

        std::cout << "saved=" << ! settings->needsToBeSaved() << std::endl;
    }

    return 0;
}
