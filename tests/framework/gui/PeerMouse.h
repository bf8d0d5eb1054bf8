#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrakt::test
{
/** Mouse gestures through a desktop window's peer, so JUCE's own dispatch runs; the modifier keys
    are JUCE's current ones for the gesture's length. */
struct PeerMouse
{
    explicit PeerMouse (juce::Component& window)
        : peer (*window.getPeer())
    {
    }

    ~PeerMouse() { juce::ModifierKeys::currentModifiers = {}; }

    void event (juce::Point<int> p, juce::ModifierKeys mods)
    {
        time += 30;
        juce::ModifierKeys::currentModifiers = mods;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    /** Pressed with the buttons and keys of mods, moved through the middle, released; late enough
        never to count as a double click. */
    void drag (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods)
    {
        time += 1000;
        event (from, {});
        event (from, mods);
        event ((from + to) / 2, mods);
        event (to, mods);
        event (to, mods.withoutMouseButtons());
    }

    void click (juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        drag (p, p, mods);
    }

    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace vrakt::test
