#include "modules/scratch/TarnvelPro.h"

TarnvelPro::TarnvelPro (VraktStudioFrame* frame)
    : Tarnvel (frame, "TarnvelPro")
{
    if (frame != nullptr)
    {
        const auto size = getEditorSizeFor (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
        frame->setDefaultEditorSize (size.getWidth(), size.getHeight());
    }

    auto* node = new ScratcherModuleExtended();
    extended = node;
    setModule (node);
    loadDefault();

    node->getOverSampler().addListener (this);
    node->getEq().getElementChanges().addChangeListener (this);
    oversampledRateChanged (node->getOverSampler().getOversampledRate());
}

TarnvelPro::~TarnvelPro()
{
    if (auto* node = extended.get())
    {
        node->getOverSampler().removeListener (this);
        node->getEq().getElementChanges().removeChangeListener (this);
    }

    extended = nullptr;
}

juce::Rectangle<int> TarnvelPro::getEditorSizeFor (const juce::Displays::Display* display)
{
    if (display == nullptr)
        return { VraktFrame::defaultEditorWidth, VraktFrame::defaultEditorHeight };

    // Never below the size at which the layout holds: a small screen shows such an editor in part.
    const auto area = display->userArea;
    return { juce::jmax (leastEditorWidth, (int) (0.75 * area.getWidth())),
             juce::jmax (leastEditorHeight, (int) (0.75 * area.getHeight())) };
}

void TarnvelPro::oversampledRateChanged (double)
{
    if (auto* frame = getFrame())
        if (auto* node = extended.get())
            frame->setLatencySamples (node->getLatency());
}

void TarnvelPro::prepareToPlay (double sampleRate, int blockSize)
{
    Tarnvel::prepareToPlay (sampleRate, blockSize);
    oversampledRateChanged (0.0);
}

void TarnvelPro::releasePreparedPreset()
{
    Tarnvel::releasePreparedPreset();
    oversampledRateChanged (0.0);
}
