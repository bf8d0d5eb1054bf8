/*
 * Works the rows of an effect chain through buttons, drags, menus and selection, and reads the
 * outcome back as the element names in order and the undo descriptions. The fixture's chain starts
 * as EQ1 SAT EQ2, and where moves are tried case by case, the history is cleared before each and
 * the move undone after it, so that all start from that order. Rows follow the chain through
 * messages, so they are looked up again after each change. Further tests cover the layout and
 * painting of a row with modulation links, editing while another thread renders, and a row that
 * outlives its element.
 */
#include "ChainViewTestSupport.h"
#include "tests/framework/fx/FxTestSupport.h"
#include "tests/framework/gui/lists/ChainRendererSupport.h"
#include "tests/framework/model/ModulationTestSupport.h"

#include "framework/gui/chains/MultiFXEditorII.h"
#include "framework/gui/widgets/ParameterPropertyComp.h"
#include "framework/model/AudioThreadLocks.h"
#include "support/LockBreaches.h"

using namespace vrakt::test;

namespace
{
using MultiFXChainElemtGUITest = ChainRowsTest;

// Searches depth first and goes on below a row it has found. The pointers hold only as long as the
// panel keeps these rows, so callers collect them anew after pumping messages.
juce::Array<ParameterPropertyComp*> rowsIn (juce::Component& root)
{
    juce::Array<ParameterPropertyComp*> found;

    for (auto* child : root.getChildren())
    {
        if (auto* r = dynamic_cast<ParameterPropertyComp*> (child))
            found.add (r);

        found.addArray (rowsIn (*child));
    }

    return found;
}
} // namespace

TEST_F (MultiFXChainElemtGUITest, MoveHalvesWrapAroundTheChainInOneStepEach)
{
    EXPECT_EQ (row (0).getMuteButton().getIconId(), "eq");
    EXPECT_EQ (row (1).getMuteButton().getIconId(), chain.getTypedItems()[1]->getIconName());

    struct Case
    {
        int index;
        bool up;
        const char* expected;
    };

    // Starting from EQ1 SAT EQ2, the first element moved up goes round to the end and the last
    // moved down goes round to the front, while the middle one trades places with a neighbour.
    for (const auto& c : { Case { 0, true, "SAT EQ2 EQ1" }, Case { 2, false, "EQ2 EQ1 SAT" }, Case { 1, true, "SAT EQ1 EQ2" }, Case { 1, false, "EQ1 EQ2 SAT" } })
    {
        // Leaves the move as the only entry, so that comparing the whole list below proves it took
        // a single step.
        history().clearUndoHistory();
        auto& r = row (c.index);
        click (c.up ? r.getMoveUpButton() : r.getMoveDownButton());
        pumpPendingMessages();

        EXPECT_EQ (elementNames (chain), c.expected) << c.index << (c.up ? " up" : " down");
        EXPECT_EQ (history().getUndoDescriptions(), juce::StringArray { "move fx" });

        history().undo();
        pumpPendingMessages();
        EXPECT_EQ (elementNames (chain), "EQ1 SAT EQ2");
    }

    // Outside a chain and outside any history, the buttons do nothing.
    std::unique_ptr<MultiFXChainElement> loose (RealElementFactories::make ("saturation", "loose"));
    // The element stays owned by the unique_ptr, as no list takes it, and being declared earlier
    // it outlives this row.
    MultiFXChainElemtGUI looseRow (loose.get());
    looseRow.setBounds (0, 0, 200, 24);
    looseRow.buttonClicked (&looseRow.getMoveUpButton());
    looseRow.buttonClicked (&looseRow.getMoveDownButton());
    EXPECT_EQ (loose->getParentList(), nullptr);

    // This row has a chain but no parent component, so it finds no history: the move happens and
    // cannot be undone. It therefore comes last, as it leaves the chain changed.
    MultiFXChainElemtGUI unplaced (chain.getTypedItems()[0]);
    unplaced.buttonClicked (&unplaced.getMoveDownButton());
    EXPECT_EQ (elementNames (chain), "SAT EQ1 EQ2") << "moved without an undo step";
}

