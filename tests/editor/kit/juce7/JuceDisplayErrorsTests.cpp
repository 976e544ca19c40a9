// The hooks that keep X errors on JUCE's connection from the process's X
// error handler, on real connections to the X server. The process's handler
// here records every error that reaches it, in place of a host's that would
// end the process.
#include "MessagePump.h"
#include "X11Parent.h"
#include "editor/kit/juce7/JuceDisplayErrors.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

using namespace tavo::test;

namespace
{
// The errors that reached the process's handler from a connection.
int reachedFrom (const XErrorRecorder& handler, const X11Parent& connection)
{
    int count = 0;
    for (const auto& e : handler.errors())
        count += e.connection == connection.connection() ? 1 : 0;
    return count;
}
} // namespace

// Two connections stand for those of two modules' JUCE copies, a third is
// the host's own. Each hooked connection keeps its errors and counts them,
// hooked once however often it is asked; every other connection's errors
// reach the process's handler; a connection that closes takes its hook
// along, in whichever order the two close, and a new connection that gets
// a closed one's address starts unhooked and is hooked when asked.
TEST (JuceDisplayErrors, EachHookedConnectionKeepsItsErrorsUntilItClosesInEitherOrder)
{
    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "the first closes first" : "the second closes first");
        X11Parent host (10, 10);
        auto first = std::make_unique<X11Parent> (10, 10), second = std::make_unique<X11Parent> (10, 10);
        ASSERT_TRUE (host.isOpen() && first->isOpen() && second->isOpen()) << "no X display";
        XErrorRecorder handler;

        ASSERT_TRUE (JuceDisplayErrors::absorbOn (const_cast<void*> (first->connection())));
        ASSERT_TRUE (JuceDisplayErrors::absorbOn (const_cast<void*> (second->connection())));
        ASSERT_TRUE (JuceDisplayErrors::absorbOn (const_cast<void*> (first->connection())));

        auto absorbed = JuceDisplayErrors::absorbedCount();
        first->makeBadRequest();
        second->makeBadRequest();
        host.makeBadRequest();
        EXPECT_EQ (JuceDisplayErrors::absorbedCount(), absorbed + 2);
        EXPECT_EQ (reachedFrom (handler, *first) + reachedFrom (handler, *second), 0);
        EXPECT_EQ (reachedFrom (handler, host), 1);

        auto& closing = firstClosesFirst ? first : second;
        auto& staying = firstClosesFirst ? second : first;
        const auto* const closedAddress = closing->connection();
        closing.reset();

        // glibc hands a freed block of the same size straight back: the next
        // connection usually gets the closed one's address, and must still
        // start unhooked and be hooked when asked.
        for (int attempt = 0; attempt < 10 && (closing == nullptr || closing->connection() != closedAddress); ++attempt)
            closing = std::make_unique<X11Parent> (10, 10);

        absorbed = JuceDisplayErrors::absorbedCount();
        closing->makeBadRequest();
        staying->makeBadRequest();
        EXPECT_EQ (JuceDisplayErrors::absorbedCount(), absorbed + 1) << "only the connection still hooked";
        EXPECT_EQ (reachedFrom (handler, *closing), 1);
        EXPECT_EQ (reachedFrom (handler, *staying), 0);

        ASSERT_TRUE (JuceDisplayErrors::absorbOn (const_cast<void*> (closing->connection())));
        closing->makeBadRequest();
        EXPECT_EQ (JuceDisplayErrors::absorbedCount(), absorbed + 2);
        EXPECT_EQ (reachedFrom (handler, *closing), 1);
    }
}

// An editor's window inside a host's window that the host destroys: JUCE's
// calls about it, from the window's removal on, are errors on JUCE's own
// connection, which the hook keeps and counts.
TEST (JuceDisplayErrors, JucesOwnConnectionKeepsTheErrorsOfAWindowTheHostDestroyed)
{
    juce::ScopedJuceInitialiser_GUI gui;
    JuceDisplayErrors::absorbOnJuceDisplay();

    X11Parent top (400, 300);
    ASSERT_TRUE (top.isOpen()) << "no X display";
    XErrorRecorder handler;
    const auto container = top.addContainer (0, 0, 400, 300);
    juce::Component editor;
    editor.setBounds (0, 0, 400, 300);
    editor.addToDesktop (0, reinterpret_cast<void*> (container));
    editor.setVisible (true);
    pumpMessages (100);

    const auto absorbed = JuceDisplayErrors::absorbedCount();
    top.destroy (container);
    top.nudge();
    pumpMessages (100);
    editor.removeFromDesktop();

    EXPECT_GT (JuceDisplayErrors::absorbedCount(), absorbed);
    EXPECT_TRUE (handler.errors().empty()) << describe (handler.errors());
    top.makeBadRequest();
    EXPECT_EQ (reachedFrom (handler, top), 1);
}
