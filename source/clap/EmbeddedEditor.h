#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tavo::clap
{
// The window that goes into the host's parent window (X11 or Win32): it holds the processor's
// editor at the host's scale and follows the editor's size limits and aspect
// ratio. Sizes in the public interface are host pixels.
class EmbeddedEditor : public juce::Component
{
public:
    // onResizedItself: the editor changed its own size; the host should follow.
    EmbeddedEditor (juce::AudioProcessor& processor, float scale, std::function<void()> onResizedItself);
    ~EmbeddedEditor() override;

    bool hasEditor() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    juce::Point<int> getHostSize() const;
    bool isResizable() const noexcept;

    // The nearest size the editor accepts (its limits, then its aspect ratio).
    juce::Point<int> adjustHostSize (int width, int height) const;

    // False (and nothing changes) when the editor cannot take this size.
    bool setHostSize (int width, int height);

    void setEditorScale (float scale);

    // Aspect ratio as whole numbers (0/0 when the editor has none).
    std::pair<uint32_t, uint32_t> getAspectRatio() const;

    bool attachToParent (void* nativeParent);

    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component*) override;

private:
    juce::Rectangle<int> sizeToContainEditor() const;
    static float desktopScale();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::function<void()> onResizedItself;
    bool resizingEditor = false;
    bool resizingSelf = false;
    std::shared_ptr<void> windowsHooks; // Windows only: see attachToParent
};

// The fraction p/q with q <= maxDenominator closest to x (continued fractions).
std::pair<uint32_t, uint32_t> approximateRatio (double x, uint32_t maxDenominator = 10000);
} // namespace tavo::clap
