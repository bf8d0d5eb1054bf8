#pragma once

#include "framework/audiodata/Marker.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The draggable handle of one marker over a loop's view: a line at the marker's place with a
    square and the marker's name at its foot. The right button drags it onto the material's zero
    crossings. Every release records "marker change". */
class MarkerGUI : public juce::ChangeListener,
                  public juce::Component
{
public:
    explicit MarkerGUI (Marker* marker, int lineOffset = 0);
    ~MarkerGUI() override;

    virtual juce::BorderSize<int> getBorder() const { return juce::BorderSize<int> (handleWidth); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void parentSizeChanged() override { updatePosition(); }

    /** x = round (position × (parent width − 1)) − line offset, as wide as the handle, as high as
        the parent. */
    virtual void updatePosition();

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    Marker* getMarker() const { return marker.get(); }
    int getLineOffset() const noexcept { return lineOffset; }

    static constexpr int handleWidth = 10;

protected:
    float positionAtMouseDown = 0.0f;
    const int lineOffset;
    juce::ComponentBoundsConstrainer constrainer;
    juce::WeakReference<Marker> marker;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerGUI)
};

/** The handle of a region's start: its line stands at the start. */
class RegionStartMarkerGUI final : public MarkerGUI
{
public:
    explicit RegionStartMarkerGUI (StartMarker* start)
        : MarkerGUI (start, 0)
    {
    }
};

/** The handle of a region's end: its line, at x = 9, stands on the end. */
class RegionEndMarkerGUI final : public MarkerGUI
{
public:
    explicit RegionEndMarkerGUI (EndMarker* end)
        : MarkerGUI (end, handleWidth - 1)
    {
    }
};