TEST_F (MultiFXChainElemtGUITest, DropsReorderTheChainByTheHoveredHalf)
{
    struct Case
    {
        int dragged, onto;
        bool after;
        const char* expected;
    };

    // Dropping EQ1 on the upper half of EQ2 puts it between SAT and EQ2, on the lower half behind
    // both. The last three cases keep the order: SAT dropped on either half of itself, and SAT
    // dropped after EQ1, where it already is.
    const Case cases[] = {
        { 0, 2, true, "SAT EQ2 EQ1" },
        { 0, 2, false, "SAT EQ1 EQ2" },
        { 2, 0, false, "EQ2 EQ1 SAT" },
        { 2, 0, true, "EQ1 EQ2 SAT" },
        { 0, 1, true, "SAT EQ1 EQ2" },
        { 1, 1, true, "EQ1 SAT EQ2" },
        { 1, 1, false, "EQ1 SAT EQ2" },
        { 1, 0, true, "EQ1 SAT EQ2" },
    };

    for (const auto& c : cases)
    {
        history().clearUndoHistory();
        auto& onto = row (c.onto);
        dragOnto (row (c.dragged).getNameLabel(), onto, inHalf (onto, c.after));

        EXPECT_EQ (elementNames (chain), c.expected) << c.dragged << (c.after ? " after " : " before ") << c.onto;

        // A drop that changes nothing must not leave an empty undo step, so the two outcomes are
        // checked differently.
        if (elementNames (chain) != "EQ1 SAT EQ2")
        {
            EXPECT_EQ (history().getUndoDescription(), "move item");
            history().undo();
            // Lets the rows catch up with the undone order before the next case looks them up.
            pumpPendingMessages();
        }
        else
        {
            EXPECT_FALSE (history().canUndo()) << c.dragged << " onto " << c.onto;
        }

        // Ends the test at once, because the indices of the later cases mean nothing in another
        // order.
        ASSERT_EQ (elementNames (chain), "EQ1 SAT EQ2");
    }
}

TEST_F (MultiFXChainElemtGUITest, AnElementFromAnotherChainDroppedAfterTheLastLandsAtTheEnd)
{
    MultiFXChain other;
    fill (other, { { "saturation", "X" }, { "EQ band", "Y" } });
    // Declared after its chain so that the view is destroyed first. It sits at x 310, beside the
    // fixture's view, which is 300 wide, so a drag can cross from one to the other.
    ListCompViewPort otherView (&other, 0);
    place (otherView, { 310, 0, 280, 200 });
    pumpPendingMessages();

    auto& last = row (2);
    dragOnto (rowOf (otherView, other, 0).getNameLabel(), last, inHalf (last, true));
    EXPECT_EQ (elementNames (chain), "EQ1 SAT EQ2 X");
    EXPECT_EQ (elementNames (other), "Y");
    // Besides its place in the list, the moved element must know its new chain.
    EXPECT_EQ (chain.getTypedItems()[3]->getOwnerChain(), &chain);

    auto& first = row (0);
    // X has left the other chain, so its row 0 is now Y.
    dragOnto (rowOf (otherView, other, 0).getNameLabel(), first, inHalf (first, false));
    EXPECT_EQ (elementNames (chain), "Y EQ1 SAT EQ2 X");

    // Stored and read into a fresh chain, the order stays.
    const auto file = folders.getUser().getChildFile ("chain.xml");
    {
        juce::XmlElement parent ("state");
        chain.writeXmlElement (parent, 0);
        ASSERT_TRUE (parent.writeTo (file));
    }

    const auto stored = juce::parseXML (file);
    ASSERT_NE (stored, nullptr);
    MultiFXChain fresh;
    fresh.readXmlElement (*stored, 0, nullptr);
    EXPECT_EQ (elementNames (fresh), "Y EQ1 SAT EQ2 X");
    // Index 2 is SAT, which shows that the element came back as its own type and not just under
    // its name.
    EXPECT_NE (dynamic_cast<Saturation*> (fresh.getTypedItems()[2]), nullptr);
}

