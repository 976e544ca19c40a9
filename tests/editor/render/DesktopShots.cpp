/*
 * Notes the desktop's components, runs open, pumps messages, and snapshots each newly showing one
 * at scale 2 with its zero-origin size. It then dismisses menus and modal components so the next
 * capture starts clean.
 */
#include "DesktopShots.h"

#include "MessagePump.h"

void captureNewWindows (std::vector<DesktopShot>& shots, const std::function<void()>& open)
{
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> before;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        before.add (desktop.getComponent (i));

    open();
    tavo::test::pumpMessages (100);

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); ! before.contains (c) && c->isShowing())
            shots.push_back ({ c->createComponentSnapshot (c->getLocalBounds(), true, 2.0f),
                               c->getLocalBounds().withZeroOrigin() });

    juce::PopupMenu::dismissAllActiveMenus();
    // Exits the topmost modal component one at a time, pumping messages in between, until none is
    // left.
    while (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
    {
        modal->exitModalState (0);
        tavo::test::pumpMessages (20);
    }
    tavo::test::pumpMessages (50);
}
