/*
 * Drives the rows of the reference list with simulated clicks and drags and checks which EQ
 * instances change. Most tests set the list's selection, act on a control of one row with or
 * without Alt, and then read the parameters of all four instances; the fourth serves as the one
 * that linked edits must not reach. Others follow a press on a row into the focus and analyser
 * sets and on to the graph of the master view. Selection, sets and layout report their changes
 * through messages, so the helpers pump them before a test reads any result.
 */
#include "ReferenceTestSupport.h"

#include "framework/fx/Saturation.h"
#include "framework/gui/widgets/MeterGUI.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/ModifierKeysSource.h"
#include "modules/eq/gui/EQBandGraph.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"
#include "modules/eq/gui/EQGraphicEditors.h"
#include "modules/eq/gui/EQMasterGUI.h"
#include "modules/eq/gui/GraphButton.h"

using namespace vrakt::test;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys altLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

class ReferenceGUITest : public ReferenceTest
{
protected:
    // The tests dereference rowOf (0) to rowOf (2) without checking, so a missing row has to stop
    // them here; a fatal failure in SetUp() keeps the test body from running.
    void SetUp() override
    {
        ReferenceTest::SetUp();
        openPane();

        for (int i = 0; i < 3; ++i)
            ASSERT_NE (rowOf (i), nullptr) << i;
    }

    static double mixOf (EQScenes& eq) { return eq.getScene().getInputSaturation().getMixParameter().getValue(); }

    /** Drags the slider upwards by 40 pixels. */
    void dragUp (juce::Component& slider, juce::ModifierKeys mods)
    {
        // y grows downwards, so the offset of -40 moves the pointer up.
        const auto c = slider.getLocalBounds().getCentre();
        mouse->drag (slider, c, c.translated (0, -40), mods);
        pumpPendingMessages();
    }

    void selectRows (std::initializer_list<int> indices)
    {
        // Replaces the selection instead of adding to it; an empty list leaves nothing selected.
        // The references follow the selection through messages, hence the pump at the end.
        auto& selection = list().getSelection();
        selection.deselectAll();

        for (int i : indices)
            selection.addToSelection (ref (i));

        pumpPendingMessages();
    }
};

TEST_F (ReferenceGUITest, RowLaysItsControlsOutFromTheLeftWithTheMeterFillingAndTheLockLast)
{
    auto& row = *rowOf (0);
    // With h = 38 the graph button starts at x = 190, the output saturation at 456 and the meter
    // at 494. The meter takes w - 532 pixels, so one square of 38 stays free at the right end for
    // the lock.
    const int h = 38, w = row.getWidth();
    EXPECT_EQ (row.getHeight(), h);
    EXPECT_EQ (row.getGraphButton().getBounds(), juce::Rectangle<int> (5 * h, 0, h, h));
    EXPECT_EQ (row.getOutputSaturationSlider().getBounds(), juce::Rectangle<int> (12 * h, 0, h, h));
    EXPECT_EQ (row.getMeter().getBounds(), juce::Rectangle<int> (13 * h, 0, w - 14 * h, h));
    EXPECT_EQ (row.findChildWithID ("ReferenceGUI"), nullptr);
    EXPECT_EQ (row.getComponentID(), "ReferenceGUI");

    // The chooser, mute, solo and saturation switch are made but never shown.
    int hidden = 0;

    // Controls that are never shown keep empty bounds, which is how they are counted.
    for (auto* c : row.getChildren())
        hidden += c->getBounds().isEmpty() ? 1 : 0;

    EXPECT_GE (hidden, 4);
}

TEST_F (ReferenceGUITest, AltDragOnTheInputSaturationMovesTheSelectedOrEveryInstance)
{
    // The selected rows, and for each of the four instances whether an Alt drag on row 0 must move
    // it.
    struct Case
    {
        std::initializer_list<int> selected;
        bool moved[4];
    };

    // Two selected rows link just those two. With one row or none selected, the drag reaches all
    // three instances of the list. The fourth instance stays put in each case.
    const Case cases[] = {
        { { 0, 2 }, { true, false, true, false } },
        { { 0 }, { true, true, true, false } },
        { {}, { true, true, true, false } },
    };

    for (auto& c : cases)
    {
        // Every mix starts each case at exactly 0.5, so an exact comparison tells moved from
        // untouched instances.
        for (auto& eq : eqs)
            eq->getScene().getInputSaturation().getMixParameter().setValue (0.5, nullptr, {}, true);

        selectRows (c.selected);
        dragUp (rowOf (0)->getInputSaturationSlider(), altLeft);

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (mixOf (*eqs[(size_t) i]) != 0.5, c.moved[i]) << "instance " << i << " with " << c.selected.size() << " selected";

            // Linked, they move by the same steps from where each stood.
            if (c.moved[i])
                EXPECT_EQ (mixOf (*eqs[(size_t) i]), mixOf (kick())) << i;
        }
    }

    // Without Alt only its own instance follows.
    for (auto& eq : eqs)
        eq->getScene().getInputSaturation().getMixParameter().setValue (0.5, nullptr, {}, true);

    // Nothing is selected, the state in which Alt would link all three, so the missing modifier
    // alone accounts for the difference.
    selectRows ({});
    dragUp (rowOf (1)->getInputSaturationSlider(), left);
    EXPECT_NE (mixOf (*eqs[1]), 0.5);
    EXPECT_EQ (mixOf (*eqs[0]), 0.5);
    EXPECT_EQ (mixOf (*eqs[2]), 0.5);
}

