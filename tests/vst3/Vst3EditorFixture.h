#pragma once

// The built Tavo.vst3 loaded through JUCE's VST3 hosting, with its editor in
// a real window (a plain X11 top-level window holding the host's component)
// and the X server's pointer. The program registers a TemporaryHome, so the
// settings file is never the user's.
#include "MessagePump.h"
#include "StateChunks.h"
#include "Vst3Host.h"
#include "X11Parent.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavo::test
{
inline bool waitUntil (const std::function<bool()>& condition, int milliseconds = patientMs)
{
    return pumpUntil (condition, milliseconds);
}

// The host's window: a JUCE component inside a plain X11 top-level window.
struct HostWindow
{
    HostWindow()
    {
        if (! parent.isOpen())
            return;

        content.setBounds (0, 0, 2600, 1400);
        content.addToDesktop (0, reinterpret_cast<void*> (parent.id()));
        content.setVisible (true);
        pumpMessages (100);
    }

    ~HostWindow() { content.removeFromDesktop(); }

    // Some X window below the host's has this size (the plug-in's own).
    bool showsWindowOfSize (juce::Point<int> size) const
    {
        for (auto w : parent.descendants())
            if (parent.sizeOf (w) == std::make_pair (size.x, size.y) && parent.isViewable (w))
                return true;
        return false;
    }

    X11Parent parent { 2600, 1400 };
    juce::Component content;
};

class Vst3Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (window.parent.isOpen()) << "no X display";
        juce::String error;
        plugin = loadBuiltVst3 (48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    void TearDown() override
    {
        closeEditor();
        plugin.reset();
    }

    juce::AudioProcessorEditor& openEditor()
    {
        editor.reset (plugin->createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        window.content.addAndMakeVisible (*editor);
        return *editor;
    }

    // The editor at scale 1, mapped in the host's window and settled.
    bool openEditorOnScreen()
    {
        openEditor().setSize (1220, 636);
        const auto shown = waitUntil ([&] { return window.showsWindowOfSize ({ 1220, 636 }); });
        pumpMessages (300);
        return shown;
    }

    // A left click with the X server's pointer at a point of the host's window.
    void click (int x, int y)
    {
        window.parent.movePointerTo (x, y);
        pumpMessages (50);
        hand.press();
        pumpMessages (50);
        hand.release();
    }

    void closeEditor()
    {
        if (editor != nullptr)
            window.content.removeChildComponent (editor.get());
        editor.reset();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    HostWindow window;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    XTestPointer hand;
};

// What the host hears from the editor: value changes and gesture brackets,
// by hosted parameter, in order.
struct HostEars : public juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        char kind; // 'v' value, 'b' gesture begins, 'e' gesture ends
        int index;
        float value;
    };

    void parameterValueChanged (int index, float value) override { events.push_back ({ 'v', index, value }); }
    void parameterGestureChanged (int index, bool starting) override { events.push_back ({ starting ? 'b' : 'e', index, 0.0f }); }

    std::vector<Event> of (const juce::AudioProcessorParameter& p) const
    {
        std::vector<Event> result;
        for (auto& e : events)
            if (e.index == p.getParameterIndex())
                result.push_back (e);
        return result;
    }

    std::vector<Event> events;
};

// What a host learns of changes that are not parameter changes: it saves a
// project it believes modified.
struct DirtyFlagEars : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++marked;
    }

    int marked = 0;
};

// The component state the module wrote: its chunk and JUCE's trailer.
inline juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return componentState (block);
}

// The processor's own chunk, without JUCE's trailer.
inline juce::MemoryBlock chunkOf (juce::AudioPluginInstance& plugin)
{
    const auto component = stateOf (plugin);
    const auto trailer = expectedTrailer().getSize();
    return component.getSize() > trailer ? juce::MemoryBlock (component.getData(), component.getSize() - trailer)
                                         : juce::MemoryBlock();
}

// As a host restores a project.
inline void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
{
    auto component = chunk;
    component.append (expectedTrailer().getData(), expectedTrailer().getSize());
    const auto hostState = hostStateFor (component);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

// The normalised values the host holds, in the host's parameter order.
inline std::vector<float> hostedValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* p : plugin.getParameters())
        values.push_back (p->getValue());
    return values;
}

// The plain values the module holds, as it saves them.
inline std::map<juce::String, float> moduleValues (juce::AudioPluginInstance& plugin)
{
    return parameterValuesOf (chunkOf (plugin));
}

// The values that differ, for the failure messages.
inline std::string differences (const std::map<juce::String, float>& actual, const std::map<juce::String, float>& expected)
{
    std::string text;
    for (const auto& [id, value] : expected)
        if (const auto found = actual.find (id); found == actual.end() || found->second != value)
            text += id.toStdString() + " expected " + std::to_string (value)
                  + " got " + (found == actual.end() ? std::string ("nothing") : std::to_string (found->second)) + "; ";
    return text;
}

// Waits for the condition, then gives the editor time to break it later.
inline bool holdsAfterSettling (const std::function<bool()>& condition)
{
    const auto reached = waitUntil (condition);
    pumpMessages (300);
    return reached && condition();
}

// What the host hears while it lives: value changes and gestures of every
// parameter, and marks of a modified project.
struct EarsOnEveryParameter
{
    explicit EarsOnEveryParameter (juce::AudioPluginInstance& p) : plugin (p)
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (&ears);
        plugin.addListener (&dirty);
    }

    ~EarsOnEveryParameter()
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (&ears);
        plugin.removeListener (&dirty);
    }

    juce::AudioPluginInstance& plugin;
    HostEars ears;
    DirtyFlagEars dirty;
};
} // namespace tavo::test
