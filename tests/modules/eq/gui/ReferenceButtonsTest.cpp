// GraphButtonTest and CurveButtonTest: the two buttons of a reference row.
#include "ReferenceTestSupport.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/eq/gui/CurveButton.h"
#include "modules/eq/gui/GraphButton.h"

using namespace vrakt::test;

namespace
{
// One row of a colour table: whether the reference is in the set, its mode, and the colour the
// button must then have.
struct ColourCase
{
    bool inSet;
    int mode;
    juce::Colour expected;
};

class GraphButtonTest : public ReferenceTest
{
protected:
    juce::Colour accent() { return look.accentColour; }
    // The even blend of accent and text colour, expected for a reference that is in mode 1 but
    // outside the set.
    juce::Colour halfway() { return look.accentColour.interpolatedWith (look.textColour, 0.5f); }

    /** Puts reference 1 in or out of the set in each case's mode and checks the button's colour. */
    void expectColours (const ReferenceSetButton& button,
                        juce::SelectedItemSet<EQScenesInstanceReference*>& set,
                        void (EQScenesInstanceReference::*setMode) (int),
                        std::initializer_list<ColourCase> cases)
    {
        // The mode setter is passed as a member pointer so that one loop serves both buttons; the
        // set must be the one that the given button follows. Mode and membership are both changed
        // before the messages are pumped, so the colour is checked for the final combination only.
        for (auto& c : cases)
        {
            (ref (1)->*setMode) (c.mode);
            c.inSet ? set.addToSelection (ref (1)) : set.deselect (ref (1));
            pumpPendingMessages();
            EXPECT_EQ (button.getNormalColour(), c.expected) << c.inSet << " " << c.mode;
        }
    }
};

using CurveButtonTest = GraphButtonTest;

TEST_F (GraphButtonTest, ColourFollowsSetMembershipAndMode)
{
    GraphButton button (ref (1));
    // Inside the set the mode makes no difference. Outside it only mode 1 is tinted, and mode 2
    // looks like mode 0.
    expectColours (button, list().getSelectionSet(), &EQScenesInstanceReference::setAnalyserMode, { { true, 0, accent() }, { true, 1, accent() }, { false, 0, look.textColour }, { false, 1, halfway() }, { false, 2, look.textColour } });
}

TEST_F (CurveButtonTest, ColourFollowsSetMembershipAndMode)
{
    CurveButton button (ref (1));
    // Unlike the graph button, mode 2 has the accent colour even outside the set. Mode 7 covers a
    // value with no colour of its own, which falls back to the text colour.
    expectColours (button, list().getFocusSet(), &EQScenesInstanceReference::setCurveMode, { { true, 0, accent() }, { true, 2, accent() }, { false, 0, look.textColour }, { false, 1, halfway() }, { false, 2, accent() }, { false, 7, look.textColour } });
}

TEST_F (GraphButtonTest, LeftClickInTheListTogglesTheAnalyserSetAndTheIconColour)
{
    openPane();
    // With mode 1 the button turns to the blend, not the plain text colour, once the reference
    // leaves the set.
    ref (1)->setAnalyserMode (1);
    auto& button = rowOf (1)->getGraphButton();
    auto& set = list().getSelectionSet();
    set.deselectAll();
    pumpPendingMessages();
    // Installed before the clicks so that a menu opened by mistake is counted instead of waiting
    // for input.
    MenuRecorder menus;

    mouse->click (button);
    pumpPendingMessages();
    EXPECT_TRUE (set.isSelected (ref (1)));
    EXPECT_EQ (button.getNormalColour(), accent());
    mouse->click (button);
    pumpPendingMessages();
    EXPECT_FALSE (set.isSelected (ref (1)));
    EXPECT_EQ (button.getNormalColour(), halfway());
    EXPECT_EQ (menus.shown, 0);

    // A right click opens the menu in any row; the settings are the owner's alone.
    mouse->click (button, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (menus.shown, 1);
    EXPECT_FALSE (menus.texts().contains ("analyser settings"));
    EXPECT_TRUE (menus.texts().contains ("input analyser"));
    EXPECT_TRUE (menus.texts().contains ("output analyser"));
}

TEST_F (GraphButtonTest, OnTheOwnerRowALeftClickOpensTheMenuWithAnalyserSettingsAndEditor)
{
    ReferenceGUI row (list().getOrAddOwnerReference());
    place (row, { 0, 0, 600, 38 });
    MenuRecorder menus;
    mouse->click (row.getGraphButton());
    ASSERT_EQ (menus.shown, 1);
    // The recorder counts separators apart from the entries, so an empty place between two bars is
    // an entry without text.
    EXPECT_EQ (menus.texts().joinIntoString ("|"), "follow selection|input analyser||output analyser||analyser settings||analyser editor|ok");
    EXPECT_TRUE (menus.find ("follow selection")->ticked);

    mouse->click (row.getCurveButton());
    EXPECT_EQ (menus.texts().joinIntoString ("|"), "visibility|follow selection|visible curves||ok");
}

TEST_F (GraphButtonTest, FollowSelectionTwiceRestoresTheModeAndTwoBecomesOne)
{
    openPane();
    MenuRecorder menus;
    // This answer stays in force for each menu opened in the loop below.
    menus.choose ("follow selection");
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    // Mode 0 goes to 1 and back to 0, and mode 1 goes to 0 and back to 1. Mode 2 goes to 1 and is
    // not toggled again, since a second choice would lead to 0 and not back to 2.
    for (int start : { 0, 1, 2 })
    {
        ref (1)->setAnalyserMode (start);
        ref (1)->setCurveMode (start);
        mouse->click (rowOf (1)->getGraphButton(), right);
        mouse->click (rowOf (1)->getCurveButton(), right);
        EXPECT_EQ (ref (1)->getAnalyserMode(), start == 1 ? 0 : 1) << start;
        EXPECT_EQ (ref (1)->getCurveMode(), start == 1 ? 0 : 1) << start;

        if (start != 2)
        {
            mouse->click (rowOf (1)->getGraphButton(), right);
            mouse->click (rowOf (1)->getCurveButton(), right);
            EXPECT_EQ (ref (1)->getAnalyserMode(), start) << start;
            EXPECT_EQ (ref (1)->getCurveMode(), start) << start;
        }
    }

    // "ok" and a dismissed menu change nothing.
    for (auto answer : { 666, 0 })
    {
        menus.answer = [answer]
        { return answer; };
        mouse->click (rowOf (1)->getGraphButton(), right);
        // The expected 1 is what the last round, started from 2, has left behind.
        EXPECT_EQ (ref (1)->getAnalyserMode(), 1);
    }
}

TEST_F (CurveButtonTest, AReferenceThatGoesWhileTheMenuIsOpenChangesNothing)
{
    // The button is built on a reference to an instance that the menu's answer will destroy.
    auto* reference = list().getOrAddReference (eqs[2].get());
    auto button = std::make_unique<CurveButton> (reference);
    place (*button, { 0, 0, 38, 38 });
    reference->setCurveMode (0);
    MenuRecorder menus;
    // Runs inside the click, while the menu counts as open: the instance and then its list entry
    // disappear, and only then does the button receive an id that it would otherwise act on.
    menus.answer = [&]
    {
        eqs[2].reset();
        list().purgeUnresolvedReferences (nullptr);
        return 1;
    };

    mouse->click (*button, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (menus.shown, 1);
    EXPECT_EQ (list().findReferenceById (juce::Uuid()), nullptr);
    // Destroyed explicitly after its reference has gone, so the button's own clean-up is exercised
    // too.
    button.reset();
}
} // namespace
