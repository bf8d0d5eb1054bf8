#include "modules/tagging/TaggedItemType.h"

TaggedItemType::TaggedItemType (TaggedItemTypeDescriptor* d, TaggedItemHandler* h)
    : OnOffParameter ("enabled", false)
    , descriptor (d)
    , handler (h)
{
    jassert (d != nullptr);
    setUndoable (false);
}

TaggedItemType::~TaggedItemType() = default;
