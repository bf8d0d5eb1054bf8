#pragma once

#include "tests/framework/gui/ParameterTestSupport.h"

#include "modules/analyser/AnalyserSettings.h"
#include "modules/analyser/gui/AnalyserEditorLayer.h"

namespace vrakt::test
{
/** An open frame editor with the analyser views installed and one settings object at 44.1 kHz. */
class AnalyserViewTest : public FrameEditorTest
{
protected:
    AnalyserViewTest()
    {
        AnalyserEditorLayer::install();
        settings.setSampleRate (44100.0);
    }

    AnalyserSettings settings;
};

/** Whether any pixel of the area is drawn at all. */
inline bool anyPixelIn (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;

    return false;
}
} // namespace vrakt::test
