/*
 * Forwards a double-click to onDoubleClick when one is set; otherwise it is ignored.
 */
#include "DoubleClickTextButton.h"

void DoubleClickTextButton::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
