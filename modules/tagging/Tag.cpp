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

namespace
{
/** The FROM and WHERE of the file query: with tags, the files carrying the first one are found in
    the (tag, file) index and each further tag is one probe of the (file, tag) key per file, so
    nothing is materialised; the last join gives every tag of a file that passes. */
juce::String fileSource (const juce::Array<int>& tagIds, const juce::String& filter)
{
    if (tagIds.isEmpty())
        return " FROM data LEFT JOIN tags_files ON tags_files.file = data.id WHERE 1=1 " + filter;

    juce::String source (" FROM tags_files AS has0");

    for (int i = 1; i < tagIds.size(); ++i)
        source << " JOIN tags_files AS has" << i << " ON has" << i << ".file = has0.file AND has" << i << ".tag = " << tagIds.getUnchecked (i);

    source << " JOIN data ON data.id = has0.file JOIN tags_files ON tags_files.file = data.id WHERE has0.tag = " << tagIds.getFirst() << filter;
    return source;
}
} // namespace

juce::String Tag::buildFileQuery (const juce::Array<int>& tagIds, const juce::String& filter)
{
    const auto select = tagIds.isEmpty() ? "SELECT id AS file,tags_files.tag AS tag,quality,type"
                                         : "SELECT data.id AS file,tags_files.tag AS tag,quality,type";
    return select + fileSource (tagIds, filter);
}

juce::String Tag::buildCountQuery (const juce::Array<int>& tagIds, const juce::String& filter)
{
    // Counts do not depend on the order, and sorting every row first only costs time. Grouping on
    // the tag alone keeps the sorter's rows to one column.
    const int orderAt = filter.lastIndexOf (" ORDER BY ");
    const auto unordered = orderAt >= 0 ? filter.substring (0, orderAt) : filter;
    return "SELECT coalesce(tags_files.tag,0),count(*)" + fileSource (tagIds, unordered) + " GROUP BY 1;";
}
