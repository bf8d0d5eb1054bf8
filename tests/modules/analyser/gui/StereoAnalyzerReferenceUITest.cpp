/*
 * Drives the rows of a reference list with mouse clicks and checks the list, the menu items and
 * the undo history afterwards. The master row's button opens a menu of the other analysers:
 * choosing an unticked one adds a reference, choosing a ticked one removes it. Other rows delete
 * their own entry. The menus are answered by a scripted dialog service, which has to exist before
 * the click that opens a menu.
 */
#include "ReferenceViewTestSupport.h"

#include "framework/model/VraktHistory.h"
#include "support/ScriptedDialogService.h"

#include <functional>

using vrakt::test::pumpPendingMessages;

namespace
{
/** Answers menus from a script and, while a menu is open, does what the test says. */
class MenuMeanwhile final : public DialogService
{
public:
    // By now the caller has filled the menu, and it has no answer yet, so whatever meanwhile does
    // falls between the offer and the choice.
    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        if (meanwhile)
            meanwhile();

        return script.showMenu (menu, options);
    }

    juce::Array<juce::File> chooseFiles (const FileRequest& r) override { return script.chooseFiles (r); }
    bool askOkCancel (juce::MessageBoxIconType i, const juce::String& t, const juce::String& m, juce::Component* c) override { return script.askOkCancel (i, t, m, c); }
    void showMessage (juce::MessageBoxIconType i, const juce::String& t, const juce::String& m, juce::Component* c) override { script.showMessage (i, t, m, c); }

    vrakt::test::ScriptedDialogService script;
    std::function<void()> meanwhile;
    // Has to stay below script: members are built in order, so this object becomes the current
    // service last and gets the calls even if script makes itself current on construction.
    DialogService* previous = DialogService::setCurrent (this);

    ~MenuMeanwhile() override { DialogService::setCurrent (previous); }
};
} // namespace

class StereoAnalyzerReferenceUITest : public vrakt::test::ReferenceViewTest
{
};

TEST_F (StereoAnalyzerReferenceUITest, TheMasterRowOffersTheOtherAnalysersAndATickedOneIsRemovedBothUndoable)
{
    auto masterRow = rowOf (references.getMasterReference());
    place (*masterRow, { 0, 0, 300, 24 });
    EXPECT_TRUE (masterRow->getAddButton().isVisible());
    EXPECT_EQ (masterRow->getDeleteButton().getParentComponent(), nullptr);

    vrakt::test::ScriptedDialogService dialogs;
    // Each answer is an item id and serves one menu. "two" is the first item shown but has id 2,
    // one more than its registry index 1. The third menu below finds no answer left and counts as
    // dismissed.
    dialogs.menuAnswers = { 2, 2 };

    mouse->click (masterRow->getAddButton());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ({ "two", "three" })) << "never the list's own analyser";
    EXPECT_TRUE (dialogs.questions[0].tickedItems.isEmpty());
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one", "two" }));
    EXPECT_EQ (references.getReference (1)->getAnalyser(), analysers[1].get());
    EXPECT_EQ (history().getUndoDescription(), "add reference");

    mouse->click (masterRow->getAddButton());
    EXPECT_EQ (dialogs.questions[1].tickedItems, juce::StringArray ({ "two" }));
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one" }));
    EXPECT_EQ (history().getUndoDescription(), "remove reference");

    // Each click made its own undo step, so this goes backwards: first the removal, which brings
    // "two" back, then the adding.
    history().undo();
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one", "two" }));
    history().undo();
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one" }));

    // A dismissed menu changes nothing.
    mouse->click (masterRow->getAddButton());
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one" }));

    // Alone in its registry, the row still answers its click: with a line that says why nothing is offered.
    registry.removeAnalyser (analysers[1].get());
    // The fixture's destructor removes all three analysers again, so removeAnalyser() has to cope
    // with one that is no longer registered.
    registry.removeAnalyser (analysers[2].get());
    dialogs.menuAnswers = { -1 };
    mouse->click (masterRow->getAddButton());
    EXPECT_EQ (dialogs.questions.back().menuItems, juce::StringArray ({ "no other instance" }));
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one" }));
}

TEST_F (StereoAnalyzerReferenceUITest, AChoiceStandsForTheAnalyserItShowedAndOneThatLeftIsNotAdded)
{
    auto masterRow = rowOf (references.getMasterReference());
    place (*masterRow, { 0, 0, 300, 24 });

    struct Case
    {
        int leaving; // index of the analyser that leaves the registry while the menu is open
        juce::StringArray afterwards;
    };

    // "three" is item 3 of the menu; when "two" leaves, the registry holds it at index 1.
    const Case cases[] = { { 2, { "one" } }, { 1, { "one", "three" } } };

    // The cases share one list and one registry, so their order matters: the first adds nothing,
    // and "three" has to be back under id 3 before the second one starts.
    for (const auto& c : cases)
    {
        MenuMeanwhile dialogs;
        dialogs.script.menuAnswers = { 3 };
        dialogs.meanwhile = [&]
        { registry.removeAnalyser (analysers[c.leaving].get()); };

        mouse->click (masterRow->getAddButton());
        EXPECT_EQ (entryNames(), c.afterwards) << c.leaving;

        registry.addAnalyser (analysers[c.leaving].get());
        pumpPendingMessages();
    }
}

TEST_F (StereoAnalyzerReferenceUITest, OtherRowsShowTheNameAndDeleteTheirEntryUndoably)
{
    auto* two = addReference (*analysers[1]);
    auto row = rowOf (two);
    place (*row, { 0, 0, 300, 48 });

    EXPECT_EQ (row->getAddButton().getParentComponent(), nullptr);
    // The 48 px are two lines of 24: the name on top, and below it the switcher with a square
    // delete button at its right, from x = 300 - 24 = 276.
    EXPECT_EQ (row->getNameLabel().getBounds(), juce::Rectangle<int> (0, 0, 300, 24));
    EXPECT_EQ (row->getDeleteButton().getBounds(), juce::Rectangle<int> (276, 24, 24, 24));
    EXPECT_EQ (row->getSwitcher().getBounds(), juce::Rectangle<int> (0, 24, 276, 24));
    EXPECT_EQ (row->getNameLabel().getText(), "two");

    mouse->click (row->getDeleteButton());
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one" }));
    EXPECT_EQ (history().getUndoDescription(), "remove reference");

    history().undo();
    EXPECT_EQ (entryNames(), juce::StringArray ({ "one", "two" }));
}
