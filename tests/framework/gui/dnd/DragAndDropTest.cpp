/*
 * Checks the way a drag travels from container to targets: registration, the question whether a
 * target wants the drag, hovering over zones, and the drop itself. Most tests call the container's
 * and targets' drag callbacks directly with made-up source details, so no mouse is needed. The
 * dragged contents live in one shared drag component, which has to be cleared before it is filled
 * for a test. Recording targets, listeners and tagged items note what reaches them, and the tests
 * compare those notes. The last tests cover the hand-over of files to other applications and the
 * reading of tagged items by type.
 */
#include "framework/gui/dnd/AudioDragAndDropContainer.h"
#include "framework/model/DragDescriptions.h"
#include "framework/gui/dnd/HalvornDragAndDropTarget.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"

#include <gtest/gtest.h>

namespace
{
using Details = juce::DragAndDropTarget::SourceDetails;

// The source component is null, so the targets under test have only the description and the
// position to go by.
Details details (const char* description, int x = 0, int y = 0)
{
    return Details (juce::String (description), nullptr, { x, y });
}

/** The editor window: the outermost container, and the history of what lies inside it. */
class Window final : public juce::Component, public AudioDragAndDropContainer, public HistorySource
{
public:
    VraktHistory* getHistory() override { return &history; }
    VraktHistory history;
};

/** A row-like owner whose target counts what it is asked and what it receives. */
class Row final : public juce::Component
{
public:
    // Records each question and drop instead of acting on it. The answer is steered through a
    // flag, which a test has to set before the drag starts, because the target asks once per drag.
    class Target final : public HalvornDragAndDropTarget
    {
    public:
        using HalvornDragAndDropTarget::HalvornDragAndDropTarget;

        bool acceptsDrag (HalvornTreeItemDragAndDropComponent*) override
        {
            ++askedForDrag;
            return wants;
        }

        // Files and history are copied out during the call, since the drag component is shared and
        // its contents may be different by the time a test looks.
        void dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override
        {
            drops.push_back ({ x, y });
            filesAtDrop = drag->getDraggedFiles();
            historyAtDrop = drag->getSourceHistory();
        }

        bool wants = true;
        int askedForDrag = 0;
        std::vector<juce::Point<int>> drops;
        juce::StringArray filesAtDrop;
        VraktHistory* historyAtDrop = nullptr;
    };

    // The size matches the image in zonePixel and the zones that the hover test lays over the row.
    Row() { setSize (100, 40); }

    Target target { this };
};

/** Renders the target's zones and answers the pixel at a point. */
juce::Colour zonePixel (HalvornDragAndDropTarget& target, int x, int y)
{
    // The image starts fully transparent, so an alpha of 0 later means that nothing was painted at
    // that point.
    juce::Image image (juce::Image::ARGB, 100, 40, true);
    {
        // The inner block ends the graphics context before the pixel is read, so that all drawing
        // has reached the image.
        juce::Graphics g (image);
        target.paintDropZones (g);
    }
    return image.getPixelAt (x, y);
}

struct DragFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The drag component outlives a single test, so whatever an earlier one left in it is
        // removed first.
        HalvornTreeItemDragAndDropComponent::getClearedInstance();
        window.setSize (300, 300);
        window.addAndMakeVisible (first);
        window.addAndMakeVisible (second);
    }

    // Declared before the rows so that it is destroyed after them; the rows' targets are
    // registered with this window.
    Window window;
    Row first, second;
};

/** A tagged item whose hooks are counted through the copies the drag makes of it. */
struct CountingTaggedItem final : public SimpleTaggedItem
{
    // The counters are taken by reference and passed on to every copy. Calls on a copy held by the
    // drag therefore show up in the test's own integers, which must outlive those copies.
    CountingTaggedItem (const juce::String& text, const juce::String& type, int& addedCount, int& endedCount)
        : SimpleTaggedItem (text, type, "t")
        , added (addedCount)
        , ended (endedCount)
    {
    }

