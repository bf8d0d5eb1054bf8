#pragma once

#include <juce_core/juce_core.h>

/** An object that has an icon: the id under which the icon set holds it. */
class IconSource
{
public:
    virtual ~IconSource() = default;

    virtual juce::String getIconName() const = 0;
};

/** An object that can be dragged between views; it shows its icon while dragged. The drag holds
    it weakly, so one deleted during its drag is no longer found there. */
class DraggableObject : public virtual IconSource
{
public:
    ~DraggableObject() override = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (DraggableObject)
};
