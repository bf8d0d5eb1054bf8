#pragma once

#include "framework/model/IconSource.h"
#include "framework/model/NamedObject.h"
#include "framework/model/UISource.h"

/** Something the file-tagging browser can drag, tag and hand over: a type text and a content text
    (a file path for file items). */
class TaggedItemBase : public virtual NamedObject, public virtual DraggableObject
{
public:
    TaggedItemBase() = default;
    ~TaggedItemBase() override;

    juce::String getIconName() const override = 0;

    /** Hooks of the editor's drag object: a draggable copy joined a drag; the drag left or dropped. */
    virtual void addedToDrag() {}
    virtual void dragExitedOrDropped() {}

    virtual juce::String getTypeText() const = 0;
    virtual juce::String getContentText() const = 0;

    /** A new copy to put into a drag, owned by the caller. */
    virtual std::unique_ptr<DraggableObject> createDraggable() const = 0;

    /** Same content and same type, case-sensitive; names do not count. */
    virtual bool equals (const TaggedItemBase& other) const;
    virtual bool differsFrom (const TaggedItemBase& other) const { return ! equals (other); }

    /** Whether the content, taken as a path, names an existing file. */
    bool isExistingFile() const;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (TaggedItemBase)
    JUCE_DECLARE_NON_COPYABLE (TaggedItemBase)
};

/** A tagged item that only stores its type, content and name. */
class SimpleTaggedItem : public TaggedItemBase, public SimpleNamableObject
{
public:
    SimpleTaggedItem (const juce::String& content, const juce::String& type, const juce::String& name);
    ~SimpleTaggedItem() override;

    juce::String getIconName() const override { return "star"; }
    juce::String getTypeText() const override { return typeText; }
    juce::String getContentText() const override { return content; }
    std::unique_ptr<DraggableObject> createDraggable() const override;

private:
    juce::String typeText, content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTaggedItem)
};

/** An object that can turn itself into a tagged item. */
class TaggedItemSource
{
public:
    TaggedItemSource() = default;
    virtual ~TaggedItemSource() { masterReference.clear(); }

    /** A new tagged item owned by the caller, or null. */
    virtual std::unique_ptr<TaggedItemBase> createTaggedItem() = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (TaggedItemSource)
    JUCE_DECLARE_NON_COPYABLE (TaggedItemSource)
};

/** An object that takes tagged items dropped on it or handed to it. */
class TaggedItemHandler : public UISource
{
public:
    TaggedItemHandler() = default;
    ~TaggedItemHandler() override { masterReference.clear(); }

    std::unique_ptr<juce::Component> createEditor() override { return nullptr; }

    virtual bool acceptsTaggedItem (TaggedItemBase* item) = 0;
    virtual void handleTaggedItem (TaggedItemBase* item) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (TaggedItemHandler)
    JUCE_DECLARE_NON_COPYABLE (TaggedItemHandler)
};