    std::unique_ptr<DraggableObject> createDraggable() const override
    {
        return std::make_unique<CountingTaggedItem> (getContentText(), getTypeText(), added, ended);
    }

    void addedToDrag() override { ++added; }
    void dragExitedOrDropped() override { ++ended; }

    int& added;
    int& ended;
};
} // namespace

TEST_F (DragFixture, TargetsRegisterWithTheOutermostContainer)
{
    Window outer;
    // From here the window lies inside another container. A row added afterwards finds the outer
    // one, while the rows from the fixture keep the container they registered with.
    outer.addAndMakeVisible (window);
    Row late;
    window.addAndMakeVisible (late);

    EXPECT_EQ (first.target.getContainer(), &window); // registered before the window had a parent
    EXPECT_EQ (late.target.getContainer(), &outer);
    EXPECT_EQ (AudioDragAndDropContainer::findOutermost (&late), &outer);
    EXPECT_EQ (AudioDragAndDropContainer::findOutermost (nullptr), nullptr);

    // Setting a null container takes the target off the list of the container it was registered
    // with.
    late.target.setContainer (nullptr);
    EXPECT_FALSE (outer.getTargets().contains (&late.target));
}

TEST_F (DragFixture, EachTargetDecidesOncePerDragAndOnlyAnInterestedOnePaints)
{
    second.target.wants = false;
    window.startDrag (DragDescriptions::source, &first, juce::Image());
    // The start is announced to the targets by a direct call. Both are asked once, including the
    // one that declines.
    window.dragOperationStarted (details (DragDescriptions::source));

    EXPECT_EQ (first.target.askedForDrag, 1);
    EXPECT_EQ (second.target.askedForDrag, 1);
    EXPECT_TRUE (first.target.isInterested());
    EXPECT_FALSE (second.target.isInterested());
    // Being active and being interested are separate states: a target that declined still knows
    // that a drag is running, but paints nothing.
    EXPECT_TRUE (second.target.isDragActive());

    // Without zones the whole owner is one zone.
    EXPECT_GT (zonePixel (first.target, 50, 20).getAlpha(), 0);
    // The last pixel of the 100 x 40 row, which shows that the zone reaches right into the corner.
    EXPECT_GT (zonePixel (first.target, 99, 39).getAlpha(), 0);
    EXPECT_EQ (zonePixel (second.target, 50, 20).getAlpha(), 0);

    window.dragOperationEnded (details (DragDescriptions::source));
    EXPECT_FALSE (first.target.isDragActive());
    EXPECT_EQ (zonePixel (first.target, 50, 20).getAlpha(), 0);
    // Ending the drag must not ask the target again.
    EXPECT_EQ (first.target.askedForDrag, 1);
}

TEST_F (DragFixture, TheHoveredZoneFollowsThePointer)
{
    // The two zones tile the row. A rectangle's bottom edge is exclusive, so y = 19 still belongs
    // to the first zone and y = 20 is the first line of the second.
    DropZone before ("drop before", { 0, 0, 100, 20 });
    DropZone after ("drop after", { 0, 20, 100, 20 });
    first.target.addDropZone (&before);
    first.target.addDropZone (&after);
    window.startDrag (DragDescriptions::source, &first, juce::Image());
    window.dragOperationStarted (details (DragDescriptions::source));

    juce::Array<DropZone*> changes;
    for (int y : { 2, 10, 19, 20, 30, 39, 60 }) // 60 is outside every zone: the last one stays
    {
        first.target.itemDragMove (details (DragDescriptions::source, 50, y));
        // Only a change of zone is noted. The moves to 2, 10 and 19 add one entry, 20, 30 and 39
        // add the second, and 60 adds none, so two entries remain.
        if (changes.isEmpty() || changes.getLast() != first.target.getHoveredZone())
            changes.add (first.target.getHoveredZone());
    }
    EXPECT_EQ (changes, (juce::Array<DropZone*> { &before, &after }));

    // The hovered zone is filled more strongly than the other one.
    EXPECT_GT (zonePixel (first.target, 50, 30).getAlpha(), zonePixel (first.target, 50, 10).getAlpha());

    first.target.itemDragExit (details (DragDescriptions::source));
    EXPECT_EQ (first.target.getHoveredZone(), nullptr);
}