TEST_F (MultiFXChainElemtGUITest, ARightClickOpensTheMenuAndARightDragDoesNot)
{
    const juce::StringArray expected { "remove", "duplicate", "insert new", "before", "after", "group selection into subChain" };

    // Ctrl keeps its selection meaning: only the right button opens the menu.
    clickAt (centreOf (row (1).getNameLabel()), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (dialogs.questions.empty());

    clickAt (centreOf (row (1).getNameLabel()), Mouse::right);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, expected);

    const auto p = centreOf (row (1).getNameLabel());
    // The clock jumps ahead so that this press stands apart from the click before it.
    peerMouse->time += 1000;
    peerMouse->event (p, {});
    peerMouse->event (p, Mouse::right);
    // Moving 6 pixels with the button held turns the press into a drag, so its release must not
    // count as a click.
    peerMouse->event (p + juce::Point<int> (6, 0), Mouse::right);
    peerMouse->event (p + juce::Point<int> (6, 0), {});
    pumpPendingMessages();
    // Still the one question from the plain right click above.
    EXPECT_EQ (dialogs.questions.size(), 1u);

    // The item row's entries answer 1000 above their own ids.
    juce::PopupMenu menu;
    row (1).addPopupMenuItems (menu, 0);
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        if (i.getItem().itemID != 0)
            ids.add (i.getItem().itemID);
    // Entries with id 0 are left out above. The final 1 is the grouping entry, the only one that
    // is not raised by 1000, and the same id is used as an answer further down.
    EXPECT_EQ (ids, (juce::Array<int> { 1001, 1004, 1005, 1006, 1 }));

    // Queued before the menu opens, as the answer is taken while it shows; 1001 is the remove
    // entry.
    dialogs.menuAnswers = { 1001 };
    row (1).showPopupMenu();
    EXPECT_EQ (elementNames (chain), "EQ1 EQ2");
    EXPECT_EQ (history().getUndoDescription(), "remove SAT");
    history().undo();

    // No sub-chain kind exists: grouping finds no factory and leaves the chain as it was.
    chain.getSelection().selectOnly (chain.getItem (0));
    chain.getSelection().addToSelection (chain.getItem (1));
    history().clearUndoHistory();
    dialogs.menuAnswers = { 1 };
    row (1).showPopupMenu();
    pumpPendingMessages();
    EXPECT_EQ (elementNames (chain), "EQ1 SAT EQ2");
    EXPECT_FALSE (history().canUndo());
}

TEST_F (MultiFXChainElemtGUITest, TheSelectedCurrentElementBecomesTheContextEditor)
{
    // The scene is only told of a new selection through messages, hence the pumping before each
    // check below.
    auto* scene = editor->getContextEditorManager()->getCurrentScene();
    ASSERT_NE (scene, nullptr);

    chain.getSelection().selectOnly (chain.getItem (2));
    pumpPendingMessages();
    EXPECT_TRUE (scene->isCurrent (chain.getTypedItems()[2]));

    // Of several selected, the last selected is the one edited.
    chain.getSelection().selectOnly (chain.getItem (1));
    chain.getSelection().addToSelection (chain.getItem (0));
    pumpPendingMessages();
    // Element 0 was added after element 1, so the order of selecting decides and not the order in
    // the chain.
    EXPECT_TRUE (scene->isCurrent (chain.getTypedItems()[0]));

    // A plain click replaces the selection of two, so the clicked element becomes current.
    clickAt (centreOf (row (1).getNameLabel()));
    pumpPendingMessages();
    EXPECT_TRUE (scene->isCurrent (chain.getTypedItems()[1]));
}

