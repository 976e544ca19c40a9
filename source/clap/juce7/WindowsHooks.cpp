/*
 * Returns a shared handle that owns a juce::WindowsHooks on Windows, so the hooks last while any
 * copy lives; elsewhere it returns an empty pointer.
 */
#include "WindowsHooks.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <juce_audio_plugin_client/utility/juce_WindowsHooks.h>
#endif

namespace tavo::clap
{
std::shared_ptr<void> hookKeysAndWheelForJuceWindows()
{
   #if JUCE_WINDOWS
    return std::make_shared<juce::WindowsHooks>();
   #else
    return {};
   #endif
}
} // namespace tavo::clap
