#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQBandFills;
class EQBandGraph;
class EQBandGraphDotPane;
class EQScenes;
class EQScenesInstanceReference;
class UIStateComponentManager;

/** The response layer of the EQ's graph: a summed curve per focused instance, then the band fills of
    the band reader and the dots of the focused instance's scene. With no instance focused and no row
    selected it shows the EQ itself. It rebuilds only when the focus set really changed. */
class EQGraphicEditors final : public juce::Component,
                               public juce::ChangeListener,
                               public juce::SettableTooltipClient
{
public:
    explicit EQGraphicEditors (EQScenes* instance);
    ~EQGraphicEditors() override;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getNumCurves() const noexcept { return curves.size(); }
    EQBandGraph* getCurve (int index) const noexcept { return curves[index]; }
    EQBandFills* getFills() const noexcept { return fills.get(); }
    EQBandGraphDotPane* getDots() const noexcept { return dots.get(); }

private:
    std::unique_ptr<UIStateComponentManager> uiState;
    juce::OwnedArray<EQBandGraph> curves;
    std::unique_ptr<EQBandFills> fills;
    std::unique_ptr<EQBandGraphDotPane> dots;
    juce::Array<juce::WeakReference<EQScenesInstanceReference>> lastSeen;
    juce::WeakReference<EQScenes> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQGraphicEditors)
};