TEST_F (MultiFXChainElemtGUITest, ARowWithTwoLinksIsAsHighAsAnIconPlusItsListAndPaintsAsTheLookSays)
{
    TestContext context;
    TestSource a ("lfo A"), b ("lfo B");
    // Created with new because the chain takes it over in moveToList; the pointer is still used to
    // remove the links at the end.
    auto* linked = new ParameterisedElement ("linked");
    linked->addModulationTarget (linked->first);
    linked->addModulationTarget (linked->second);
    // Both links are made before the view exists, so the row has to pick them up when it is built.
    context.connectSource (&a, *linked->first, 0, nullptr);
    context.connectSource (&b, *linked->second, 0, nullptr);

    MultiFXChain linkedChain;
    linked->moveToList (&linkedChain, -1, nullptr);
    ListCompViewPort linkedView (&linkedChain, 0);
    place (linkedView, { 310, 0, 280, 200 });
    pumpPendingMessages();

    auto& r = rowOf (linkedView, linkedChain, 0);
    auto& list = r.getModulationList();
    ASSERT_EQ (list.getNumRows(), 2);
    EXPECT_GT (list.getHeight(), 0);
    EXPECT_EQ (r.getHeight(), look.iconSize + list.getHeight());
    EXPECT_EQ (row (0).getHeight(), look.iconSize);

    // The columns are mute, name, move and delete, and s + (w - 3 * s) + s + s fills w. With w 280
    // and s 24, for example, the name would span 24 to 232, the move halves 232 to 256 and delete
    // the rest.
    const int w = r.getWidth(), s = look.iconSize;
    EXPECT_EQ (r.getMoveUpButton().getBounds(), juce::Rectangle<int> (w - 2 * s, 0, s, s / 2));
    EXPECT_EQ (r.getMoveDownButton().getBounds(), juce::Rectangle<int> (w - 2 * s, s / 2, s, s / 2));
    EXPECT_EQ (r.getDeleteButton().getBounds(), juce::Rectangle<int> (w - s, 0, s, s));
    EXPECT_EQ (r.getNameLabel().getBounds(), juce::Rectangle<int> (s, 0, w - 3 * s, s));
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (s, s, w - 3 * s, list.getHeight()));
    // The row gives its solo button no space, so the name can start right after the mute button.
    EXPECT_TRUE (r.getSoloButton().getBounds().isEmpty());

    const auto image = paintInto (r);
    saveEnlarged (onBase (image), "MultiFXChainElemtGUI-links");

    // Under the mute button, where no child paints: the half accent fill.
    const auto fill = image.getPixelAt (s / 2, s + list.getHeight() / 2);
    EXPECT_TRUE (coloursNear (fill, look.accentColour));
    EXPECT_NEAR (fill.getFloatAlpha(), 0.5f, 0.02f);

    // The outline, in the full accent colour, along the left and bottom edges.
    for (const auto& p : { juce::Point<int> (0, s + list.getHeight() / 2), juce::Point<int> (s / 2, r.getHeight() - 1) })
    {
        const auto edge = image.getPixelAt (p.x, p.y);
        EXPECT_TRUE (coloursNear (edge, look.accentColour, 8)) << p.toString();
        EXPECT_GT (edge.getFloatAlpha(), 0.7f) << p.toString();
    }

    // Without links the row shrinks back to one icon.
    linked->first->removeAllConnections (nullptr);
    linked->second->removeAllConnections (nullptr);
    // Calls the list's listener directly instead of waiting for a change message; the heights are
    // read after pumping, when the row has followed.
    list.changeListenerCallback (nullptr);
    pumpPendingMessages();
    EXPECT_EQ (list.getHeight(), 0);
    EXPECT_EQ (r.getHeight(), look.iconSize);
}

