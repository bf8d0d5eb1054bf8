// JUCE declares its X11 window system only for a file that asks for the X headers first.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/plugin/XEventQueue.h"

#include "support/MessageLoopFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** An unmapped window of this process's own that counts the close requests it hears. */
class CloseCounter final : public juce::Component
{
public:
    CloseCounter()
    {
        setBounds (-10, -10, 1, 1);
        addToDesktop (0);
    }

    void userTriedToCloseWindow() override { ++heard; }

    int heard = 0;
};
} // namespace

namespace vrakt::test
{
bool deliverQueuedXEvents (int timeoutMs)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
    {
        pumpPendingMessages();
        return true;
    }

    // The server queues a connection's events in the order it makes them, and JUCE handles them in that
    // order: a close request sent to a window of ours now comes after everything sent so far, and JUCE's
    // own requests not yet flushed go out before it.
    CloseCounter counter;
    const auto& atoms = windowSystem->getAtoms();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = (::Window) counter.getWindowHandle();
        event.xclient.message_type = atoms.protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) atoms.protocolList[juce::XWindowSystemUtilities::Atoms::DELETE_WINDOW];
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        XFlush (display);
    }

    const auto delivered = pumpMessagesUntil ([&counter]
                                              { return counter.heard > 0; },
                                              timeoutMs);
    pumpPendingMessages();
    return delivered;
}
} // namespace vrakt::test
