#pragma once

#include "GuiTestSupport.h"

#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/model/ModifierKeysSource.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

namespace vrakt::test
{
/** Writes a small capture four times enlarged, pixel by pixel, so that it can be looked at. */
inline void saveEnlarged (const juce::Image& image, const juce::String& name)
{
    saveCapture (image.rescaled (image.getWidth() * 4, image.getHeight() * 4, juce::Graphics::lowResamplingQuality), name);
}

/** The image over the look's base grey, for captures of what paints white on nothing. */
inline juce::Image onBase (const juce::Image& image)
{
    juce::Image composed (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (composed);
    g.fillAll (DrommelLook::getInstance()->baseColour);
    g.drawImageAt (image, 0, 0);
    return composed;
}

/** A product whose editor is an empty panel that tests fill with their own components. */
class PanelProduct final : public Product
{
public:
    explicit PanelProduct (VraktFrame* frame)
        : Product (frame, "PanelProduct")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    std::unique_ptr<juce::Component> createEditor() override { return std::make_unique<juce::Component>(); }
};

/** Mouse gestures through the window's peer, so JUCE's own dispatch runs. */
struct PeerMouse
{
    explicit PeerMouse (juce::Component& w)
        : window (w)
    {
    }

    void event (juce::Point<int> p, juce::ModifierKeys mods)
    {
        time += 30;
        juce::ModifierKeys::currentModifiers = mods; // JUCE takes the keys from here, the buttons from the event
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    /** Points are in c's coordinates. A gesture of its own, too late to count as a second click. */
    void drag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods)
    {
        time += 1000;
        const auto a = window.getLocalPoint (&c, from);
        const auto b = window.getLocalPoint (&c, to);
        event (a, mods.withoutMouseButtons());
        event (a, mods);
        event ((a + b) / 2, mods);
        event (b, mods);
        event (b, mods.withoutMouseButtons());
        juce::ModifierKeys::currentModifiers = {};
    }

    void click (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto centre = c.getLocalBounds().getCentre();
        drag (c, centre, centre, mods);
    }

    /** Two clicks quick enough for a double click. */
    void doubleClick (juce::Component& c)
    {
        time += 1000;
        const auto p = window.getLocalPoint (&c, c.getLocalBounds().getCentre());
        event (p, {});

        for (int i = 0; i < 2; ++i)
        {
            event (p, juce::ModifierKeys::leftButtonModifier);
            event (p, {});
        }
    }

    void press (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        time += 1000;
        const auto p = window.getLocalPoint (&c, c.getLocalBounds().getCentre());
        event (p, {});
        event (p, mods);
    }

    void release (juce::Component& c)
    {
        event (window.getLocalPoint (&c, c.getLocalBounds().getCentre()), {});
    }

    void wheel (juce::Component& c, float deltaX, float deltaY, juce::ModifierKeys mods = {})
    {
        const auto p = window.getLocalPoint (&c, c.getLocalBounds().getCentre());
        event (p, {});
        juce::ModifierKeys::currentModifiers = mods;
        time += 100;
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), time, { deltaX, deltaY, false, false, false });
        juce::ModifierKeys::currentModifiers = {};
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** An open frame editor on the desktop, with the frame's history and lock, whose product panel
    holds what the test adds. Keys come from the modifier-keys source, held empty unless a test
    holds some. */
class FrameEditorTest : public GuiTest
{
protected:
    FrameEditorTest()
    {
        frame.setEditorSize (600, 400);
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));

        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            mouse = std::make_unique<PeerMouse> (*editor);
        }
    }

    ~FrameEditorTest() override
    {
        pumpPendingMessages();
        editor.reset();
        pumpPendingMessages();
    }

    void SetUp() override { ASSERT_NE (editor, nullptr); }

    /** Adds c to the product panel at the bounds. */
    void place (juce::Component& c, juce::Rectangle<int> bounds)
    {
        editor->getProductEditor()->addAndMakeVisible (c);
        c.setBounds (bounds);
    }

    VraktHistory& history() { return *frame.getHistory(); }

    TempMakerFolders folders;
    VraktFrame frame;
    PanelProduct* product = new PanelProduct (&frame);
    std::unique_ptr<VraktFrameGUI> editor;
    std::unique_ptr<PeerMouse> mouse;
    ModifierKeysSource::ScopedOverride noKeys { juce::ModifierKeys() };
};
} // namespace vrakt::test