TEST_F (ReferenceGUITest, AltClickOnTheCurveSwitchSwitchesTheSelectedScenesTogether)
{
    const auto bypassed = [] (EQScenes& eq)
    { return eq.getScene().getBypassEqParameter().isOn(); };
    selectRows ({ 1, 2 });
    // Row 1 belongs to the selection of two, so the click reaches instances 1 and 2 and leaves the
    // first alone.
    mouse->click (rowOf (1)->getCurveSwitch(), altLeft);
    pumpPendingMessages();
    EXPECT_TRUE (bypassed (*eqs[1]));
    EXPECT_TRUE (bypassed (*eqs[2]));
    EXPECT_FALSE (bypassed (kick()));

    // The power switch too: both are the scene's own parameters, which its bands' list lacks.
    selectRows ({});
    mouse->click (rowOf (0)->getBypassSlider(), altLeft);
    pumpPendingMessages();

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (eqs[(size_t) i]->getScene().isPowerOn()) << i;

    EXPECT_TRUE (eqs[3]->getScene().isPowerOn());
}

TEST_F (ReferenceGUITest, GainSliderNeverLinks)
{
    // With an empty selection an Alt drag on the saturation slider moves all three instances; the
    // gain must still change only in the row that was dragged.
    selectRows ({});
    dragUp (rowOf (0)->getGainSlider(), altLeft);
    EXPECT_NE (kick().getScene().getGainParameter().getValue(), 0.0);
    EXPECT_EQ (eqs[1]->getScene().getGainParameter().getValue(), 0.0);
    EXPECT_EQ (eqs[2]->getScene().getGainParameter().getValue(), 0.0);
}

TEST_F (ReferenceGUITest, SoftFromTheSaturationMenuSetsEveryTargetWithAltOnlyItsOwnWithout)
{
    MenuRecorder menus;
    menus.choose ("Soft");
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const auto typeOf = [] (EQScenes& eq)
    { return eq.getScene().getOutputSaturation().getTypeParameter().getValue(); };

    // Starts from type 3 so that a change to "Soft", which is type 1, shows up in each instance it
    // reaches.
    for (auto& eq : eqs)
        eq->getScene().getOutputSaturation().getTypeParameter().setValue (3.0, nullptr, {}, true);

    mouse->click (rowOf (1)->getOutputSaturationSlider(), right);
    ASSERT_NE (menus.find ("Soft"), nullptr);
    EXPECT_EQ (typeOf (*eqs[1]), 1.0);
    EXPECT_EQ (typeOf (*eqs[0]), 3.0);

    // Instance 1 is already at type 1 from the first click; it is instances 0 and 2 that show the
    // effect of Alt.
    mouse->click (rowOf (1)->getOutputSaturationSlider(), right.withFlags (juce::ModifierKeys::altModifier));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (typeOf (*eqs[(size_t) i]), 1.0) << i;

    EXPECT_EQ (typeOf (*eqs[3]), 3.0);
    EXPECT_EQ (history().getUndoDescription(), "change saturation");
}

TEST_F (ReferenceGUITest, MiddleClickSwitchesTheStageOffAndDisablesItsMixInOneStep)
{
    auto& stage = kick().getScene().getInputSaturation();
    ASSERT_FALSE (stage.isMuted());
    // Cleared so that the undo below can only take back what the click has recorded.
    history().clearUndoHistory();

    mouse->click (rowOf (0)->getInputSaturationSlider(), juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier));
    EXPECT_TRUE (stage.isMuted());
    EXPECT_FALSE (stage.getMixParameter().isEnabled());
    EXPECT_EQ (history().getUndoDescription(), "change saturation");
    EXPECT_FALSE (eqs[1]->getScene().getInputSaturation().isMuted());

    // A single undo has to restore both the mute state and the enabled mix, which proves that the
    // click stored them as one step.
    ASSERT_TRUE (history().undo());
    EXPECT_FALSE (stage.isMuted());
    EXPECT_TRUE (stage.getMixParameter().isEnabled());

    // Again, switched back on.
    mouse->click (rowOf (0)->getInputSaturationSlider(), juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier));
    mouse->click (rowOf (0)->getInputSaturationSlider(), juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier));
    EXPECT_FALSE (stage.isMuted());
    EXPECT_TRUE (stage.getMixParameter().isEnabled());
}

