#pragma once

#include "framework/audiodata/Region.h"
#include "framework/gui/audio/MarkerGUI.h"

class LoopGUI;

/** The span of a region over a loop's view, grabbed only at its 10-pixel label bar (at the top for
    the loop's first region, at the bottom for the others); its two handles live in the loop view.
    Dragging the bar moves the span and keeps its length; every release records "region change". */
class RegionGUI : public juce::Component,
                  public juce::ChangeListener,
                  public juce::Timer
{
public:
    RegionGUI (Region* region, LoopGUI* loopView);
    ~RegionGUI() override;

    /** x and width from the region's start and length over the parent's width, then the handles. */
    void updatePosition();

    void setFirst (bool shouldBeFirst) { isFirst = shouldBeFirst; }
    bool isFirstRegion() const noexcept { return isFirst; }

    Region* getRegion() const { return region.get(); }
    MarkerGUI& getStartHandle() noexcept { return *startHandle; }
    MarkerGUI& getEndHandle() noexcept { return *endHandle; }

    /** The y of the label bar. */
    int getBarY() const { return isFirst ? 0 : getHeight() - barHeight; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void parentSizeChanged() override { updatePosition(); }
    void enablementChanged() override { repaint(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** No region raises its highlight, so this never runs. */
    void timerCallback() override {}

    static constexpr int barHeight = 10;

private:
    bool isFirst = false;
    juce::WeakReference<Region> region;
    juce::Component::SafePointer<LoopGUI> loopView;
    std::unique_ptr<MarkerGUI> startHandle, endHandle;
    float startAtMouseDown = 0.0f;
    float flash = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegionGUI)
};
