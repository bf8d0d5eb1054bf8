/*
 * Tests the rows of an effect chain: what clicks, keys, menus, buttons and drags on a row do to
 * the chain, its selection and the undo history. The fixture fills a chain with six elements and
 * shows it in a ListCompViewPort inside an editor, from which the rows get their history. Gestures
 * go through a simulated mouse, and menus are answered from a prepared list; pending messages are
 * then pumped where a result arrives later. The last test repeats such edits while the chain is
 * being rendered and checks that no heavy work happens under its lock.
 */
#include "ChainRendererSupport.h"
#include "ListViewTestSupport.h"
#include "tests/framework/fx/FxTestSupport.h"

#include "framework/fx/MultiFXEditorServices.h"
#include "framework/gui/lists/ListCompViewPort.h"
#include "framework/model/AudioThreadLocks.h"
#include "framework/model/EditorServices.h"
#include "support/LockBreaches.h"

using namespace vrakt::test;

namespace
{
/** Chain elements shown as the framework's plain item rows. */
struct PlainElementRows final : public MultiFXEditorServices
{
    std::unique_ptr<juce::Component> createElementRow (MultiFXChainElement& element) override { return std::make_unique<AudioItemComp> (&element); }
    std::unique_ptr<juce::Component> createFullEditor (MultiFXChainElement&, std::unique_ptr<juce::Component>) override { return nullptr; }
    std::unique_ptr<juce::Component> createCompactPanel (MultiFXChainElement&) override { return nullptr; }
};

/** A chain that must always keep one element. */
struct KeepingChain final : public MultiFXChain
{
    KeepingChain() { alwaysHasItemFlag = true; }
};

/** Six elements "A" to "F" of a chain, shown as rows of a ListCompViewPort in an open frame editor. */
class AudioItemCompTest : public ListViewTest
{
protected:
    AudioItemCompTest()
    {
        // Provided before the view is built, because the view gets its rows through this service.
        services.provide<MultiFXEditorServices> (rows);

        // An index of -1 appends, so "A" is at index 0 and "F" at 5. release() gives up the
        // pointer, as the chain takes the element over.
        for (auto name : { "A", "B", "C", "D", "E", "F" })
            makeElement (factory, name).release()->moveToList (&chain, -1, nullptr);

        view = std::make_unique<ListCompViewPort> (&chain, 0);
        place (*view, { 0, 0, 300, 200 });
        pumpPendingMessages();
    }

    ~AudioItemCompTest() override
    {
        // The view goes before the shared drag-and-drop instance is cleared, so no row is left
        // when that happens and the next test starts without a leftover drag.
        view.reset();
        HalvornTreeItemDragAndDropComponent::getClearedInstance();
    }

    AudioItemComp& row (int index)
    {
        // Looked up afresh on each call, so the index means the place in the chain at that moment:
        // once "C" is removed, row (2) is the row of "D".
        auto* r = dynamic_cast<AudioItemComp*> (view->getListComp()->getRowFor (chain.getItem (index)));
        jassert (r != nullptr);
        return *r;
    }

    /** A point on the row's name, where a click selects. */
    juce::Point<int> nameOf (int index) { return centreOf (row (index).getNameLabel()); }

    void select (std::initializer_list<int> indices)
    {
        // The order of the indices matters: the one added last becomes the current item, so select
        // ({ 1, 3 }) makes "D" current.
        chain.getSelection().deselectAll();

        for (auto i : indices)
            chain.getSelection().addToSelection (chain.getItem (i));
    }

    juce::String names() { return namesOf (chain); }

    static juce::String namesOf (const ListReadInterface& list)
    {
        juce::String n;
        // Keeps the first letter only, which lets the order of the chain be compared as one short
        // word. A duplicate of "A" reads as "A" whatever follows in its name.
        for (auto* item : list.getAllItems())
            n << item->getName().substring (0, 1);
        return n;
    }

