#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScene;
class EQScenes;

/** The graph's bottom layer: a double click adds a band whose type follows the zone clicked (shelves
    in the upper corners, passes in the lower ones, band pass and notch along the edges, a peak in
    the middle), at the clicked frequency and gain. */
class EQAddAreaPane final : public juce::Component
{
public:
    EQAddAreaPane (EQScene* scene, EQScenes* instance);
    ~EQAddAreaPane() override;

    /** A zone, darkened slightly while the pointer is over it. */
    class AreaComp final : public juce::Component
    {
    public:
        AreaComp() = default;
        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
    };

    enum Zone
    {
        leftTop = 0,
        leftBottom,
        rightTop,
        rightBottom,
        topStrip,
        bottomStrip,
        centre,
        numZones
    };

    AreaComp& getZone (int zone) noexcept { return zones[zone]; }

    int getBandTypeAt (const juce::MouseEvent& e) const;
    int getBandTypeAt (juce::Point<int> position, bool alt) const;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;

private:
    juce::WeakReference<EQScene> scene;
    juce::WeakReference<EQScenes> instance;
    AreaComp zones[numZones];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQAddAreaPane)
};
