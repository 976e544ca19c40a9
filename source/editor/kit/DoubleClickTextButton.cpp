#include "DoubleClickTextButton.h"

void DoubleClickTextButton::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE delivers double-clicks to disabled components too.
    if (isEnabled() && onDoubleClick)
        onDoubleClick();
}
