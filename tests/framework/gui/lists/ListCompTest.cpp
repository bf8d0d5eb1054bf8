/*
 * Drives a list component, its scrolling view port and a search box with a small list of named
 * items, and reads the result back as a string of row names. Filters and the list announce changes
 * by messages, so the tests pump the queue between an action and its check. Selection and undo
 * history are shared between the list and the views, which is why a click in a view can be checked
 * on the list itself.
 */
#include "ListViewTestSupport.h"

#include "framework/gui/lists/ListCompViewPort.h"
#include "framework/gui/lists/SearchBox.h"
#include "framework/model/ListReadInterfaceArrayWrapper.h"

using namespace vrakt::test;

namespace
{
/** Hides the items of one name. */
struct NameFilter final : public ListItemFilter
{
    // Compares whole names, so hiding "5" leaves "15" visible.
    bool accepts (ListItem* item) override { return item->getName() != hidden; }

    void hide (const juce::String& name)
    {
        hidden = name;
        sendChangeMessage();
    }

    juce::String hidden;
};

/** Shows the items whose names contain the text of a search box. */
struct TextFilter final : public ListItemFilter, public juce::TextEditor::Listener
{
    // An empty text accepts everything, which is how clearing the box brings back all items.
    bool accepts (ListItem* item) override { return text.isEmpty() || item->getName().contains (text); }

    void textEditorTextChanged (juce::TextEditor& editor) override
    {
        text = editor.getText();
        sendChangeMessage();
    }

    juce::String text;
};

// Gives one word per row in display order. A row that is missing, of another type or without an
// item becomes "?", so it fails the comparison instead of vanishing from it.
juce::String rowNames (ListComp& comp)
{
    juce::StringArray names;

    for (auto* row : rowsOf (comp))
        names.add (row != nullptr && row->getItem() != nullptr ? row->getItem()->getName() : "?");

    return names.joinIntoString (" ");
}

// Starts each test with a fresh list of a, b and c at indexes 0 to 2; rows and selections below
// are addressed by these indexes.
class ListCompTest : public ListViewTest
{
protected:
    ListCompTest()
    {
        for (auto name : { "a", "b", "c" })
            list.add (name);
    }

    TestList list;
};

using ListCompViewPortTest = ListCompTest;
using SearchBoxTest = ListCompTest;
} // namespace

TEST_F (ListCompTest, ThreeItemsGiveThreeRowsInOrderAndAnUnchangedListRebuildsNone)
{
    ListComp comp (&list, ContentSizedComponent::vertical);
    comp.setSize (200, comp.getHeight());
    EXPECT_EQ (rowNames (comp), "a b c");
    // Three rows of 24 px make 72, which puts the third row at 2 * 24 = 48.
    EXPECT_EQ (comp.getHeight(), 72);

    // The first row is at the top.
    const auto rows = rowsOf (comp);
    EXPECT_EQ (rows[0]->getY(), 0);
    EXPECT_EQ (rows[2]->getY(), 48);

    // A SafePointer turns null when its component is deleted, so a pointer that is still set after
    // the pump shows that the row was kept and not replaced by an equal one.
    juce::Component::SafePointer<juce::Component> firstRow (rows[0]);
    list.sendChangeMessage();
    pumpPendingMessages();
    EXPECT_NE (firstRow.getComponent(), nullptr);
}

TEST_F (ListCompTest, AFilterHidingTheMiddleItemLeavesTwoRowsAndItsChangeRebuildsThemAll)
{
    NameFilter filter;
    ListComp comp (&list, ContentSizedComponent::horizontal);
    // Adding the same filter twice must give the same rows as adding it once.
    comp.addFilter (&filter);
    comp.addFilter (&filter);

    filter.hide ("b");
    pumpPendingMessages();
    EXPECT_EQ (rowNames (comp), "a c");
    // A hidden item leaves a null at its index, so positions here still match the list: a, null,
    // c.
    EXPECT_EQ (comp.getShownItems(), (juce::Array<ListItem*> { list.getItem (0), nullptr, list.getItem (2) }));

    // Follows the row of "a", which stays visible throughout. Its deletion shows that a filter
    // change replaces even rows whose items were not affected.
    juce::Component::SafePointer<juce::Component> firstRow (rowsOf (comp)[0]);
    filter.hide ({});
    pumpPendingMessages();
    EXPECT_EQ (rowNames (comp), "a b c");
    EXPECT_EQ (firstRow.getComponent(), nullptr);

    comp.removeFilter (&filter);
}

