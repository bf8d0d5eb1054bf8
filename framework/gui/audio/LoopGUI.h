#pragma once

#include "framework/audiodata/Loop.h"
#include "framework/gui/audio/MarkerGUI.h"
#include "framework/gui/audio/RegionGUI.h"

/** The transparent layer over a wave that holds the handles and region views of a loop. It takes no
    clicks itself; it hears those of its children and of the wave below: a right-drag selects a span
    (selectionMade), a double click places the needle. */
class LoopGUI : public juce::Component,
                public juce::ChangeListener,
                public ClassMessageListener
{
public:
    explicit LoopGUI (Loop* loop = nullptr);
    ~LoopGUI() override;

    void setLoop (Loop* newLoop);
    Loop* getLoop() const { return loop.get(); }

    /** The span from start to end (0 .. 1) was selected in the row of regions under the release;
        tells the loop's listeners. */
    virtual void selectionMade (int row, float start, float end);

    /** Views for the loop's markers and regions, made afresh. */
    virtual void rebuild();

    int getNumMarkerViews() const noexcept { return markerViews.size(); }
    MarkerGUI* getMarkerView (int index) const noexcept { return markerViews[index]; }
    int getNumRegionViews() const noexcept { return regionViews.size(); }
    RegionGUI* getRegionView (int index) const noexcept { return regionViews[index]; }
    bool isSelecting() const noexcept { return selecting; }

    void resized() override;
    void childBoundsChanged (juce::Component*) override { repaint(); }
    void paintOverChildren (juce::Graphics& g) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override { rebuild(); }
    void handleClassMessage (ClassMessageBroadcaster*, int) override {}

private:
    void detach();

    bool selecting = false;
    int selectionStart = 0, selectionWidth = 0;
    juce::WeakReference<Loop> loop;
    juce::OwnedArray<RegionGUI> regionViews;
    juce::OwnedArray<MarkerGUI> markerViews;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopGUI)
};
