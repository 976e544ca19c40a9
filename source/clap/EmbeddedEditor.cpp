/*
 * Holds the processor's editor as the only child of a component that is natively parented into a
 * host window. Host pixels are this component's size times JUCE's global desktop scale, and the
 * editor's own coordinates add its scale factor on top. Size requests from the host go through
 * adjustHostSize and setHostSize, and resized then pushes the new bounds into the editor. When the
 * editor resizes itself, childBoundsChanged resizes this window and calls onResizedItself. The
 * resizingSelf and resizingEditor flags, held by scoped guards, keep each direction from feeding
 * back into the other.
 */
#include "EmbeddedEditor.h"

#include "clap/juce7/WindowsHooks.h"

#include <cmath>

namespace tavo::clap
{
std::pair<uint32_t, uint32_t> approximateRatio (double x, uint32_t maxDenominator)
{
    if (! std::isfinite (x) || x <= 0.0)
        return { 0, 0 };

    // Convergents h/k of the continued fraction of x.
    uint64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    auto rest = x;

    // Capped at 32 terms. For example, x = 1.5 gives 1/1, then 3/2, and stops because the fraction
    // left over is 0.
    for (int i = 0; i < 32; ++i)
    {
        const auto a = (uint64_t) std::floor (rest);
        const auto h2 = a * h1 + h0;
        const auto k2 = a * k1 + k0;

        // The last convergent that fits is kept. When the first one already fails, for example x
        // above UINT32_MAX, k1 stays 0 and 0/0 is returned.
        if (k2 > maxDenominator || h2 > UINT32_MAX)
            break;

        h0 = h1; h1 = h2;
        k0 = k1; k1 = k2;

        const auto fraction = rest - (double) a;

        if (fraction < 1e-9 || std::abs ((double) h1 / (double) k1 - x) < 1e-12 * x)
            break;

        rest = 1.0 / fraction;
    }

    if (k1 == 0)
        return { 0, 0 };

    return { (uint32_t) h1, (uint32_t) k1 };
}

// If the processor gives no editor, the component stays empty and every other method returns early
// or returns a neutral value.
EmbeddedEditor::EmbeddedEditor (juce::AudioProcessor& processor, float scale, std::function<void()> onResized)
    : onResizedItself (std::move (onResized))
{
    setOpaque (true);
    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return;

    // The scale is applied before sizing, so the first bounds already include it.
    if (scale != 1.0f)
        editor->setScaleFactor (scale);

    addAndMakeVisible (editor.get());
    editor->setTopLeftPosition (0, 0);

    // Keeps resized() from pushing this initial size back into the editor.
    const juce::ScopedValueSetter<bool> guard (resizingSelf, true);
    setBounds (sizeToContainEditor());
}

EmbeddedEditor::~EmbeddedEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();

    if (editor != nullptr)
    {
        removeChildComponent (editor.get());
        // Tells the processor the editor it handed out is going away, while the editor still
        // exists.
        editor->processor.editorBeingDeleted (editor.get());
    }

    editor.reset();
}

