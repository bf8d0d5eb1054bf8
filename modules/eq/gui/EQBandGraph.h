#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScene;
class EQScenes;

/** A scene's summed response as lines: one for the bands on all channels, one per channel that adds
    that channel's bands to it, and dashed lines where dynamic bands take part. */
class EQBandGraph final : public juce::ChangeListener,
                          public juce::Component
{
public:
    EQBandGraph (EQScene* scene, EQScenes* instance);
    ~EQBandGraph() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;

    /** What a scene's drawn response follows: its channel switches, bypass, owner, control changes
        and bands, and the focus set of the instance it is drawn in. */
    static juce::Array<juce::ChangeBroadcaster*> responseSources (EQScene* scene, EQScenes* instance);

private:
    void drawChannelCurve (juce::Graphics& g, std::vector<float>& sum, int channel, bool dynamicPass);
    juce::Array<juce::ChangeBroadcaster*> sources() const;

    juce::WeakReference<EQScene> scene;
    juce::WeakReference<EQScenes> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandGraph)
};
