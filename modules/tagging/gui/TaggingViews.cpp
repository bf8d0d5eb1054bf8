/*
 * Builds the browser's components for code that knows only the TaggingViewServices interface.
 * Result rows are reused where possible, while tag cells are made anew on each request. install
 * registers the implementation, so it must run before views are asked for.
 */
#include "modules/tagging/gui/TaggingViews.h"

#include "framework/gui/widgets/FilePropertyComp.h"
#include "framework/model/EditorServices.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/TaggingViewServices.h"
#include "modules/tagging/gui/DBResetButton.h"
#include "modules/tagging/gui/ResultListComponent.h"
#include "modules/tagging/gui/TagListComponent.h"

namespace
{
struct Views final : public TaggingViewServices
{
    juce::Component* refreshResultRow (Results& results, int row, juce::Component* existing) override
    {
        TaggedItem* item = nullptr;

        {
            // The lock covers the fetch alone; bindToRow takes it again when it looks up the row.
            const juce::ScopedLock sl (results.getLock());
            item = results.getItem (row);
        }

        // A row below the last result shows nothing, not a name it held before.
        if (item == nullptr)
        {
            delete existing;
            return nullptr;
        }

        if (auto* shown = dynamic_cast<ResultListComponent*> (existing))
        {
            shown->bindToRow (row);
            return shown;
        }

        // A component of another type cannot be rebound, so it is replaced; deleting null is
        // harmless.
        delete existing;
        return new ResultListComponent (item, row);
    }

    juce::Component* createTagCell (TagList& list, int row, juce::Component* existing) override
    {
        // A tag cell receives its tag only in its constructor, so an old cell cannot be pointed at
        // another tag.
        delete existing;

        // The list box asks for a row below its last one too; tags past the grid's rows stay hidden.
        auto* tag = row >= 0 && row < list.size() && row < list.getRowCount() ? list.getUnchecked (row) : nullptr;
        return tag != nullptr ? new TagListComponent (tag) : nullptr;
    }

    juce::Array<juce::PropertyComponent*> createDatabaseRows (Ostrima& model) override
    {
        return { new DBResetButton (&model), new FilePropertyComp ("db", model.getDatabase(), false, false, false, "*.*", {}, "choose file") };
    }
};
} // namespace

void TaggingViews::install()
{
    EditorServices::get().install<TaggingViewServices> (std::make_unique<Views>());
}
