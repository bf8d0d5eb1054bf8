#include "modules/tagging/Tag.h"

#include "modules/tagging/Ostrima.h"
#include "modules/tagging/TagGrit.h"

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

int Tag::getTotalCount() const
{
    return getGrid().getTotalCounts()[id];
}

int Tag::getResultCount() const
{
    return getGrid().getResultCounts()[id];
}

juce::String Tag::buildFileQuery (const juce::Array<int>& tagIds, const juce::String& filter)
{
    if (tagIds.isEmpty())
        return "SELECT id AS file,tags_files.tag AS tag,quality,type FROM data LEFT JOIN tags_files ON tags_files.file = data.id WHERE 1=1 " + filter;

    juce::String query = "SELECT file,tag,quality,type FROM tags_files JOIN data ON data.id = tags_files.file " + filter;

    // Each wrap keeps the files carrying one more tag and gives back every tag of them.
    for (int i = tagIds.size(); --i >= 0;)
        query = "SELECT distinct(moreTags.file) AS file , moreTags.tag as tag, t.quality, t.type FROM (" + query
                + ") t JOIN tags_files AS moreTags ON t.file = moreTags.file WHERE t.tag = " + juce::String (tagIds.getUnchecked (i));

    if (filter.contains (" ORDER BY random()"))
        query << " ORDER BY random()";

    return query;
}

juce::String Tag::buildCountQuery (const juce::Array<int>& tagIds, const juce::String& filter)
{
    // Counts do not depend on the order, and sorting every row first only costs time.
    const int orderAt = filter.lastIndexOf (" ORDER BY ");
    const auto unordered = orderAt >= 0 ? filter.substring (0, orderAt) : filter;
    return "SELECT t.tag,count(t.file) FROM (" + buildFileQuery (tagIds, unordered) + ") t GROUP BY t.tag;";
}