float EmbeddedEditor::desktopScale()
{
    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

juce::Rectangle<int> EmbeddedEditor::sizeToContainEditor() const
{
    if (editor == nullptr)
        return {};

    // Maps the editor's bounds into this component. For example, a 400x300 editor at scale 1.5
    // becomes 600x450.
    return getLocalArea (editor.get(), editor->getLocalBounds());
}

juce::Point<int> EmbeddedEditor::getHostSize() const
{
    // For example, a width of 600 at a desktop scale of 2.0 is reported as 1200 host pixels.
    const auto scale = desktopScale();
    return { juce::roundToInt ((float) getWidth() * scale), juce::roundToInt ((float) getHeight() * scale) };
}

bool EmbeddedEditor::isResizable() const noexcept
{
    return editor != nullptr && editor->isResizable();
}

juce::Point<int> EmbeddedEditor::adjustHostSize (int width, int height) const
{
    if (editor == nullptr)
        return { width, height };

    auto* constrainer = editor->getConstrainer();

    // A fixed-size editor answers any request with its current size.
    if (! isResizable() || constrainer == nullptr)
        return getHostSize();

    const auto scale = desktopScale();
    // Converts the request from host pixels to this component's units, then into the editor's
    // scaled coordinates, where the constrainer's limits apply.
    const auto inEditor = editor->getLocalArea (this, juce::Rectangle<float> ((float) width / scale, (float) height / scale));

    const auto minW = (float) constrainer->getMinimumWidth();
    const auto maxW = (float) constrainer->getMaximumWidth();
    const auto minH = (float) constrainer->getMinimumHeight();
    const auto maxH = (float) constrainer->getMaximumHeight();

    auto w = juce::jlimit (minW, maxW, inEditor.getWidth());
    auto h = juce::jlimit (minH, maxH, inEditor.getHeight());

    if (const auto ratio = (float) constrainer->getFixedAspectRatio(); ratio > 0.0f && h > 0.0f)
    {
        // Keep the dimension that is already too small for the ratio and derive
        // the other one, then pull both back inside the limits.
        if (w / h > ratio)
        {
            w = h * ratio;

            if (w < minW || w > maxW)
            {
                w = juce::jlimit (minW, maxW, w);
                h = w / ratio;
            }
        }
        else
        {
            h = w / ratio;

            if (h < minH || h > maxH)
            {
                h = juce::jlimit (minH, maxH, h);
                w = h * ratio;
            }
        }
    }

    const auto inSelf = getLocalArea (editor.get(), juce::Rectangle<float> (w, h));
    // Converts back the same way. For example, ratio 2 with a request of 500x200 becomes 400x200
    // before scaling.
    return { juce::roundToInt (inSelf.getWidth() * scale), juce::roundToInt (inSelf.getHeight() * scale) };
}

bool EmbeddedEditor::setHostSize (int width, int height)
{
    if (editor == nullptr || width <= 0 || height <= 0)
        return false;

    const auto current = getHostSize();

    // An unchanged size succeeds even for an editor that cannot resize.
    if (current == juce::Point<int> (width, height))
        return true;

    if (! isResizable())
        return false;

    // A host that asked adjustHostSize first may still be a pixel off after its
    // own rounding.
    const auto adjusted = adjustHostSize (width, height);

    if (std::abs (adjusted.x - width) > 1 || std::abs (adjusted.y - height) > 1)
        return false;

    const auto scale = desktopScale();
    // Stores the size in component units. resized() then passes it on to the editor.
    setSize (juce::roundToInt ((float) width / scale), juce::roundToInt ((float) height / scale));
    return true;
}

void EmbeddedEditor::setEditorScale (float scale)
{
    if (editor == nullptr)
        return;

    // The editor keeps its own size: taking it back from this window, whose
    // size is rounded to whole pixels at the old scale, would drift with
    // every change and store the host's scale as the user's.
    {
        const juce::ScopedValueSetter<bool> guard (resizingEditor, true);
        editor->setScaleFactor (scale);
    }

    {
        const juce::ScopedValueSetter<bool> guard (resizingSelf, true);
        // Guarded so resized() does not set the editor's bounds again.
        setSize (sizeToContainEditor().getWidth(), sizeToContainEditor().getHeight());
    }

    if (onResizedItself)
        onResizedItself();
}

std::pair<uint32_t, uint32_t> EmbeddedEditor::getAspectRatio() const
{
    if (editor == nullptr || editor->getConstrainer() == nullptr)
        return { 0, 0 };

    // A ratio of 0 (none set) becomes 0/0 through approximateRatio.
    return approximateRatio (editor->getConstrainer()->getFixedAspectRatio());
}

bool EmbeddedEditor::attachToParent (void* nativeParent)
{
    if (nativeParent == nullptr)
        return false;

    // Detaches an existing peer first so the window can move to a new parent.
    if (isOnDesktop())
        removeFromDesktop();

    // As JUCE's own plug-in clients embed: the peer becomes a child of the
    // host's window (an X11 child window, or a WS_CHILD window on Windows).
    addToDesktop (0, nativeParent);
    setVisible (true);

    // As JUCE's own plug-in clients do while an editor is open (Windows only).
    if (windowsHooks == nullptr)
        windowsHooks = hookKeysAndWheelForJuceWindows();

    // True only if a native peer was actually created.
    return isOnDesktop();
}

void EmbeddedEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void EmbeddedEditor::resized()
{
    // Skipped while this window is following the editor's own size.
    if (editor == nullptr || resizingSelf)
        return;

    const juce::ScopedValueSetter<bool> guard (resizingEditor, true);
    // Maps this window's bounds into the editor's coordinates, which divides out the editor's
    // scale. The guard stops childBoundsChanged from treating this as a change the editor made
    // itself.
    editor->setBounds (editor->getLocalArea (this, getLocalBounds()).withPosition (0, 0));
}

void EmbeddedEditor::childBoundsChanged (juce::Component* child)
{
    // Reacts only to the editor's own size changes, not to the ones resized() caused.
    if (child != editor.get() || resizingEditor)
        return;

    const auto wanted = sizeToContainEditor();

    // An unchanged size does not bother the host.
    if (wanted.getWidth() == getWidth() && wanted.getHeight() == getHeight())
        return;

    {
        const juce::ScopedValueSetter<bool> guard (resizingSelf, true);
        setSize (wanted.getWidth(), wanted.getHeight());
    }

    if (onResizedItself)
        onResizedItself();
}
} // namespace tavo::clap
