#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A stack of owned children along one axis that sizes itself to them: the last added sits at offset
    0, each child takes at least the look's icon size along the axis and the full size across it. */
class ContentSizedComponent : public juce::Component
{
public:
    enum Orientation
    {
        vertical = 0,
        horizontal = 1
    };

    explicit ContentSizedComponent (int orientation);
    ~ContentSizedComponent() override;

    /** Takes ownership and shows the child in front of the others. */
    void addContent (juce::Component* child);

    /** Deletes the children, the last added first. */
    void clearContent();

    /** Searched from the end; -1 when the component is not in the stack. */
    int indexOfContent (juce::Component* child) const;

    int getNumContents() const noexcept { return content.size(); }
    juce::Component* getContent (int index) const noexcept { return content[index]; }

    int getOrientation() const noexcept { return orientation; }

    /** The own width when horizontal, the own height when vertical. */
    int getExtent() const;

    /** The sum of the children's extents. */
    int getContentExtent() const;

    /** Grows or shrinks along the axis to the content, or only lays out again when it fits already. */
    void updateSize();

    void resized() override;
    void childBoundsChanged (juce::Component*) override;

private:
    int getExtentOf (const juce::Component& child) const;

    int orientation;
    bool layingOut = false;
    juce::OwnedArray<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentSizedComponent)
};
