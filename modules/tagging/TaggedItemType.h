#pragma once

#include "framework/model/OnOffParameter.h"
#include "framework/model/TaggedItemBase.h"
#include "modules/tagging/TaggedItemTypeDescriptor.h"

/** The catalogue's record of one file type: the type filter's "enabled" switch (off, not undoable),
    the format's descriptor and the handler that previews files of the type. */
class TaggedItemType final : public OnOffParameter
{
public:
    TaggedItemType (TaggedItemTypeDescriptor* descriptor, TaggedItemHandler* handler);
    ~TaggedItemType() override;

    const TaggedItemTypeDescriptor& getDescriptor() const { return *descriptor; }
    TaggedItemHandler* getHandler() const { return handler.get(); }

private:
    std::unique_ptr<TaggedItemTypeDescriptor> descriptor;
    juce::WeakReference<TaggedItemHandler> handler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaggedItemType)
};