TEST_F (DragFixture, FilesFromOutsideArriveLastFirst)
{
    first.target.filesDropped ({ "/a", "/b", "/c" }, 3, 4);

    ASSERT_EQ (first.target.drops.size(), 1u);
    EXPECT_EQ (first.target.drops[0], juce::Point<int> (3, 4));
    EXPECT_EQ (first.target.filesAtDrop, (juce::StringArray { "/c", "/b", "/a" }));
}

TEST_F (DragFixture, ADropRecordsIntoTheHistoryOfTheReceivingWindow)
{
    VraktHistory elsewhere;
    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    // A different history is set beforehand, so the check below proves that the drop replaced it
    // with that of the window around the target.
    drag->setSourceHistory (&elsewhere);

    first.target.itemDropped (details (DragDescriptions::source, 5, 6));
    EXPECT_EQ (first.target.historyAtDrop, &window.history);
    EXPECT_EQ (first.target.drops.back(), juce::Point<int> (5, 6));

    // A target outside any history source leaves drops without a history.
    Row orphan;
    orphan.target.itemDropped (details (DragDescriptions::treeItem));
    EXPECT_EQ (orphan.target.historyAtDrop, nullptr);
    // The recorded history is null from the start, so the count is what proves that the drop
    // arrived.
    EXPECT_EQ (orphan.target.drops.size(), 1u);
}

