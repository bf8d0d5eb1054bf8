#include "modules/tagging/Tag.h"

#include "modules/tagging/Ostrima.h"

Tag::Tag (Ostrima& m, int tagId, int tagColumn, const juce::String& tagName, int tagSort)
    : model (m)
    , id (tagId)
    , column (tagColumn)
    , sort (tagSort)
{
    setNameIfChanged (tagName);
}

Tag::~Tag()
{
    masterReference.clear();
}

TagGrit& Tag::getGrid() const noexcept
{
    return model.getGrid();
}