    // Members are destroyed from the last to the first: the view goes before the chain it shows,
    // and the chain before the factories and the row maker. Keep this order when adding members.
    EditorServices::ScopedOverride services { EditorServices::ScopedOverride::Start::keepingTheOthers };
    PlainElementRows rows;
    ScopedElementFactories factories;
    TestElementFactory& factory = factories.add ("fx");
    MultiFXChain chain;
    std::unique_ptr<ListCompViewPort> view;
};

const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
} // namespace

TEST_F (AudioItemCompTest, ClicksShiftClicksCtrlClicksRightClicksAndArrowsSelectAsTheTableSays)
{
    struct Gesture
    {
        int row;
        juce::ModifierKeys mods;
    };

    struct Case
    {
        const char* name;
        std::vector<int> before;
        std::vector<Gesture> gestures;
        const char* expected;
    };

    // The expected names are in selection order with the current item last. A shift-click from 5
    // to 2 selects the same four rows as one from 2 to 5, but ends with C, the row clicked last.
    const Case cases[] = {
        { "plain click on the only selected row keeps it", { 2 }, { { 2, Mouse::left } }, "C" },
        { "plain click on one of several selected selects only it", { 1, 2, 3 }, { { 2, Mouse::left } }, "C" },
        { "shift 2 to 5", {}, { { 2, Mouse::left }, { 5, shiftLeft } }, "C D E F" },
        { "shift 5 to 2", {}, { { 5, Mouse::left }, { 2, shiftLeft } }, "D E F C" },
        { "ctrl-click deselects a selected row", { 1, 3 }, { { 3, ctrlLeft } }, "B" },
        { "ctrl-click adds an unselected row", { 1 }, { { 3, ctrlLeft } }, "B D" },
        { "right click on an unselected row selects only it", { 1, 3 }, { { 4, Mouse::right } }, "E" },
        { "right click on a selected row keeps the set and makes it current", { 1, 3, 4 }, { { 3, Mouse::right } }, "B E D" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from its own set, so nothing selected by the case before can leak into
        // it.
        chain.getSelection().deselectAll();
        for (auto i : c.before)
            chain.getSelection().addToSelection (chain.getItem (i));

        for (const auto& g : c.gestures)
            clickAt (nameOf (g.row), g.mods);

        EXPECT_EQ (selectionNames (chain), c.expected) << c.name;
    }
}

TEST_F (AudioItemCompTest, APressOnASelectedRowChangesTheSelectionOnlyOnMouseUp)
{
    select ({ 1, 2, 3 });
    const auto p = nameOf (2);
    peerMouse->event (p, {});
    peerMouse->event (p, Mouse::left);
    // The press must not reduce the selection yet, since it may still become a drag, which leaves
    // the selection alone. Without movement, the release then selects C alone.
    EXPECT_EQ (selectionNames (chain), "B C D");

    peerMouse->event (p, {});
    EXPECT_EQ (selectionNames (chain), "C");
}

TEST_F (AudioItemCompTest, ArrowsWalkTheListAndWrapAround)
{
    struct Case
    {
        int selected, key;
        const char* expected;
    };

    for (const auto& c : { Case { 5, juce::KeyPress::downKey, "A" }, Case { 0, juce::KeyPress::upKey, "F" }, Case { 2, juce::KeyPress::downKey, "D" }, Case { 2, juce::KeyPress::upKey, "B" } })
    {
        select ({ c.selected });
        EXPECT_TRUE (row (c.selected).keyPressed (juce::KeyPress (c.key)));
        EXPECT_EQ (selectionNames (chain), c.expected) << c.selected;
    }

    select ({ 2 });
    // Returning false tells JUCE that the key was not used, so it can be offered to the components
    // further up.
    EXPECT_FALSE (row (2).keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
}

TEST_F (AudioItemCompTest, TheMenuOffersRemoveOnlyWhereTheItemMayGo)
{
    // Lists the entries as "text:id". The ids are the menu choices plus the base of 100: remove is
    // choice 1 and reads 101, duplicate is 4 and reads 104. "insert new" has no choice of its own
    // and reads 0.
    auto entries = [] (AudioItemComp& r)
    {
        juce::PopupMenu menu;
        r.addPopupMenuItems (menu, 100);
        juce::StringArray found;

        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            found.add (i.getItem().text + ":" + juce::String (i.getItem().itemID) + (i.getItem().isEnabled ? "" : " disabled"));

        return found.joinIntoString (", ");
    };

    EXPECT_EQ (entries (row (0)), "remove:101, duplicate:104, insert new:0, before:105, after:106");

    // A locked item loses the remove entry altogether, while the last element of a chain that must
    // keep one still shows it, disabled.
    chain.getAudioItem (1)->getLockParameter().setValue (1.0, nullptr, {}, true);
    EXPECT_EQ (entries (row (1)), "duplicate:104, insert new:0, before:105, after:106");

    KeepingChain keeping;
    makeElement (factory, "only").release()->moveToList (&keeping, -1, nullptr);
    ListCompViewPort keptView (&keeping, 0);
    place (keptView, { 0, 0, 300, 100 });
    auto* only = dynamic_cast<AudioItemComp*> (keptView.getListComp()->getRowFor (keeping.getItem (0)));
    ASSERT_NE (only, nullptr);
    EXPECT_EQ (entries (*only), "remove:101 disabled, duplicate:104, insert new:0, before:105, after:106");

    // The delete button keeps the same rules.
    click (only->getDeleteButton());
    click (row (1).getDeleteButton());
    EXPECT_EQ (keeping.size(), 1);
    EXPECT_EQ (names(), "ABCDEF");

    click (row (4).getDeleteButton());
    EXPECT_EQ (names(), "ABCDF");
    // The delete button's step is called just "remove"; the menu's step adds the name, as in
    // "remove C".
    EXPECT_EQ (history().getUndoDescription(), "remove");
}

TEST_F (AudioItemCompTest, InsertingBeforeTheFirstAndAfterTheLastIsOneStepEachThatRedoPutsBack)
{
    struct Case
    {
        int row, menuChoice;
        const char* inserted;
        int expectedIndex;
    };

    for (const auto& c : { Case { 0, 5, "before", 0 }, Case { 5, 6, "after", 6 } })
    {
        // Cleared for each case, so that the history can be compared with exactly one step.
        history().clearUndoHistory();
        dialogs.menuAnswers = { c.menuChoice, 2 }; // the row's menu, then the chain's creation menu
        row (c.row).showPopupMenu();
        pumpPendingMessages();

        ASSERT_EQ (chain.size(), 7) << c.inserted;
        EXPECT_EQ (chain.getItem (c.expectedIndex)->getName(), "fx") << c.inserted;
        EXPECT_EQ (history().getUndoDescriptions(), juce::StringArray { "insert item" }) << c.inserted;

        history().undo();
        EXPECT_EQ (names(), "ABCDEF") << c.inserted;
        history().redo();
        EXPECT_EQ (chain.getItem (c.expectedIndex)->getName(), "fx") << c.inserted;
        EXPECT_EQ (chain.size(), 7) << c.inserted;

        // Brings the chain back to six elements, so that index 5 is again the last row when the
        // second case begins.
        history().undo();
        pumpPendingMessages();
    }

    EXPECT_EQ (dialogs.questions[0].menuItems, (juce::StringArray { "remove", "duplicate", "insert new", "before", "after" }));
}

TEST_F (AudioItemCompTest, RemoveAndDuplicateFromTheMenuAreNamedStepsAndNeedAHistory)
{
    dialogs.menuAnswers = { 1 };
    row (2).showPopupMenu();
    EXPECT_EQ (names(), "ABDEF");
    EXPECT_EQ (history().getUndoDescription(), "remove C");

    dialogs.menuAnswers = { 4 };
    row (0).showPopupMenu();
    pumpPendingMessages();
    // The copy of the first row goes to the end of the chain, not next to its original.
    EXPECT_EQ (names(), "ABDEFA");
    EXPECT_EQ (history().getUndoDescription(), "duplicate A");

    // Away from the editor's history nothing happens at all.
    juce::Component loose;
    // This row shows an element of the same chain, but its parent is not inside the editor, so it
    // finds no history. Remove, duplicate and both inserts must then leave the chain untouched
    // instead of changing it without an undo step.
    AudioItemComp outside (chain.getAudioItem (1));
    loose.addAndMakeVisible (outside);

    for (int choice : { 1, 4, 5, 6 })
        outside.handlePopupMenuResult (choice);

    EXPECT_EQ (names(), "ABDEFA");
}

TEST_F (AudioItemCompTest, MuteOfASelectionIsOneStepThatUndoRevertsForEveryRowAndSoloIsNone)
{
    select ({ 1, 2, 3 });
    history().clearUndoHistory();

    // The clicked row belongs to the selection, so its mute applies to all three selected items
    // and still makes a single step.
    click (row (2).getMuteButton());
    pumpPendingMessages();

    for (int i : { 1, 2, 3 })
        EXPECT_TRUE (chain.getAudioItem (i)->isMuted()) << i;

    EXPECT_FALSE (chain.getAudioItem (0)->isMuted());
    EXPECT_EQ (history().getUndoDescriptions(), juce::StringArray { "toggle mute" });

    history().undo();
    for (int i : { 1, 2, 3 })
        EXPECT_FALSE (chain.getAudioItem (i)->isMuted()) << i;

    // The mute step has to go first, or canUndo below would say nothing about solo.
    history().clearUndoHistory();
    click (row (3).getSoloButton());

    for (int i : { 1, 2, 3 })
        EXPECT_TRUE (chain.getAudioItem (i)->isSoloed()) << i;

    EXPECT_FALSE (history().canUndo());

    // An unselected row's mute changes its item only.
    click (row (5).getMuteButton());
    // Rows 1 to 3 are still selected here, which shows that a click outside the selection does not
    // reach the selected items either.
    EXPECT_TRUE (chain.getAudioItem (5)->isMuted());
    EXPECT_FALSE (chain.getAudioItem (4)->isMuted());
}

TEST_F (AudioItemCompTest, APlainRowsDeleteButtonNamesItsStepAfterTheRowAndAsksTheItem)
{
    TestList list;
    auto* kept = list.add ("kept");
    list.add ("gone");
    // The rows get names that differ from their items' names. The step must read "remove gone
    // row", which proves that the text comes from the row and not from the item "gone".
    AudioItemCompLight first (kept), second (list.getItem (1));
    first.setName ("kept row");
    second.setName ("gone row");

    for (auto* r : { &first, &second })
    {
        r->setBounds (0, 0, 200, 24);
        place (*r, { 0, r == &first ? 0 : 30, 200, 24 });
    }

    // Locks the first item, so the click on its delete button must leave it in the list and add no
    // step.
    kept->getLockParameter().setValue (1.0, nullptr, {}, true);
    click (first.getDeleteButton());
    click (second.getDeleteButton());

    EXPECT_EQ (list.names(), "kept");
    EXPECT_EQ (history().getUndoDescription(), "remove gone row");
}

TEST_F (AudioItemCompTest, APendingItemBecomesCurrentWhenItsRowIsFirstPlacedUnderTheEditor)
{
    auto* manager = editor->getContextEditorManager();
    ASSERT_NE (manager, nullptr);
    auto* scene = manager->getCurrentScene();
    ASSERT_NE (scene, nullptr);

    auto* fresh = makeElement (factory, "G").release();
    // The mark is set before the element enters the chain, so it is already there when the row is
    // first placed.
    fresh->setPendingActivation();
    fresh->moveToList (&chain, -1, nullptr);
    // Joining the chain does not activate the element by itself; that happens while the pending
    // messages are handled.
    EXPECT_FALSE (scene->isCurrent (fresh));

    pumpPendingMessages();
    EXPECT_TRUE (scene->isCurrent (fresh));
}

TEST_F (AudioItemCompTest, ADragCarriesTheRowsItemAloneAndShowsBothDropZonesOfTheRows)
{
    select ({ 1, 2 });
    const auto from = nameOf (2);
    // Six pixels below the centre lies in the lower half of the row, which is the zone for
    // dropping after it.
    const auto over = centreOf (row (4)) + juce::Point<int> (0, 6);
    peerMouse->time += 1000;
    peerMouse->event (from, {});
    peerMouse->event (from, Mouse::left);
    // A short move with the button held turns the press into a drag before the pointer goes on to
    // the target row.
    peerMouse->event (from + juce::Point<int> (0, 8), Mouse::left);
    peerMouse->event (over, Mouse::left);

    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    // Two rows are selected, yet only the item of the row that was pressed is carried, and the
    // selection stays as it was.
    EXPECT_EQ (drag->getDraggedAudioItems(), juce::Array<AudioItem*> { chain.getAudioItem (2) });
    EXPECT_EQ (drag->getSourceHistory(), &history());
    EXPECT_EQ (selectionNames (chain), "B C");

    auto& target = row (4);
    ASSERT_TRUE (target.isInterested());
    EXPECT_EQ (target.getHoveredZone(), &target.getDropAfterZone());
    const auto image = paintInto (target);
    saveEnlarged (image, "AudioItemCompDropZones");

    // Accent over both halves, twice as strong under the pointer.
    const auto before = image.getPixelAt (target.getWidth() - 30, 2);
    const auto after = image.getPixelAt (target.getWidth() - 30, target.getHeight() - 2);
    EXPECT_TRUE (coloursNear (before, look.accentColour));
    EXPECT_TRUE (coloursNear (after, look.accentColour));
    EXPECT_NEAR (before.getFloatAlpha(), 0.333f, 0.01f);
    EXPECT_NEAR (after.getFloatAlpha(), 0.666f, 0.01f);

    // Releasing the button ends the drag here, before the fixture takes the view and the drag
    // instance down.
    peerMouse->event (over, {});
    pumpPendingMessages();
}

TEST_F (AudioItemCompTest, TheCurrentRowIsPaintedAtHalfAccentOtherSelectedRowsAtAQuarter)
{
    select ({ 1, 3 });
    pumpPendingMessages();

    struct Case
    {
        int row;
        float alpha;
    };

    // Beside the name, where the label draws nothing of its own.
    for (const auto& c : { Case { 3, 0.5f }, Case { 1, 0.25f }, Case { 0, 0.0f } })
    {
        const auto image = paintInto (row (c.row));
        // The row is painted on its own into an image, so the pixel's alpha is the strength of the
        // row's own highlight: 0.5 for row 3, selected last and so current, 0.25 for row 1 and
        // nothing for row 0.
        const auto pixel = image.getPixelAt (row (c.row).getNameLabel().getX() + 6, row (c.row).getHeight() / 2);
        EXPECT_NEAR (pixel.getFloatAlpha(), c.alpha, 0.01f) << "row " << c.row;

        if (c.alpha > 0.0f)
        {
            EXPECT_TRUE (coloursNear (pixel, look.accentColour)) << "row " << c.row;
        }
    }

    saveCapture (onBase (paintInto (*view)), "AudioItemComp-selection");
}

//==============================================================================
namespace
{
/** An element whose preparation counts as heavy work: made under a lock the audio thread takes, it is
    a breach of the armed rule. */
class ProbedElement final : public ScalingElement
{
public:
    void prepareToPlay (double rate, int block) override
    {
        // The check comes before the actual preparation, so it looks at the locks held at the
        // moment the work is about to start.
        VRAKT_EXPECT_NO_AUDIO_LOCK ("preparing a chain element");
        ScalingElement::prepareToPlay (rate, block);
    }
};

struct ProbedElementFactory final : public MultiFXChainElementFactory
{
    ProbedElementFactory()
        : MultiFXChainElementFactory ("probed")
    {
    }

    std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement*) override { return std::make_unique<ProbedElement>(); }
};

} // namespace

TEST_F (AudioItemCompTest, ConcurrentRenderingOfTheChainSeesNoHeavyWorkUnderItsLockWhileRowsEditIt)
{
    auto probedFactory = std::make_unique<ProbedElementFactory>();
    // The reference is taken before the move, which leaves probedFactory empty. The factory itself
    // stays where it is, so the reference can still be used to make products.
    auto& probed = *probedFactory;
    MultiFXChainElemtentManager::getInstance()->addFactory (std::move (probedFactory));

    MultiFXChain rendered;
    // The chain learns its block size and rate while it is still empty. Elements added later must
    // be prepared as they join, which the sample rates at the end confirm.
    rendered.prepareItems (512, 48000.0);

    for (auto name : { "P", "Q", "R" })
    {
        auto element = probed.createProduct (nullptr);
        auto* made = dynamic_cast<MultiFXChainElement*> (element.release());
        made->setName (name);
        made->moveToList (&rendered, -1, nullptr);
    }

    ListCompViewPort renderedView (&rendered, 0);
    place (renderedView, { 0, 0, 300, 200 });
    pumpPendingMessages();
    auto rowOf = [&] (int index) -> AudioItemComp&
    { return *dynamic_cast<AudioItemComp*> (renderedView.getListComp()->getRowFor (rendered.getItem (index))); };

    // Names the chain's lock as one the audio thread takes. It is set up after the chain and view
    // are built, so only the edits that follow are judged.
    AudioThreadLocks::Watch watch (rendered.getLock());
    vrakt::test::LockBreaches breaches;

    {
        ChainRenderer renderer (rendered);

        // The creation menu lists the factories in order: 3 is the probed one.
        const std::pair<int, const char*> steps[] = { { 4, "duplicate" }, { 5, "before" }, { 6, "after" }, { 1, "remove" } };

        for (const auto& [choice, name] : steps)
        {
            history().clearUndoHistory();
            // The second answer is needed only by the two inserts, which open the creation menu.
            // Setting the list anew for each step keeps an unused 3 from answering the next row
            // menu.
            dialogs.menuAnswers = { choice, 3 };
            rowOf (1).showPopupMenu();
            pumpPendingMessages();
            ASSERT_TRUE (history().canUndo()) << name;

            // Undo and redo also move elements in and out while the chain is rendering. Ending
            // with redo leaves each step in effect for the next one.
            history().undo();
            pumpPendingMessages();
            history().redo();
            pumpPendingMessages();
        }

        rendered.getSelection().deselectAll();
        for (int i : { 0, 1, 2 })
            rendered.getSelection().addToSelection (rendered.getItem (i));

        click (rowOf (1).getMuteButton());
        history().undo();
        history().redo();
        pumpPendingMessages();

        // Rendering stops before its allocation count is read, so the number is final. No
        // allocation may have happened in the renderer throughout the edits.
        renderer.stop();
        EXPECT_EQ (renderer.getAllocations(), 0u);
    }

    // Recording ends before the result is read, so the checks below cannot add to it.
    breaches.disarm();
    EXPECT_TRUE (breaches.isEmpty()) << breaches.toString();
    EXPECT_EQ (rendered.size(), 5);

    // Every element the chain holds now was prepared for the rate it renders at.
    for (auto* element : rendered.getTypedItems())
        EXPECT_EQ (element->getSampleRate(), 48000.0) << element->getName();
}
