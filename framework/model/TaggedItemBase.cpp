/*
 * Compares tagged items by their two texts and builds the plain stored kind, whose drag copies are
 * made anew from content, type and name.
 */
#include "framework/model/TaggedItemBase.h"

TaggedItemBase::~TaggedItemBase()
{
    masterReference.clear();
}

bool TaggedItemBase::equals (const TaggedItemBase& other) const
{
    return getContentText() == other.getContentText() && getTypeText() == other.getTypeText();
}

bool TaggedItemBase::isExistingFile() const
{
    const auto path = getContentText();
    // The absolute-path test comes first because juce::File asserts on relative paths; empty
    // content or a folder gives false.
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

SimpleTaggedItem::SimpleTaggedItem (const juce::String& c, const juce::String& type, const juce::String& name)
    : typeText (type)
    , content (c)
{
    setName (name, false);
}

SimpleTaggedItem::~SimpleTaggedItem() = default;

std::unique_ptr<DraggableObject> SimpleTaggedItem::createDraggable() const
{
    return std::make_unique<SimpleTaggedItem> (content, typeText, getName());
}
