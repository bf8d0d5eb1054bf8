#pragma once

#include "framework/gui/frame/EditorLayer.h"
#include "framework/gui/look/DrommelLook.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

namespace vrakt::test
{
/** Writes a capture beside the test program, where a developer can look at it. */
inline void saveCapture (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gui-captures");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}

/** Whether two colours agree channel by channel within the tolerance (alpha ignored). */
inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto near = [tolerance] (int a, int b)
    { return std::abs (a - b) <= tolerance; };

    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (false) << " is not near " << expected.toDisplayString (false);
}

inline juce::Image paintInto (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** The editor layer is installed once, as the plug-in entry does it. */
class GuiTest : public ::testing::Test
{
protected:
    GuiTest()
    {
        EditorLayer::install();
        ignoreXErrors();
    }

    DrommelLook& look = *DrommelLook::getInstance();
};
/** Gestures through a window's peer, so that JUCE's own mouse dispatch runs. */
struct Mouse
{
    static inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    static inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

    explicit Mouse (juce::Component& window)
        : peer (*window.getPeer())
    {
    }

    void event (juce::Point<int> p, juce::ModifierKeys mods)
    {
        time += 30;
        juce::ModifierKeys::currentModifiers = mods;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        juce::ModifierKeys::currentModifiers = {};
    }

    void wheel (juce::Point<int> p, float deltaY, juce::ModifierKeys mods = {})
    {
        event (p, {});
        juce::ModifierKeys::currentModifiers = mods;
        time += 30;
        peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), time, { 0.0f, deltaY, false, false, false });
        juce::ModifierKeys::currentModifiers = {};
    }

    /** A gesture of its own, too late to count as a second click. */
    void drag (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods)
    {
        time += 1000;
        event (from, {});
        event (from, mods);
        event ((from + to) / 2, mods);
        event (to, mods);
        event (to, {});
    }

    void click (juce::Point<int> p, juce::ModifierKeys mods = left) { drag (p, p, mods); }

    void doubleClick (juce::Point<int> p)
    {
        click (p, left);
        event (p, left);
        event (p, {});
    }


    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace vrakt::test
