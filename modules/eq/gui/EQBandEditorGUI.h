#pragma once

#include "framework/gui/lists/AudioItemComp.h"
#include "framework/gui/look/BevelOverlayComp.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/eq/gui/DynamicBandThresholdSlider.h"

class EQScene;
class EQSceneBand;
class SideChainSourceChooser;

/** The one-line editor of the band selected last: every slider, the delete button and a mute click
    act on the same parameter or state of every band in the row's selection. A middle press on the
    frequency, gain or width slider sounds the scene's monitor band until the release. */
class EQBandEditorGUI : public AudioItemComp
{
public:
    explicit EQBandEditorGUI (EQSceneBand* band);
    ~EQBandEditorGUI() override;

    /** The slider of the band's parameter of that name ("freq" … "range", "threshold", "ratio"). */
    ParameterSlider* findSlider (const juce::String& parameterName);
    SideChainSourceChooser& getKeySourceChooser() noexcept { return *keySource; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Over a band's row: a veil while the band is highlighted and another while it is muted, and a
        rim in its scene owner's colour. */
    static void paintBandState (juce::Graphics& g, juce::Rectangle<float> row, EQSceneBand& b, EQScene* s, float rimThickness);

private:
    bool isMonitoringSlider (juce::Component* c) const;
    void relinkSliders();
    void deleteBands();
    void copyMuteToSelection();
    void layOutInTwoLines();

    juce::WeakReference<EQSceneBand> band;
    juce::WeakReference<EQScene> scene;

    ToolbarSlider frequency, gain, width, type, channel, linearPhase, bypassDynamics, range, attack, release;
    DynamicBandThresholdSlider threshold;
    DynamicBandRatioSlider ratio;
    std::unique_ptr<SideChainSourceChooser> keySource;
    std::unique_ptr<BevelOverlayComp> overlay;
    bool monitoring = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandEditorGUI)
};
