#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScene;
class EQSceneBand;
class EQScenes;

/** One band's own response as a faint area between the 0 dB line and its curve, hatched by channel;
    a dynamic band shows what its dynamics give now, filled, and its full response as an outline. */
class EQBandFill final : public juce::ChangeListener,
                         public juce::Component,
                         private juce::Timer
{
public:
    EQBandFill (EQSceneBand* band, EQScenes* instance);
    ~EQBandFill() override;

    EQSceneBand* getBand() const;
    /** Whether the fill repaints at the analyser's rate, as a dynamic band's does. */
    bool isRefreshing() const { return isTimerRunning(); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override { repaint(); }
    void drawResponse (juce::Graphics& g, EQSceneBand& b, bool dynamic, bool filled);
    juce::Array<juce::ChangeBroadcaster*> sources() const;

    juce::WeakReference<EQSceneBand> band;
    juce::WeakReference<EQScene> scene;
    juce::WeakReference<EQScenes> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandFill)
};
