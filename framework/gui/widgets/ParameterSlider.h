#pragma once

#include "framework/gui/look/BevelOverlayComp.h"
#include "framework/model/HelpRenderer.h"
#include "framework/model/Parameter.h"

/** The one control through which editors change parameters: a box that shows the name or icon at
    rest and the value while it changes, with a bar from the parameter's origin. Vertical drags, the
    wheel, typed text, clicks and Command-click (reset) change every linked parameter together,
    under the lock and into the undo history found above the slider.

    Only the label's text editor and font are used; the slider paints itself. */
class ParameterSlider : public juce::Label,
                        public juce::Slider::Listener,
                        public juce::ChangeListener,
                        public juce::Timer,
                        public HelpCompSource,
                        public LinkedParameterControl
{
public:
    /** The leading number is not used; showValue keeps the value text in place of the icon. */
    ParameterSlider (int, Parameter* parameter, const juce::String& title = {}, bool showValue = false);
    ~ParameterSlider() override;

    //==============================================================================
    /** Makes p the main parameter (and a linked one); null leaves the slider without one. */
    void setParameter (Parameter* p);

    /** The main parameter while it lives, else the first linked one, else null. */
    Parameter* getParameter() const;

    void addLinkedParameter (Parameter* p);

    /** Forgets the linked parameters; the main one stays the main one. */
    void clearLinkedParameters();

    juce::Array<juce::WeakReference<Parameter>> getLinkedParameters() const override { return linkedParameters; }
    int getMenuOptions() const override { return menuOptions; }
    void beginChangeOfLinkedParameters() override;
    void setValueOfLinkedParameters (double value) override;
    void endChangeOfLinkedParameters (const juce::String& name) override;

    //==============================================================================
    /** An icon of the icon set shown in place of the name; empty shows the name. */
    void setIconName (const juce::String& name);
    const juce::String& getIconName() const noexcept { return iconName; }

    /** The title, else the main parameter's name text, else empty. */
    juce::String getSliderName() const;

    /** A word shown before the value, saying what it means where the parameter's name would not
        ("res" for a pass filter's gain); empty for none. */
    void setValueLabel (const juce::String& label);
    const juce::String& getValueLabel() const noexcept { return valueLabel; }

    /** A press then sets the value from the x position before the gesture starts. */
    void setClickSetsValue (bool shouldSet) { clickSetsValue = shouldSet; }
    void setPopupEnabled (bool enabled) { popupDisabled = ! enabled; }

    /** Whether a press, the wheel or a double click opens the parameter popup: when the slider's
        ParameterGroup shows popups, it has an icon and popups are enabled. */
    virtual bool opensPopup();

    /** The text that paint draws now: the value while it changes (or always with showValue), else
        the name; the name also when linked parameters disagree; empty while the icon shows. */
    juce::String getDisplayedText() const;

    /** A value text as it fits the width in the font: its unit written the usual way ("dB", "Hz",
        "kHz" from 1000 Hz on), then with fewer decimals, then without the unit; texts that do not
        start with a number (names, options) come back as they are. */
    static juce::String fitValueText (const juce::String& text, const juce::Font& font, float width);

    /** A wheel gesture has begun its undo transaction and not yet ended. */
    bool isWheelGestureOpen() const noexcept { return wheelGestureOpen; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Also reached when the editor loses focus. */
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    /** A new ParameterAnalyzer of the main parameter. */
    std::unique_ptr<juce::Component> createHelpComponent() override;

protected:
    /** Subclasses draw over the text or icon here. */
    virtual void paintExtras (juce::Graphics&) {}

private:
    void recordAll();
    juce::ModifierKeys keysOf (const juce::MouseEvent& e) const;

    BevelOverlayComp bevel;
    bool valueChanged = false;
    bool popupDisabled = false;
    bool showValue;
    juce::String valueLabel;
    int menuOptions = 0;
    juce::String title;
    bool wheelGestureOpen = false;
    bool clickSetsValue = false;
    juce::Path iconPath;
    juce::String iconName;
    juce::WeakReference<Parameter> parameter;
    juce::Array<juce::WeakReference<Parameter>> linkedParameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
