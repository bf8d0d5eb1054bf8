#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The standard icon push or toggle button: an icon of the icon set on a base-grey rounded box with
    the look's bevel. Negative connected-edge flags switch the bevel and the disabled veil off. */
class IconButton : public juce::ShapeButton,
                   public juce::Button::Listener
{
public:
    /** Named after the icon when no name is given. */
    IconButton (const juce::String& iconId, const juce::String& name);
    ~IconButton() override;

    void setIcon (const juce::String& newIconId);
    const juce::String& getIconId() const noexcept { return iconId; }

    /** Sets the toggle state without telling listeners. */
    void setToggled (bool on);

    /** Mouse, cursor, enablement and alpha (1 or 0.3) together. */
    void setActive (bool active);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged() override;
    using juce::Button::Listener::buttonStateChanged;

private:
    void applyShape();

    juce::String iconId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
