#pragma once

#include "framework/gui/lists/AudioItemComp.h"
#include "framework/gui/widgets/ToolbarSlider.h"

class EQScene;
class EQSceneBand;
class SideChainSourceChooser;

/** A band's row in the EQ window's band list: name, move and delete buttons, mute and solo, and a
    slider for each of its parameters, the dynamics included, on six lines. */
class EQBandListGUI : public AudioItemComp
{
public:
    explicit EQBandListGUI (EQSceneBand* band);
    ~EQBandListGUI() override;

    ToolbarSlider* findSlider (const juce::String& parameterName) const;
    SideChainSourceChooser& getKeySourceChooser() noexcept { return *keySource; }
    IconButton& getMoveNextButton() noexcept { return *moveNext; }
    IconButton& getMovePreviousButton() noexcept { return *movePrevious; }

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::WeakReference<EQSceneBand> band;
    juce::WeakReference<EQScene> scene;
    juce::OwnedArray<ToolbarSlider> sliders;
    std::unique_ptr<IconButton> moveNext, movePrevious;
    std::unique_ptr<SideChainSourceChooser> keySource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandListGUI)
};
