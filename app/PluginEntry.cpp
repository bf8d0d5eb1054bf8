#include "framework/audiodata/AudioFormatManagerEx.h"
#include "HostedStudioFrame.h"
#include "modules/scratch/TarnvelPro.h"
#include "modules/scratch/gui/ScratchEditorLayer.h"

// Hosts and the standalone wrapper create every instance here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The frame sits below the audio material and the editor layer, so the instance's maker
    // registers the formats and installs the editor layer for it.
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
    ScratchEditorLayer::install();

    // The product registers itself with the frame, which owns it.
    return new HostedStudioFrame ([] (VraktStudioFrame& frame) { new TarnvelPro (&frame); });
}