TEST_F (ListCompTest, ADoubleClickBesideTheRowsAddsAnItemOnlyToAnEditableList)
{
    // Wraps the same items, so both cases show identical rows and differ only in whether the list
    // can be edited.
    ListReadInterfaceArrayWrapper readOnly (&list);
    readOnly.setItems (list.getAllItems());

    struct Case
    {
        const char* name;
        ListReadInterface* shown;
        const char* expectedNames;
        int expectedSteps;
    };

    for (const auto& c : { Case { "editable list", &list, "a b c new", 1 }, Case { "read-only view", &readOnly, "a b c", 0 } })
    {
        // Empties the history so that the steps counted below come from this case's double click
        // alone.
        history().clearUndoHistory();
        ListCompViewPort view (c.shown, 0);
        place (view, { 0, 0, 200, 300 });
        pumpPendingMessages();

        // The rows end at 72 px, so y = 250 falls on the empty part of the view.
        peerMouse->doubleClick (at (view, { 100, 250 }));
        pumpPendingMessages();

        EXPECT_EQ (list.names(), c.expectedNames) << c.name;
        EXPECT_EQ (history().getUndoDescriptions().size(), c.expectedSteps) << c.name;

        if (c.expectedSteps == 1)
        {
            EXPECT_EQ (history().getUndoDescription(), "add item");
            // Also restores the three items that the read-only case expects to find in the list
            // afterwards.
            history().undo();
            EXPECT_EQ (list.names(), "a b c");
        }
    }
}

TEST_F (ListCompTest, AClickBesideTheRowsClearsTheSelection)
{
    ListCompViewPort view (&list, 0);
    place (view, { 0, 0, 200, 300 });
    list.getSelection().selectOnly (list.getItem (1));

    peerMouse->click (at (view, { 100, 250 }));
    EXPECT_EQ (list.getSelection().getNumSelected(), 0);
}

TEST_F (ListCompViewPortTest, ASelectionOutOfViewScrollsJustFarEnoughToShowIt)
{
    // Brings the list to 20 items, 480 px of rows in a view of 120.
    for (int i = 3; i < 20; ++i)
        list.add (juce::String (i));

    ListCompViewPort view (&list, 0);
    place (view, { 0, 0, 200, 120 });
    pumpPendingMessages();

    // The cases run in sequence on one view, each starting from the scroll position the previous
    // one left, so their order matters. Row 12 ends at 13 * 24 = 312, and 312 - 120 gives 192. Row
    // 4 spans 96..120, already inside the 48..168 shown after row 2, so nothing moves.
    struct Case
    {
        int selected;
        double scrolledPixels;
    };

    // Row 10 spans 240..264 of 480: its end comes to the bottom; row 2 then comes to the top.
    for (const auto& c : { Case { 10, 144.0 }, Case { 12, 192.0 }, Case { 2, 48.0 }, Case { 4, 48.0 } })
    {
        list.getSelection().selectOnly (list.getItem (c.selected));
        pumpPendingMessages();
        EXPECT_NEAR (view.getScrollPixelsY(), c.scrolledPixels, 1.0) << "row " << c.selected;
    }

    // While a filter hides items, any selection brings the view back to its start.
    NameFilter filter;
    view.getListComp()->addFilter (&filter);
    filter.hide ("5");
    pumpPendingMessages();
    list.getSelection().selectOnly (list.getItem (15));
    pumpPendingMessages();
    EXPECT_LE (view.getScrollPixelsY(), 1.0);
    // The filter is declared after the view and destroyed before it, so it has to be taken out
    // while both exist.
    view.getListComp()->removeFilter (&filter);
}

TEST_F (SearchBoxTest, ClearingTheBoxEmptiesTheTextAndShowsAllItems)
{
    SearchBox box;
    TextFilter filter;
    box.addListener (&filter);
    place (box, { 0, 0, 200, 24 });

    ListComp comp (&list, ContentSizedComponent::vertical);
    comp.addFilter (&filter);

    // The true flag makes the editor report the change to its listeners. That report and the
    // filter's own change message are delivered by the pump.
    box.getEditor().setText ("b", true);
    pumpPendingMessages();
    EXPECT_EQ (rowNames (comp), "b");

    EXPECT_EQ (box.getClearButton().getComponentID(), "FilterClearButton");
    // The button is a square of the box's height at the right end: 200 - 24 = 176.
    EXPECT_EQ (box.getClearButton().getBounds(), juce::Rectangle<int> (176, 0, 24, 24));
    EXPECT_EQ (box.getEditor().getTextToShowWhenEmpty(), "search");

    click (box.getClearButton());
    pumpPendingMessages();
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (rowNames (comp), "a b c");

    // The box outlives the filter, being declared first, so the listener is removed before it is
    // destroyed.
    box.removeListener (&filter);
}