TEST_F (ReferenceGUITest, APressInFollowSelectionModesFocusesItsInstanceAndTheGraphShowsIt)
{
    // Instance 1 gets two bands and instance 2 gets three, so the number of handles identifies the
    // scene on display.
    for (int i : { 1, 2 })
        for (int b = 0; b <= i; ++b)
            addPeak (*eqs[(size_t) i], "band");

    EQMasterGUI master (&kick());
    master.setSize (600, 200);
    auto& graph = master.getGraphicEditors();
    EQBandGraph* before = nullptr;

    for (int i : { 1, 2 })
    {
        // Mode 1 in both is the precondition: only a reference that follows the selection joins
        // the sets when its row is pressed.
        ASSERT_EQ (ref (i)->getAnalyserMode(), 1);
        ASSERT_EQ (ref (i)->getCurveMode(), 1);
        mouse->click (*rowOf (i)->findChildWithID ("InstanceName"));
        pumpPendingMessages();

        EXPECT_EQ (list().getFocusedInstance(), eqs[(size_t) i].get()) << i;
        EXPECT_EQ (list().getFocusSet().getItemArray().getLast(), ref (i));
        EXPECT_EQ (list().getSelectionSet().getItemArray().getLast(), ref (i));
        ASSERT_EQ (graph.getNumCurves(), 1);
        // Each instance has its own count of bands, so the dots tell whose scene they are.
        EXPECT_EQ (graph.getDots()->getHandles().size(), i + 1) << i;
        // Ends up as the curve of instance 2, the last one pressed, for the comparison after the
        // loop.
        before = graph.getCurve (0);
    }

    // Rows selected further without a change of the focus set keep the curves.
    const auto focused = list().getFocusSet().getItemArray();
    list().getSelection().addToSelection (ref (0));
    // Sent by hand so that the graph is notified even though the set may hold the same items as
    // before.
    list().getFocusSet().sendChangeMessage();
    pumpPendingMessages();

    // The curve must be the same object, not a rebuilt one. This applies only if selecting row 0
    // left the focus set unchanged, as a changed set may well bring other curves.
    if (list().getFocusSet().getItemArray() == focused)
        EXPECT_EQ (graph.getCurve (0), before);
}

TEST_F (ReferenceGUITest, CurveSwitchAndMonitorOfferTheirChannelMenusOnTheRightButton)
{
    MenuRecorder menus;
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // Remembered because a right click on the curve switch must open menus without also switching
    // it.
    const auto before = kick().getScene().getBypassEqParameter().isOn();

    const std::pair<juce::Component*, const char*> cases[] = {
        { &rowOf (0)->getCurveSwitch(), "audible curves||ok" },
        { &rowOf (0)->getMonitorSlider(), "listen to channel|" },
    };

    for (auto& [slider, expected] : cases)
    {
        // The recorder keeps only the latest menu, so the texts are collected here as each menu
        // opens. Answering 0 dismisses it, which lets the next one follow.
        juce::StringArray seen;
        menus.answer = [&]
        { seen.add (menus.texts().joinIntoString ("|")); return 0; };
        mouse->click (*slider, right);
        // The slider's own menu comes first; the row's follows on the release.
        ASSERT_FALSE (seen.isEmpty());
        EXPECT_EQ (seen[seen.size() - 1], expected);
    }

    EXPECT_EQ (kick().getScene().getBypassEqParameter().isOn(), before);
}

TEST_F (ReferenceGUITest, AnEmptiedListSelectionTakesFollowingReferencesOutOfBothSets)
{
    // The sets are filled directly, without the list selection, so that reference 2 can be a
    // member although mode 0 keeps it from following.
    list().getSelectionSet().selectOnly (ref (1));
    list().getSelectionSet().addToSelection (ref (2));
    list().getFocusSet().selectOnly (ref (1));
    ref (2)->setAnalyserMode (0);
    // Row 1 is selected first so that clearing the selection is a real change; emptying an already
    // empty one would notify nobody.
    selectRows ({ 1 });
    selectRows ({});

    EXPECT_FALSE (list().getSelectionSet().isSelected (ref (1)));
    EXPECT_FALSE (list().getFocusSet().isSelected (ref (1)));
    EXPECT_TRUE (list().getSelectionSet().isSelected (ref (2))) << "a reference that does not follow the selection stays";
}

TEST_F (ReferenceGUITest, MeterRepaintsAtTheAnalyserRefreshRate)
{
    auto& meter = rowOf (0)->getMeter();
    auto& rate = kick().getFennoxSettings().getAnalyserSettings().refreshRate;
    rate.setValue (20.0, nullptr, {}, true);
    pumpPendingMessages();
    // The interval is 1000 ms divided by the rate: 20 per second gives 50 ms, and 50 per second
    // gives 20 ms.
    EXPECT_EQ (meter.getTimerInterval(), 50);

    rate.setValue (50.0, nullptr, {}, true);
    pumpPendingMessages();
    EXPECT_EQ (meter.getTimerInterval(), 20);
}
} // namespace
