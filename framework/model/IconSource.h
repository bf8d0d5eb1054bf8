#pragma once

#include <juce_core/juce_core.h>

/** An object that has an icon: the id under which the icon set holds it. */
class IconSource
{
public:
    virtual ~IconSource() = default;

    virtual juce::String getIconName() const = 0;
};

/** An object that can be dragged between views; it shows its icon while dragged. */
class DraggableObject : public virtual IconSource
{
public:
    ~DraggableObject() override = default;
};