TEST_F (DragFixture, DescriptionsDecideWhatATargetWants)
{
    struct Case
    {
        const char* description;
        bool wanted;
        bool dropped;
    };

    // Interest and dropping are listed apart because they differ for chain elements: the target
    // says it is interested, yet itemDropped does not lead to a call of dropped.
    const Case cases[] = {
        { DragDescriptions::source, true, true },
        { DragDescriptions::treeItem, true, true },
        { DragDescriptions::chainElement, true, false },
        { DragDescriptions::object, false, false },
        { "something else", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // A new row per case starts with an empty list of drops, so a count of 1 comes from this
        // description alone.
        Row row;
        EXPECT_EQ (row.target.isInterestedInDragSource (details (c.description)), c.wanted);
        // Called even for descriptions the target declined, which shows that itemDropped checks
        // the description itself.
        row.target.itemDropped (details (c.description));
        EXPECT_EQ (row.target.drops.size(), c.dropped ? 1u : 0u);
    }
}

TEST (AudioDragAndDropTarget, AnswersChainElementsAndTellsListenersLastFirst)
{
    // Counts how often it is asked, so a cached answer can be told from a new question.
    struct Plain final : public AudioDragAndDropTarget
    {
        bool acceptsChainElements() override
        {
            ++asked;
            return true;
        }
        int asked = 0;
    };

    struct Listener final : public AudioDragAndDropTarget::Listener
    {
        Listener (juce::StringArray& l, const char* n)
            : log (l)
            , name (n)
        {
        }
        void dropReceived (int, int, HalvornTreeItemDragAndDropComponent*) override { log.add (name); }
        juce::StringArray& log;
        const char* name;
    };

    Plain target;
    EXPECT_TRUE (target.isInterestedInDragSource (details (DragDescriptions::chainElement)));
    EXPECT_TRUE (target.isInterestedInDragSource (details (DragDescriptions::chainElement)));
    EXPECT_EQ (target.asked, 1); // cached for the same owner and description
    EXPECT_FALSE (target.isInterestedInDragSource (details (DragDescriptions::treeItem)));

    juce::StringArray log;
    Listener a (log, "a"), b (log, "b");
    target.addListener (&a);
    target.addListener (&b);
    // Added a second time on purpose: the log below holds two entries, not three, and the first
    // listener keeps its place.
    target.addListener (&a);
    target.filesDropped ({ "/x" }, 0, 0);
    EXPECT_EQ (log, (juce::StringArray { "b", "a" }));
}

TEST (AudioDragAndDropContainer, ExportsOnlyExistingFilesAndOnlyAsCopies)
{
    const juce::TemporaryFile temp (".wav");
    // The file has to exist on disk, since a path without a file is left out of the export. The
    // temporary file is deleted when the test ends.
    ASSERT_TRUE (temp.getFile().create());
    const auto existing = temp.getFile().getFullPathName();

    int added = 0, ended = 0;
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedFile (existing);
    drag->addDraggedFile ("/no/such/file.wav");
    drag->addDraggedTaggedItem (CountingTaggedItem ("<preset type=\"x\"/>", "preset", added, ended));
    // The same path goes in a second time, now as a tagged item, and the exported list must still
    // hold it once.
    drag->addDraggedTaggedItem (CountingTaggedItem (existing, "file", added, ended));
    drag->setDragModifiers (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (added, 2);

    Window window;
    juce::StringArray files;
    // Starts as true so that the check for false shows the call has written to it.
    bool canMove = true;
    EXPECT_TRUE (window.shouldDropFilesWhenDraggedExternally (details (DragDescriptions::source), files, canMove));
    EXPECT_EQ (files, (juce::StringArray { existing }));
    EXPECT_FALSE (canMove);
    // The hand-over empties the drag, tagged items included.
    EXPECT_TRUE (drag->getDraggedFiles().isEmpty());
    EXPECT_FALSE (drag->containsTaggedItemOfType ("preset"));
    EXPECT_TRUE (drag->getDragModifiers().isRightButtonDown()); // clearing keeps the recorded keys

    // Another kind of drag hands nothing over.
    drag->addDraggedFile (existing);
    juce::StringArray none;
    window.shouldDropFilesWhenDraggedExternally (details (DragDescriptions::treeItem), none, canMove);
    EXPECT_TRUE (none.isEmpty());
}

TEST (HalvornTreeItemDragAndDropComponent, ReadsTaggedItemsByType)
{
    int added = 0, ended = 0;
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    // Three items share a type, one of them is no XML, and a later one has another type, so both
    // the type filter and the order count.
    drag->addDraggedTaggedItem (CountingTaggedItem ("<first/>", "band", added, ended));
    drag->addDraggedTaggedItem (CountingTaggedItem ("not xml", "band", added, ended));
    drag->addDraggedTaggedItem (CountingTaggedItem ("<second/>", "band", added, ended));
    drag->addDraggedTaggedItem (CountingTaggedItem ("<other/>", "scene", added, ended));

    EXPECT_TRUE (drag->containsTaggedItemOfType ("band"));
    EXPECT_FALSE (drag->containsTaggedItemOfType ("file"));
    auto xml = drag->createXmlOfType ("band");
    ASSERT_NE (xml, nullptr);
    // The answer comes from the band item added last. The scene item was added after it but is
    // passed over for its type.
    EXPECT_EQ (xml->getTagName(), "second");
    EXPECT_EQ (drag->createXmlOfType ("file"), nullptr);

    // This reader answers newest first, so the scene item leads, while the descriptions below come
    // in the order they were added.
    const auto lastFirst = drag->getTaggedItemsFor (nullptr);
    ASSERT_EQ (lastFirst.size(), 4);
    EXPECT_EQ (lastFirst[0]->getTypeText(), "scene");

    EXPECT_EQ (drag->getAllDragDescriptions(), (juce::StringArray { "<first/>", "not xml", "<second/>", "<other/>" }));

    drag->notifyLastTaggedItem();
    // One of the four items is told, not all of them.
    EXPECT_EQ (ended, 1);

    drag->clear();
    EXPECT_TRUE (drag->getTaggedItemsFor (nullptr).isEmpty());
    // Clearing empties the one shared object and does not replace it, so pointers to it stay
    // usable.
    EXPECT_EQ (HalvornTreeItemDragAndDropComponent::getInstance(), drag);
}
