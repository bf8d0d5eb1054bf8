#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScenes;
class EQScenesInstanceReference;
class UIStateComponentManager;

/** The analyser layer of the EQ's graph: the curves of every entry of the analyser set, or of the EQ
    itself while that set and the list selection are empty. A click anywhere on it drops the held
    curves. */
class EQAnalysers final : public juce::Component, public juce::ChangeListener
{
public:
    explicit EQAnalysers (EQScenes* instance);
    ~EQAnalysers() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getNumCurves() const noexcept { return curves.size(); }
    juce::Component* getCurve (int index) const noexcept { return curves[index]; }

private:
    std::unique_ptr<UIStateComponentManager> uiState;
    juce::OwnedArray<juce::Component> curves;
    // Weak, so that a reference gone and another made at its address never reads as unchanged.
    juce::Array<juce::WeakReference<EQScenesInstanceReference>> lastSeen;
    juce::WeakReference<EQScenes> instance;
    juce::Time lastRelease;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQAnalysers)
};
