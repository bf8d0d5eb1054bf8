#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A named area of a drop target, in its owner's coordinates; the owner's layout sets the area. */
class DropZone final
{
public:
    DropZone (const juce::String& zoneName, juce::Rectangle<int> zoneArea)
        : area (zoneArea)
        , name (zoneName)
    {
    }

    ~DropZone() { masterReference.clear(); }

    juce::Rectangle<int> getArea() const { return area; }
    void setArea (juce::Rectangle<int> newArea) { area = newArea; }
    juce::String getName() const { return name; }

    /** Left and top edges inside, right and bottom outside. */
    bool contains (juce::Point<int> p) const { return area.contains (p); }

private:
    juce::Rectangle<int> area;
    juce::String name;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DropZone)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropZone)
};
