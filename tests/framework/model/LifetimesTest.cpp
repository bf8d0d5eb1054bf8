/*
 * Checks that views and drags let go of parameters, items and tagged items deleted while they
 * still refer to them. The helper types stand for a slider, a plain listener, a list row and an
 * item, and each records what it was told. One table-driven test runs the cases: each sets up such
 * a link, deletes the object directly or through a history or list, then examines what remains.
 */
#include "AudioItemTestSupport.h"

#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/SimpleParameter.h"
#include "framework/model/VraktHistory.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using vrakt::test::TestItem;
using vrakt::test::TestList;

namespace
{
/** A slider bound to a parameter the way the editor's are: it listens for the parameter's
    interactions and shows its name, and lets go when the parameter goes. */
struct BoundSlider final : public juce::Slider, public ParameterInteractionListener
{
    explicit BoundSlider (Parameter& p)
        : parameter (&p)
    {
        p.addInteractionListener (this);
        setName (p.getDisplayName());
    }
    // If the parameter went first, parameterDeleted has already set the pointer to null, and the
    // destructor must not reach through it.
    ~BoundSlider() override
    {
        if (parameter != nullptr)
            parameter->removeInteractionListener (this);
    }

    void parameterDeleted (Parameter* p) override
    {
        // Only the bound parameter may unbind the slider; word of another one is ignored.
        if (p != parameter)
            return;

        parameter = nullptr;
        setName ({});
        setEnabled (false);
    }

    // Not owned; null once the parameter has been deleted.
    Parameter* parameter;
};

/** Hears of interactions only. */
struct Watcher final : public ParameterInteractionListener
{
    void parameterDeleted (Parameter* p) override { deleted.add (p); }
    // Kept for comparing addresses only, since the parameters are gone by the time a test looks.
    juce::Array<Parameter*> deleted;
};

/** The row of an item in a list view: shows the item's name until the item goes. */
struct ItemRow final : public juce::Component, public AudioItemClient
{
    explicit ItemRow (AudioItem& item)
    {
        // Registers the row as a client, which is how audioItemDestroyed reaches it.
        item.addClient (this);
        setName (item.getName());
    }

    void audioItemChanged (AudioItem*, VraktHistory*) override {}

    void audioItemDestroyed() override
    {
        // Told while the trash still holds the whole item: nothing here reads freed memory.
        lastSeenName = getName();
        // The name is cleared after it was copied to lastSeenName, so a test can see both that the
        // row was told and what it showed until then.
        setName ({});
    }

    juce::String lastSeenName;
};

/** Records whether it was told of its deletion while still whole, in its list. */
struct TellingItem final : public TestItem
{
    explicit TellingItem (bool& toldInList)
        : TestItem ("snare")
        , told (toldInList)
    {
    }

    void aboutToBeDeleted() override
    {
        // Read before the base class is called, so it shows the state in which the item was told.
        told = getParentList() != nullptr;
        TestItem::aboutToBeDeleted();
    }

    // Refers to a variable of the test, because the item itself is deleted before the result is
    // checked.
    bool& told;
};

struct Lifetimes : public vrakt::test::MessageLoopTest
{
};
} // namespace

// Each case deletes what a view or a drag still refers to, then asks the view or the drop: under
// AddressSanitizer a dangling pointer would show at once.
TEST_F (Lifetimes, ViewsAndDragsLetGoOfWhatIsDeletedUnderThem)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
    };

    const Case cases[] = {
        { "a parameter deleted while an interaction listener and an open slider watch it",
          []
          {
              auto p = std::make_unique<SimpleParameter> ("gain", 0.0, 1.0, 0.5);
              p->setDescription ("output gain");
              Watcher watcher;
              p->addInteractionListener (&watcher);
              BoundSlider slider (*p);
              EXPECT_EQ (slider.getName(), "output gain");

              // The address is saved because p is null after the reset; it is compared with what
              // watcher recorded, never followed.
              auto* gone = p.get();
              p.reset();
              EXPECT_EQ (watcher.deleted, juce::Array<Parameter*> { gone });
              EXPECT_EQ (slider.parameter, nullptr);
              EXPECT_TRUE (slider.getName().isEmpty());
              EXPECT_FALSE (slider.isEnabled());
          } },
        { "a listener removed before the parameter goes hears nothing",
          []
          {
              SimpleParameter* p = new SimpleParameter ("gain", 0.0, 1.0, 0.5);
              Watcher watcher;
              p->addInteractionListener (&watcher);
              p->removeInteractionListener (&watcher);
              // Shows that the removal took effect before the delete, so the silence afterwards is
              // due to it.
              EXPECT_EQ (p->getNumInteractionListeners(), 0);
              delete p;
              EXPECT_TRUE (watcher.deleted.isEmpty());
          } },
        { "a trash cleared while a row of one of its items is shown",
          []
          {
              VraktHistory history;
              TestList list;
              auto* item = list.add ("kick");
              ItemRow row (*item);

              history.startTransaction ("delete");
              // With a history the item moves to the trash and lives on, so the row keeps its
              // name. Clearing the history is what deletes the item and tells the row.
              item->removeWithUndo (&history);
              EXPECT_EQ (row.getName(), "kick") << "an item in the trash can still come back";

              history.clearHistory();
              EXPECT_EQ (row.getAudioItem(), nullptr);
              EXPECT_EQ (row.lastSeenName, "kick");
              EXPECT_TRUE (row.getName().isEmpty());
          } },
        { "a list cleared without a history, as a state read clears it, while a row of an item is shown",
          []
          {
              TestList list;
              bool toldInList = false;
              auto* item = new TellingItem (toldInList);
              item->moveToList (&list, -1, nullptr);
              ItemRow row (*item);

              // Without a history there is no trash to keep the item, so it is deleted within this
              // call and the row hears of it at once.
              list.clearWithUndo (nullptr);
              EXPECT_EQ (list.size(), 0);
              EXPECT_TRUE (toldInList) << "told before it left the list, as the trash tells it";
              EXPECT_EQ (row.getAudioItem(), nullptr);
              EXPECT_EQ (row.lastSeenName, "snare");
          } },
        { "a drop of an item and a tagged item deleted during the drag",
          []
          {
              TestList source, target;
              target.add ("X");
              auto* item = source.add ("A");
              auto tagged = std::make_unique<SimpleTaggedItem> ("<eq/>", "preset", "warm");

              auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
              drag->addDraggedItem (item);
              drag->addDraggedObject (tagged.get());
              // The drag is accepted while both objects live, so the empty drop further down is
              // due to their deletion.
              EXPECT_TRUE (target.isInterestedInDrag (drag));
              EXPECT_TRUE (drag->containsTaggedItemOfType ("preset"));

              // A null list takes the item out of source, and without a history nothing else keeps
              // it, so the test may delete it itself.
              item->moveToList (nullptr, -1, nullptr);
              delete item;
              tagged.reset();
              // Both dragged objects are gone by now; the drop has to skip them and leave target
              // with just X.
              target.itemsDropped (0, 0, drag);

              EXPECT_EQ (target.names(), "X");
              EXPECT_EQ (drag->getDraggedAudioItem(), nullptr);
              EXPECT_FALSE (drag->containsTaggedItemOfType ("preset"));
              EXPECT_TRUE (drag->getTaggedItemsFor (nullptr).isEmpty());
              drag->clear();
          } },
    };

    for (const auto& c : cases)
    {
        // Adds the description of the case to a failure message, since all cases run in one test.
        SCOPED_TRACE (c.what);
        c.run();
    }
}
