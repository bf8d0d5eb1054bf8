#pragma once

#include "framework/gui/DrommelLook.h"
#include "framework/gui/EditorLayer.h"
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
} // namespace vrakt::test