TEST_F (MultiFXChainElemtGUITest, ConcurrentRenderingSeesNoLockBreachOrAllocationWhileRowsAndPropertiesEditTheChain)
{
    // Has to happen before the renderer starts using the chain.
    chain.prepareItems (512, 48000.0);
    auto* saturation = chain.getTypedItems()[1];
    MultiFXEditorII full (saturation, nullptr);
    place (full, { 310, 0, 280, 380 });
    // Opens the property panel, whose parameter rows are edited further down.
    mouse->click (full.getGearButton());
    pumpPendingMessages();
    ASSERT_TRUE (full.getPropertyPanel().isVisible());

    AudioThreadLocks::Watch watch (chain.getLock());
    vrakt::test::LockBreaches breaches;

    {
        // The inner block ends the renderer's life before the breaches are evaluated.
        ChainRenderer renderer (chain);

        // The first click gives SAT EQ2 EQ1 and the second wraps EQ1 back to the front. Two undos
        // return to the start and the redo leaves SAT EQ2 EQ1.
        click (row (0).getMoveUpButton());
        click (row (2).getMoveDownButton());
        history().undo();
        history().undo();
        pumpPendingMessages();
        history().redo();
        pumpPendingMessages();

        auto& onto = row (2);
        // Dropping SAT behind EQ1 gives EQ2 EQ1 SAT, and the undo returns to SAT EQ2 EQ1, the
        // order expected at the end.
        dragOnto (row (0).getNameLabel(), onto, inHalf (onto, true));
        history().undo();
        pumpPendingMessages();

        // The oversamplers' rows of the panel, as a user sets them.
        auto& realtime = saturation->getRealtimeOverSampler();
        int changed = 0;

        // The maximum comes before the minimum, so both parameters finish at their minimum.
        for (Parameter* parameter : { (Parameter*) &realtime.ratio, (Parameter*) &realtime.type })
            for (double value : { parameter->getMaximum(), parameter->getMinimum() })
            {
                // Found anew each time: a refill of the panel would replace its rows.
                for (auto* propertyRow : rowsIn (full.getPropertyPanel()))
                {
                    auto& slider = propertyRow->getSlider();

                    if (slider.getParameter() != parameter)
                        continue;

                    // The begin and end calls frame the value as one gesture, the way a drag of
                    // the slider would.
                    slider.beginChangeOfLinkedParameters();
                    slider.setValueOfLinkedParameters (value);
                    slider.endChangeOfLinkedParameters ({});
                    ++changed;
                }

                pumpPendingMessages();
            }

        // Two parameters with two values each; a lower count would mean that a row was missing
        // from the panel and nothing was edited.
        EXPECT_EQ (changed, 4);
        EXPECT_EQ (realtime.ratio.getValue(), realtime.ratio.getMinimum());
        // Rendering stops before the count is read, so the number is final.
        renderer.stop();
        EXPECT_EQ (renderer.getAllocations(), 0u);
    }

    // Recording ends before the result is read, so the checks themselves cannot add to it.
    breaches.disarm();
    EXPECT_TRUE (breaches.isEmpty()) << breaches.toString();
    EXPECT_EQ (elementNames (chain), "SAT EQ2 EQ1");
}

TEST_F (MultiFXChainElemtGUITest, ARowWhoseElementIsGoneStaysInert)
{
    auto* doomed = RealElementFactories::make ("saturation", "doomed");
    MultiFXChainElemtGUI orphan (doomed);
    place (orphan, { 310, 250, 280, 24 });
    // The test owns this element, as it was never put into a list, and deletes it while the row is
    // still on screen.
    delete doomed;
    // Hiding and showing runs the row's visibility handling without an element behind it.
    orphan.setVisible (false);
    orphan.setVisible (true);

    for (auto* c : { (juce::Component*) &orphan.getNameLabel(), (juce::Component*) &orphan.getMoveUpButton(), (juce::Component*) &orphan.getMoveDownButton() })
        clickAt (centreOf (*c));

    clickAt (centreOf (orphan.getNameLabel()), Mouse::right);
    pumpPendingMessages();
    // The right click opened no menu either, since there is nothing left to act on.
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_EQ (elementNames (chain), "EQ1 SAT EQ2");
}
