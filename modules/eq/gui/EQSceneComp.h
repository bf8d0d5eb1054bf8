#pragma once

#include "framework/gui/lists/AudioItemCompLight.h"

class EQScene;

/** A scene's row in a list of scenes: its name, its delete button and "D", which opens the step
    "duplicate scene". A press selects this scene alone, whatever the modifiers. */
class EQSceneComp : public AudioItemCompLight
{
public:
    explicit EQSceneComp (EQScene* scene);
    ~EQSceneComp() override;

    juce::TextButton& getDuplicateButton() noexcept { return duplicateButton; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

private:
    juce::WeakReference<EQScene> scene;
    juce::TextButton duplicateButton { "D" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQSceneComp)
};
