#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/frame/VraktFrame.h"
#include "tests/framework/frame/TestProduct.h"

// Hosts and the standalone wrapper create every instance here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The frame sits below the audio material, so the instance's maker registers the formats for it.
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();

    auto* frame = new VraktFrame();
    new TestProduct (frame); // registers itself with the frame, which owns it
    return frame;
}
