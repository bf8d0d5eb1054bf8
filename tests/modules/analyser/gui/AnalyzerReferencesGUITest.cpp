/*
 * Checks the column that shows one row per entry of a reference list, with the master entry on
 * top. The tests add analysers to the list, build the column and look at its rows, its height and
 * its painted pixels, then change the list or an analyser and see the column follow. Those changes
 * travel as messages, so pending messages have to be pumped between a change and the check of its
 * effect.
 */
#include "ReferenceViewTestSupport.h"

#include "framework/model/EditorServices.h"
#include "modules/analyser/gui/AnalyzerReferencesGUI.h"

using vrakt::test::anyPixelIn;
using vrakt::test::pumpPendingMessages;

class AnalyzerReferencesGUITest : public vrakt::test::ReferenceViewTest
{
};

TEST_F (AnalyzerReferencesGUITest, TheMasterRowComesFirstAndTheColumnIsAsHighAsItsRows)
{
    addReference (*analysers[1]);
    addReference (*analysers[2]);

    AnalyzerReferencesGUI column (&references);
    // The height of 10 is arbitrary: the column is expected to set its own from its rows.
    column.setSize (300, 10);
    // Called directly to build the rows at the new width without going through the message queue.
    column.changeListenerCallback (&references);

    ASSERT_EQ (column.getNumRows(), 3);
    // The master row is a single line of 24; the other rows have two lines, 48 each.
    EXPECT_EQ (column.getHeight(), 24 + 48 + 48);
    const juce::Rectangle<int> bounds[] = { { 0, 0, 300, 24 }, { 0, 24, 300, 48 }, { 0, 72, 300, 48 } };
    const char* names[] = { "one", "two", "three" };

    for (int i = 0; i < 3; ++i)
    {
        auto* row = dynamic_cast<StereoAnalyzerReference::UI*> (column.getRow (i));
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->getBounds(), bounds[i]) << i;
        EXPECT_EQ (row->getReference()->getName(), names[i]);
    }

    const auto image = vrakt::test::onBase (vrakt::test::paintInto (column));
    vrakt::test::saveCapture (image, "references-column");
    const auto base = look.baseColour;

    // True if some pixel differs from the background by more than the tolerance. The image was
    // laid over the base colour above, so untouched pixels have that colour rather than being
    // transparent.
    auto drawn = [&] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! vrakt::test::coloursNear (image.getPixelAt (x, y), base, 2))
                    return true;
        return false;
    };

    // The master row: switches and "add", no name; the others: the name above switches and "delete".
    EXPECT_TRUE (drawn ({ 278, 2, 20, 20 }));
    EXPECT_TRUE (drawn ({ 0, 2, 270, 20 }));
    for (int y : { 24, 72 })
    {
        EXPECT_TRUE (drawn ({ 0, y + 2, 100, 20 })) << "name at " << y;
        EXPECT_TRUE (drawn ({ 0, y + 26, 270, 20 })) << "switches at " << y;
        EXPECT_TRUE (drawn ({ 278, y + 26, 20, 20 })) << "delete at " << y;
    }

    // A change of the entries rebuilds the column on the list's change message.
    references.getReference (2)->removeWithUndo (&history());
    pumpPendingMessages();
    EXPECT_EQ (column.getNumRows(), 2);
    EXPECT_EQ (column.getHeight(), 24 + 48);

    // Without the views installed the entries make no rows, and the column stays empty.
    const EditorServices::ScopedOverride noViews;
    EXPECT_EQ (references.getMasterReference()->createComponent(), nullptr);
    AnalyzerReferencesGUI bare (&references);
    EXPECT_EQ (bare.getNumRows(), 0);
    EXPECT_EQ (bare.getHeight(), 0);
}

TEST_F (AnalyzerReferencesGUITest, ARowOfAGoneAnalyserIsDimmedAndAliveOneRenamesItsAnalyser)
{
    auto* two = addReference (*analysers[1]);
    auto* three = addReference (*analysers[2]);

    // Taken out of the registry while it still exists, then destroyed; the entry "three" stays in
    // the list and loses its analyser.
    registry.removeAnalyser (analysers[2].get());
    analysers[2].reset();
    pumpPendingMessages();

    AnalyzerReferencesGUI column (&references);
    place (column, { 0, 0, 300, 24 + 48 + 48 });
    ASSERT_EQ (column.getNumRows(), 3);

    // Row 0 is the master, so the two added entries are rows 1 and 2.
    auto& live = dynamic_cast<AnalyserReferenceGUI*> (column.getRow (1))->getNameLabel();
    auto& gone = dynamic_cast<AnalyserReferenceGUI*> (column.getRow (2))->getNameLabel();
    EXPECT_EQ (dynamic_cast<AnalyserReferenceGUI*> (column.getRow (2))->getReference(), three);

    struct Case
    {
        juce::Label& label;
        float alpha;
        bool opensEditor;
    };

    // The gone row is clicked first because the click on the live one leaves its text editor open,
    // and that editor is used further down.
    for (const auto& c : { Case { gone, 0.5f, false }, Case { live, 1.0f, true } })
    {
        EXPECT_NEAR (c.label.getAlpha(), c.alpha, 0.01f);
        EXPECT_EQ (c.label.isEnabled(), c.opensEditor);
        std::cerr << "single " << c.label.isEditableOnSingleClick() << " showing " << c.label.isShowing() << " bounds " << c.label.getScreenBounds().toString() << " editor " << editor->getScreenBounds().toString() << " at " << typeid (*editor->getComponentAt (editor->getLocalPoint (&c.label, c.label.getLocalBounds().getCentre()))).name() << " panel " << editor->getProductEditor()->getBounds().toString() << std::endl;
        mouse->click (c.label);
        EXPECT_EQ (c.label.getCurrentTextEditor() != nullptr, c.opensEditor) << "one click opens the editor only for a live analyser";
    }

    vrakt::test::saveCapture (vrakt::test::onBase (vrakt::test::paintInto (column)), "references-gone-row");

    auto* textEditor = live.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText ("renamed");
    // The argument false means the typed text is kept, so closing the editor is what renames the
    // analyser.
    live.hideEditor (false);
    EXPECT_EQ (analysers[1]->getName(), "renamed");
    // The rename reaches the entry by message and the rows are built anew, so the label references
    // taken earlier must not be used after this; the row is fetched again.
    pumpPendingMessages();
    EXPECT_EQ (two->getName(), "renamed") << "the entry follows its analyser";
    EXPECT_EQ (dynamic_cast<AnalyserReferenceGUI*> (column.getRow (1))->getNameLabel().getText(), "renamed") << "in the rebuilt row too";
}
