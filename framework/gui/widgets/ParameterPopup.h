#pragma once

#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"
#include "framework/model/Parameter.h"

class ParameterSlider;

/** The floating editor of one parameter in the shared popup: its name over a full-width slider,
    dragged by the name. It edits with the lock and history of the slider that opened it, as it
    lives on the desktop, outside the editor. */
class ParameterPopup : public juce::Component,
                       public juce::Button::Listener,
                       public LockSource,
                       public HistorySource
{
public:
    ParameterPopup (Parameter* parameter, ParameterSlider* target);
    ~ParameterPopup() override;

    /** Shows the popup of the parameter under the target, reusing the open one when it shows the
        same parameter; with editText its text editor opens and the popup stays while the user types. */
    static void showFor (Parameter* parameter, ParameterSlider* target, bool editText);

    ParameterSlider& getSlider() noexcept { return *slider; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::DrawableButton& getExpandButton() noexcept { return expandButton; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;

    /** The lock found above the target slider (the fallback lock once it is gone). */
    juce::CriticalSection& getLock() override;

    /** The history found above the target slider (none once it is gone). */
    VraktHistory* getHistory() override;

private:
    void updateSize();

    juce::Label nameLabel;
    std::unique_ptr<ParameterSlider> slider;
    juce::DrawableButton expandButton { "expand", juce::DrawableButton::ImageOnButtonBackground };
    juce::ComponentDragger dragger;
    juce::Component::SafePointer<juce::Component> target;
    juce::WeakReference<Parameter> parameter;
    juce::String valueText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterPopup)
};
