#pragma once

#include "framework/gui/widgets/ParameterSlider.h"

class Ostrima;

/** The row of on/off switches of the catalogue's file types, square and centred. */
class TypeFilterListGUI final : public juce::Component
{
public:
    explicit TypeFilterListGUI (Ostrima* model);
    ~TypeFilterListGUI() override;

    /** Number of switches times the row's height. */
    int getRequiredWidth() const { return switches.size() * getHeight(); }

    const juce::OwnedArray<ParameterSlider>& getSwitches() const noexcept { return switches; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::WeakReference<Ostrima> model;
    juce::OwnedArray<ParameterSlider> switches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypeFilterListGUI)
};
