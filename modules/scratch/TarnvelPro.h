#pragma once

#include "framework/frame/VraktStudioFrame.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/Tarnvel.h"

/** The shipped instrument: the scratch product playing the extended scratch node, with the host told
    the node's latency whenever the oversampling changes. */
class TarnvelPro final : public Tarnvel,
                         public MultiOverSampler::Listener,
                         private juce::ChangeListener
{
public:
    explicit TarnvelPro (VraktStudioFrame* frame);
    ~TarnvelPro() override;

    void oversampledRateChanged (double oversampledRate) override;

    /** The host hears the latency at once: an offline renderer may run the first block with no
        message dispatched after a prepare or a state load. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releasePreparedPreset() override;

    ScratcherModuleExtended* getExtendedModule() const noexcept { return extended.get(); }

    /** Three quarters of the main display's user area, or the frame's default size without a display. */
    static juce::Rectangle<int> getEditorSizeFor (const juce::Displays::Display* display);

    /** The least size at which the editor's layout holds: the browser's search area (its tag grid
        at the grid's default rows), three result rows and the whole preview strip in its column,
        and beside it the EQ's reference row: fourteen squares of two icons and its meter an icon wide. */
    static constexpr int leastEditorWidth = 1066, leastEditorHeight = 668;

    /** The frame editor keeps the editor from shrinking below this. */
    juce::Rectangle<float> getDefaultEditorBounds() const override { return { 0.0f, 0.0f, (float) leastEditorWidth, (float) leastEditorHeight }; }

private:
    /** The EQ's latency may have changed. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override { oversampledRateChanged (0.0); }

    juce::WeakReference<ScratcherModuleExtended> extended;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnvelPro)
};
