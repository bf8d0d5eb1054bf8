/*
 * Stacks owned children along one axis and keeps its own length equal to their sum. A child that
 * changes its bounds reaches updateSize through childBoundsChanged, which either resizes the
 * stack, and so leads to resized, or calls resized directly. The layingOut flag keeps the placing
 * done in resized from starting that cycle again.
 */
#include "framework/gui/layout/ContentSizedComponent.h"

#include "framework/gui/look/DrommelLook.h"

ContentSizedComponent::ContentSizedComponent (int o)
    : orientation (o)
{
}

ContentSizedComponent::~ContentSizedComponent()
{
    clearContent();
}

void ContentSizedComponent::addContent (juce::Component* child)
{
    if (child == nullptr)
        return;

    // The array owns the child, so it must be added only once. Adding or clearing does not lay
    // out: call updateSize afterwards.
    content.add (child);
    addAndMakeVisible (child);
}

void ContentSizedComponent::clearContent()
{
    // Taken out of the array first, so a child's deletion never finds itself laid out again.
    while (! content.isEmpty())
        std::unique_ptr<juce::Component> (content.removeAndReturn (content.size() - 1)).reset();
}

int ContentSizedComponent::indexOfContent (juce::Component* child) const
{
    for (int i = content.size(); --i >= 0;)
        if (content.getUnchecked (i) == child)
            return i;

    return -1;
}

int ContentSizedComponent::getExtent() const
{
    return orientation == horizontal ? getWidth() : getHeight();
}

int ContentSizedComponent::getExtentOf (const juce::Component& child) const
{
    const auto along = orientation == horizontal ? child.getWidth() : child.getHeight();
    // With an icon size of 24, a child 10 long counts as 24 and one 40 long as 40.
    return juce::jmax (DrommelLook::getInstance()->iconSize, along);
}

int ContentSizedComponent::getContentExtent() const
{
    auto sum = 0;

    for (auto* child : content)
        sum += getExtentOf (*child);

    return sum;
}

void ContentSizedComponent::updateSize()
{
    const auto extent = getContentExtent();

    // setSize with an unchanged size would not call resized, so the children are placed directly.
    if (extent == getExtent())
        resized();
    else if (orientation == horizontal)
        setSize (extent, getHeight());
    else
        setSize (getWidth(), extent);
}

void ContentSizedComponent::childBoundsChanged (juce::Component*)
{
    // Placing a child moves it too; its extent is the one just counted, so nothing is to be resized.
    if (! layingOut)
        updateSize();
}

void ContentSizedComponent::resized()
{
    const juce::ScopedValueSetter<bool> placing (layingOut, true);
    auto offset = 0;

    // Walks from the last added: with A 30 long and then B 50 long, B lands at 0 and A at 50.
    for (int i = content.size(); --i >= 0;)
    {
        auto* child = content.getUnchecked (i);
        const auto extent = getExtentOf (*child);

        if (orientation == horizontal)
            child->setBounds (offset, 0, extent, getHeight());
        else
            child->setBounds (0, offset, getWidth(), extent);

        offset += extent;
    }
}
