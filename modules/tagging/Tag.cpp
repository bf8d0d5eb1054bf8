#include "modules/tagging/Tag.h"

#include "framework/model/DialogService.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/SQLLiteTransaction.h"
#include "modules/tagging/TagGrit.h"

Tag::Tag (Ostrima& m, int tagId, int tagColumn, const juce::String& tagName, int tagSort)
    : model (m)
    , id (tagId)
    , column (tagColumn)
    , sort (tagSort)
{
    setNameIfChanged (tagName);
}

Tag::Tag (const Tag& other)
    : NamedObject()
    , NamableObject()
    , SimpleNamableObject()
    , DraggableObject()
    , model (other.model)
    , id (other.id)
    , column (other.column)
    , sort (other.sort)
{
    setNameIfChanged (other.getName());
}

Tag::~Tag()
{
    masterReference.clear();
}

void Tag::copyFrom (const Tag& other)
{
    jassert (&other.model == &model);
    id = other.id;
    column = other.column;
    setNameIfChanged (other.getName());
}

juce::String Tag::getCheckState() const
{
    auto& results = model.getResults();
    const int selected = results.getSelectedItemSet().getNumSelected();
    const int carrying = selected > 0 ? results.countSelectedWithTag (id) : 0;

    if (carrying == 0)
        return "empty";

    return carrying == selected ? "checked" : "semiChecked";
}

bool Tag::toggleAssignment()
{
    auto& results = model.getResults();
    const auto fileIds = results.getSelectedIds();
    const bool remove = ! fileIds.isEmpty() && getCheckState() == "checked";

    const bool written = remove ? model.removeTagFromFiles (fileIds, id) : model.addTagToFiles (fileIds, id);

    if (written)
        results.setTagOfSelected (id, ! remove);

    sendChangeMessage();
    return written;
}

void Tag::itemSelectionChanged (bool isNowSelected)
{
    auto& selected = getGrid().getSelectedTags();

    if (isNowSelected && ! selected.isSelected (id))
        selected.addToSelection (id);
    else if (! isNowSelected && selected.isSelected (id))
        selected.deselect (id);

    sendChangeMessage();
}

bool Tag::storeToDatabase() const
{
    auto* db = model.getDatabase();

    if (db == nullptr)
        return false;

    auto transaction = db->beginTransaction ("UPDATE tags SET name=?,col=?,sort=? WHERE id=?", "the change of the tag \"" + getName() + "\"");
    transaction->addRow ({ getName(), column, sort, id });
    return transaction->commit();
}

//==============================================================================
Tag::UndoableChange::UndoableChange (Tag& tag, const Tag& wanted)
    : live (&tag)
    , before (std::make_unique<Tag> (tag))
    , after (std::make_unique<Tag> (tag))
{
    // The wanted content at the live tag's place: what perform writes whether or not the tag lives.
    after->copyFrom (wanted);
}

bool Tag::UndoableChange::apply (const Tag& state)
{
    // A refusal has been told; the step is not kept.
    if (! state.storeToDatabase())
        return false;

    if (auto* tag = live.get())
        tag->copyFrom (state);
    else
        state.getModel().loadTags();

    return true;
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
    // Name and path come along, so a row's texts never need a read of their own on the message thread.
    const auto select = tagIds.isEmpty() ? "SELECT id AS file,tags_files.tag AS tag,quality,type,name,path"
                                         : "SELECT data.id AS file,tags_files.tag AS tag,quality,type,name,path";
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
