#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQAnalysers;
class EQGraphicEditors;
class EQScenes;
class GritComp;

/** The EQ window's middle row: the scene's frequency grid, the analyser layer and the response layer
    over a dark fill, framed in the focused instance's colour while reference rows are selected. */
class EQMasterGUI final : public juce::Component,
                          public juce::ChangeListener,
                          public juce::SettableTooltipClient
{
public:
    explicit EQMasterGUI (EQScenes* instance);
    ~EQMasterGUI() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    GritComp& getGrid() noexcept { return *grid; }
    EQAnalysers& getAnalysers() noexcept { return *analysers; }
    EQGraphicEditors& getGraphicEditors() noexcept { return *graph; }

private:
    std::unique_ptr<GritComp> grid;
    std::unique_ptr<EQAnalysers> analysers;
    std::unique_ptr<EQGraphicEditors> graph;
    juce::WeakReference<EQScenes> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQMasterGUI)
};
