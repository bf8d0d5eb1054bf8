#include "framework/audiodata/AudioFormatManagerEx.h"
#include "modules/scratch/TarnvelPro.h"

// Hosts and the standalone wrapper create every instance here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The frame sits below the audio material, so the instance's maker registers the formats for it.
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();

    auto* frame = new VraktStudioFrame();
    new TarnvelPro (frame); // registers itself with the frame, which owns it
    return frame;
}
