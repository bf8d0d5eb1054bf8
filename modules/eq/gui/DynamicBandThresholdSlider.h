#pragma once

#include "framework/gui/widgets/ToolbarSlider.h"

class EQSceneBand;
class Parameter;

/** A band's dynamics slider whose menu (a right or control click) offers its parameter's modulation
    entries and what the kind of slider adds. */
class DynamicBandSlider : public ToolbarSlider
{
public:
    void mouseUp (const juce::MouseEvent& e) override;

protected:
    DynamicBandSlider (EQSceneBand* band, Parameter* sliderParameter);
    ~DynamicBandSlider() override;

    /** The band's parameter whose modulation entries the menu holds. */
    virtual Parameter& getMenuParameter (EQSceneBand& b) const = 0;
    /** Adds items of the band's own after the modulation entries; an empty menu is not shown. */
    virtual void addBandItems (juce::PopupMenu&, EQSceneBand&) {}
    /** Acts on a chosen item that addBandItems added; false for a modulation entry. */
    virtual bool handleBandItem (int, EQSceneBand&) { return false; }

private:
    juce::WeakReference<EQSceneBand> band;

    JUCE_DECLARE_NON_COPYABLE (DynamicBandSlider)
};

/** The dynamics threshold of a band; its menu offers the threshold's modulation and switches the
    band's band-pass detector. */
class DynamicBandThresholdSlider : public DynamicBandSlider
{
public:
    explicit DynamicBandThresholdSlider (EQSceneBand* band);
    ~DynamicBandThresholdSlider() override;

    /** Apart from every modulation entry's id. */
    static constexpr int bandPassDetectorId = 1;

private:
    Parameter& getMenuParameter (EQSceneBand& b) const override;
    void addBandItems (juce::PopupMenu& menu, EQSceneBand& b) override;
    bool handleBandItem (int result, EQSceneBand& b) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicBandThresholdSlider)
};

/** The dynamics ratio of a band; its menu holds the ratio's modulation entries only. */
class DynamicBandRatioSlider : public DynamicBandSlider
{
public:
    explicit DynamicBandRatioSlider (EQSceneBand* band);
    ~DynamicBandRatioSlider() override;

private:
    Parameter& getMenuParameter (EQSceneBand& b) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicBandRatioSlider)
};
