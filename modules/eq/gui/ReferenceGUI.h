#pragma once

#include "framework/gui/lists/AudioItemComp.h"

class ColorPickerButton;
class CurveButton;
class EQScenes;
class EQScenesInstanceReference;
class GraphButton;
class MeterGUI;
class MuteButton;
class NamableObjectLabel;
class ParameterSlider;
class ParentChooser;
class Saturation;
class SoloButton;
class ToolbarSlider;

/** The row of one reference: its instance's colour, name, power, analyser and curve buttons, monitor,
    gain, scale, curve switch, saturation and lock, with its level meter. With Alt the switches and
    saturation sliders act on the selected instances, or on all of them; a press follows the analyser
    and focus sets of a reference in "follow selection" mode. */
class ReferenceGUI final : public AudioItemComp
{
public:
    explicit ReferenceGUI (EQScenesInstanceReference* reference);
    ~ReferenceGUI() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void selectItemWithModifiers (ListItem* item, juce::ModifierKeys modifiers) override;

    EQScenesInstanceReference* getReference() const { return reference.get(); }
    ToolbarSlider& getInputSaturationSlider() noexcept { return *inputSaturation; }
    ToolbarSlider& getOutputSaturationSlider() noexcept { return *outputSaturation; }
    ToolbarSlider& getCurveSwitch() noexcept { return *curveSwitch; }
    ToolbarSlider& getBypassSlider() noexcept { return *bypass; }
    ToolbarSlider& getGainSlider() noexcept { return *gain; }
    ParameterSlider& getMonitorSlider() noexcept { return *monitor; }
    GraphButton& getGraphButton() noexcept { return *graphButton; }
    CurveButton& getCurveButton() noexcept { return *curveButton; }
    MeterGUI& getMeter() noexcept { return *meter; }

private:
    /** The direct child that the event started in, or this row. */
    juce::Component* childOf (const juce::MouseEvent& e) const;
    /** The instances an Alt gesture acts on: the selected ones when two or more are selected, else
        all; each only while it resolves. Weak, as a menu can outlive any of them. */
    juce::Array<juce::WeakReference<EQScenes>> targetsOf (bool withAlt) const;
    void linkSlider (ParameterSlider& slider, const juce::MouseEvent& e);
    void changeSaturation (const juce::MouseEvent& e, bool input);
    void showChannelMenu (juce::Component& at, const juce::String& header, int itemId, bool audible, bool withOk);
    static Saturation& stageOf (EQScenes& eq, bool input);
    bool isInList() const;

    juce::WeakReference<EQScenesInstanceReference> reference;
    juce::WeakReference<EQScenes> referenced;
    // The EQ whose refresh rate the row listens to, kept apart as the reference may go first.
    juce::WeakReference<EQScenes> owner;

    std::unique_ptr<ToolbarSlider> saturationSwitch, curveSwitch, inputSaturation, outputSaturation;
    std::unique_ptr<ColorPickerButton> colourPicker;
    std::unique_ptr<MuteButton> muteButton;
    std::unique_ptr<SoloButton> soloButton;
    std::unique_ptr<MeterGUI> meter;
    std::unique_ptr<NamableObjectLabel> nameLabel;
    std::unique_ptr<ToolbarSlider> lock, gain, scale, bypass;
    std::unique_ptr<GraphButton> graphButton;
    std::unique_ptr<CurveButton> curveButton;
    std::unique_ptr<ParentChooser> parentChooser;
    std::unique_ptr<ParameterSlider> monitor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferenceGUI)
};
