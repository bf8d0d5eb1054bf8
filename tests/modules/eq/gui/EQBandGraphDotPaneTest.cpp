/*
 * Checks the pane that holds an EQ's dots: how dots follow the band list, how the lasso and plain
 * clicks change the selection, and how the pop-up menu and double clicks add bands. The fixture
 * puts three bands on a 500 x 300 pane, and its helpers turn pane points into window events.
 * Results are read from the band reader's selection, the scene and the undo history. Changes to
 * the band list reach the pane by message, so messages are pumped before dots are counted. The
 * second fixture reuses the setup for the double-click zones.
 */
#include "EQGuiTestSupport.h"
#include "MenuRecorder.h"

#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/EQScenesInstanceReference.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"

using namespace vrakt::test;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier), right (juce::ModifierKeys::rightButtonModifier);

// Takes plain flag bits so that test tables can hold them as int; 0 leaves the button unchanged.
juce::ModifierKeys with (juce::ModifierKeys a, int flags)
{
    return juce::ModifierKeys (a.getRawFlags() | flags);
}

/** Three bands of the first EQ on a 500 x 300 dot pane in the window. */
class EQBandGraphDotPaneTest : public EQGuiTest
{
protected:
    EQBandGraphDotPaneTest()
    {
        shelf = eqtest::addBand (*eqA, (int) BandType::lowShelf, 100.0, 6.0 / 15.0);
        peak = addPeak (*eqA, "peak");
        pass = eqtest::addBand (*eqA, (int) BandType::lowPass, 8000.0, 0.0);
        pane = std::make_unique<EQBandGraphDotPane> (&sceneA(), eqA.get());
        place (*pane, { 0, 0, 500, 300 });
        bands().getSelection().deselectAll();
        // The dots are built by now and the history is cleared afterwards, so a test starts with
        // three dots and no undo steps.
        pumpPendingMessages();
        history().clearHistory();
    }

    AggregatedOwnedListReader& bands() { return eqA->getChildren()->getBandReader(); }
    juce::Point<int> centreOf (EQSceneBand* band) { return pane->findHandle (band)->getBounds().getCentre(); }

    juce::Array<ListItem*> selected()
    {
        // Returned by value, so the result is a snapshot that later selection changes do not
        // touch.
        return bands().getSelection().getItemArray();
    }

    void gesture (std::initializer_list<juce::Point<int>> points, juce::ModifierKeys mods)
    {
        // The pause keeps this gesture from joining the previous one as a double click.
        mouse->time += 1000;
        mouse->event (editor->getLocalPoint (pane.get(), *points.begin()), mods.withoutMouseButtons());

        for (auto p : points)
            mouse->event (editor->getLocalPoint (pane.get(), p), mods);

        mouse->event (editor->getLocalPoint (pane.get(), *(points.end() - 1)), mods.withoutMouseButtons());
        juce::ModifierKeys::currentModifiers = {};
    }

    // The press lands on the top left corner, so that corner must be clear of dots; on a dot the
    // same movement would drag a band.
    void lasso (juce::Rectangle<int> r, juce::ModifierKeys mods = left) { gesture ({ r.getTopLeft(), r.getCentre(), r.getBottomRight() }, mods); }

    void doubleClickAt (juce::Point<int> p, juce::ModifierKeys mods)
    {
        // The clock is moved on before the pair of clicks and not between them, so the two join
        // into one double click but not with an earlier click.
        mouse->time += 1000;
        const auto w = editor->getLocalPoint (pane.get(), p);
        mouse->event (w, mods.withoutMouseButtons());

        for (int i = 0; i < 2; ++i)
        {
            mouse->event (w, mods);
            mouse->event (w, mods.withoutMouseButtons());
        }

        juce::ModifierKeys::currentModifiers = {};
    }

    /** The band-type menu's id for a type. */
    static int typeMenuId (int type)
    {
        auto& options = BandTypeParameter::getSharedInstance().getOptions();

        // Ids are the option's index plus one, because 0 is what a dismissed menu returns: the
        // option at index 2 has id 3. A type that is not among the options also gives 0, and a
        // menu answered with it adds nothing.
        for (int k = 0; k < options.size(); ++k)
            if ((int) options[k]->getValue() == type)
                return k + 1;

        return 0;
    }

    std::unique_ptr<EQBandGraphDotPane> pane;
    EQSceneBand *shelf = nullptr, *peak = nullptr, *pass = nullptr;
};

// Adds nothing to the setup; a fixture class of its own gives the tests below their own suite
// name.
class EQAddAreaPaneTest : public EQBandGraphDotPaneTest
{
};
} // namespace

TEST_F (EQBandGraphDotPaneTest, HandlesFollowTheReader)
{
    ASSERT_EQ (pane->getHandles().size(), 3);
    // Later children are painted over earlier ones, so the last handle being the reader's first
    // band means the handles run in reverse reader order.
    EXPECT_EQ (pane->getHandles().getLast()->getBand(), bands().getItem (0)) << "the reader's first band on top";

    eqtest::addBand (*eqA, (int) BandType::peak, 500.0, 0.0);
    // Adding a band only queues the rebuild, so the count is checked after messages are delivered.
    // The removal below needs the same.
    pumpPendingMessages();
    EXPECT_EQ (pane->getHandles().size(), 4);

    pass->removeFromScene (nullptr);
    pumpPendingMessages();
    EXPECT_EQ (pane->getHandles().size(), 3);
    EXPECT_EQ (pane->findHandle (pass), nullptr);
}

TEST_F (EQBandGraphDotPaneTest, LassoSelectsTheDotsWhoseCentresItHolds)
{
    const auto s = centreOf (shelf), p = centreOf (peak), q = centreOf (pass);
    // The areas below depend on this gap. The shelf and peak area reaches 20 pixels past the
    // peak's centre, and the rim case reaches 3 + 30 = 33; the condition puts the low pass's
    // centre more than 35 away, outside both.
    ASSERT_LT (p.x + 20, q.x - 15);
    // Spanned by the two centres, in whichever order they lie, then widened so that neither centre
    // sits on the border.
    const auto aroundShelfAndPeak = juce::Rectangle<int> (s, p).expanded (20);
    const auto aroundShelf = juce::Rectangle<int> (s, s).expanded (20);
    const int shift = juce::ModifierKeys::shiftModifier, command = juce::ModifierKeys::commandModifier;

    struct Case
    {
        const char* name;
        std::vector<EQSceneBand*> before;
        juce::Rectangle<int> area;
        int mods;
        std::vector<EQSceneBand*> after;
    };

    // The toggle case starts with shelf and pass and encloses shelf and peak: shelf goes, peak
    // comes and pass, outside, stays. The rim case starts 3 pixels right of the peak's centre, so
    // it covers part of the dot but selects nothing. A plain lasso replaces the old selection even
    // when it encloses nothing, while shift or command keeps it.
    const Case cases[] = {
        { "two of three", {}, aroundShelfAndPeak, 0, { shelf, peak } },
        { "shift adds", { pass }, aroundShelf, shift, { pass, shelf } },
        { "command toggles", { shelf, pass }, aroundShelfAndPeak, command, { pass, peak } },
        { "over a rim", { pass }, juce::Rectangle<int> (p.x + 3, p.y - 20, 30, 40), 0, {} },
        { "empty space", { pass }, { 5, 250, 30, 30 }, 0, {} },
        { "empty space with shift", { pass }, { 5, 250, 30, 30 }, shift, { pass } },
        { "empty space with command", { pass }, { 5, 250, 30, 30 }, command, { pass } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bands().getSelection().deselectAll();

        for (auto* b : c.before)
            bands().getSelection().addToSelection (b);

        lasso (c.area, with (left, c.mods));

        auto now = selected();
        // The equal count and the membership checks together compare the two as sets, as the order
        // of selection does not matter.
        EXPECT_EQ (now.size(), (int) c.after.size());

        for (auto* b : c.after)
            EXPECT_TRUE (now.contains (b));

        EXPECT_FALSE (pane->getLasso().isVisible());
    }
}

TEST_F (EQBandGraphDotPaneTest, AClickDeselectsAllAndResetsTheCurvesATinyDragNeither)
{
    auto& settings = eqA->getFennoxSettings().getAnalyserSettings();
    // Later counts are compared with this one, so the test does not depend on resets made during
    // setup.
    const int resets = settings.getCurveResetCount();
    const juce::Point<int> empty (250, 280);

    bands().getSelection().selectOnly (peak);
    // Two pixels across and one down make a short drag instead of a click, so it must neither
    // reset the curves nor, with shift held, drop the selected band.
    gesture ({ empty, empty + juce::Point<int> (2, 1) }, with (left, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (selected(), juce::Array<ListItem*> ({ peak }));
    EXPECT_EQ (settings.getCurveResetCount(), resets);

    gesture ({ empty }, left);
    EXPECT_TRUE (selected().isEmpty());
    EXPECT_EQ (settings.getCurveResetCount(), resets + 1);
}

TEST_F (EQBandGraphDotPaneTest, PopupClickAddsTheChosenTypeToTheFocusedInstance)
{
    MenuRecorder menus;
    // The type is turned into the menu's id when the menu is shown, which happens while the
    // gesture is handled.
    menus.answer = []
    { return typeMenuId ((int) BandType::highShelf); };

    for (const auto mods : { right, with (left, juce::ModifierKeys::ctrlModifier) })
    {
        const int before = sceneA().size();
        gesture ({ { 200, 150 } }, mods);
        ASSERT_EQ (sceneA().size(), before + 1);
        // A new band goes to the end of the scene, so it is the last item. The assertion before it
        // keeps the test from reading an older band.
        auto* added = dynamic_cast<EQSceneBand*> (sceneA().getItem (sceneA().size() - 1));
        EXPECT_EQ (added->getCurrentType(), (int) BandType::highShelf);
        // x = 200 of 500 gives 0.4, and y = 150 is half of the height, which is gain 0.
        EXPECT_NEAR (added->getFrequencyParameter().getValue(), 0.4, 1e-9);
        EXPECT_NEAR (added->getGainParameter().getValue(), 0.0, 1e-9);
    }

    menus.answer = []
    { return 0; };
    gesture ({ { 200, 150 } }, right);
    // Three bands from the fixture and two added by the loop make five.
    EXPECT_EQ (sceneA().size(), 5) << "a dismissed menu adds nothing";

    // With another EQ in focus the band goes there.
    pane.reset();
    auto own = std::make_unique<EQScenes> (true), other = std::make_unique<EQScenes> (true);
    auto* children = own->getChildren();
    children->getFocusSet().selectOnly (children->getOrAddReference (other.get()));
    // Delivers the change of focus, so that the focused instance is already the other EQ when the
    // pane is built.
    pumpPendingMessages();
    ASSERT_EQ (children->getFocusedInstance(), other.get());

    pane = std::make_unique<EQBandGraphDotPane> (&other->getScene(), own.get());
    place (*pane, { 0, 0, 500, 300 });
    menus.answer = []
    { return typeMenuId ((int) BandType::notch); };
    gesture ({ { 100, 150 } }, right);
    ASSERT_EQ (other->getScene().size(), 1);
    EXPECT_EQ (dynamic_cast<EQSceneBand*> (other->getScene().getItem (0))->getCurrentType(), (int) BandType::notch);
    EXPECT_EQ (own->getScene().size(), 0);
    // The pane is a member and would outlive the two local EQs it refers to, so it is destroyed
    // here first.
    pane.reset();
}

TEST_F (EQAddAreaPaneTest, DoubleClicksAddTheTypeOfTheirZone)
{
    const int alt = juce::ModifierKeys::altModifier;

    struct Case
    {
        juce::Point<int> at;
        int mods, type;
    };

    // The middle zone spans x from 50 to 450 and y from 45 to 255, so x = 10 and x = 490 fall in
    // the side strips, y = 10 above it and y = 290 below. The sides are divided at y = 150, which
    // is why 50 and 200 give different types. Alt changes the type in the lower side zones, while
    // the middle still gives a peak.
    const Case cases[] = {
        { { 10, 200 }, 0, (int) BandType::highPass },
        { { 10, 200 }, alt, 8 },
        { { 490, 200 }, 0, (int) BandType::lowPass },
        { { 490, 200 }, alt, 10 },
        { { 490, 50 }, alt, (int) BandType::highShelf },
        { { 10, 50 }, 0, (int) BandType::lowShelf },
        { { 250, 290 }, 0, (int) BandType::notch },
        { { 250, 10 }, 0, (int) BandType::bandPass },
        { { 250, 150 }, alt, (int) BandType::peak },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.at.x) + " " + juce::String (c.at.y) + (c.mods != 0 ? " alt" : ""));
        history().clearHistory();
        const int before = sceneA().size();
        doubleClickAt (c.at, with (left, c.mods));

        ASSERT_EQ (sceneA().size(), before + 1);
        auto* added = dynamic_cast<EQSceneBand*> (sceneA().getItem (sceneA().size() - 1));
        EXPECT_EQ (added->getCurrentType(), c.type);
        // Positions are divided by the full width and height: x = 490 gives 0.98, and y = 50 gives
        // 1 - 100 / 300, about 0.667.
        EXPECT_NEAR (added->getFrequencyParameter().getValue(), c.at.x / 500.0, 1e-9);
        EXPECT_NEAR (added->getGainParameter().getValue(), 1.0 - 2.0 * c.at.y / 300.0, 1e-9);
        // Bands added by earlier cases are no longer selected, so a double click without shift
        // replaces the selection.
        EXPECT_EQ (selected(), juce::Array<ListItem*> ({ added })) << "selected in the band reader's selection";
        EXPECT_EQ (history().getUndoDescription(), "add band");
    }
}

TEST_F (EQAddAreaPaneTest, RightDoubleClicksAddNothingShiftKeepsTheSelection)
{
    const int before = sceneA().size();
    doubleClickAt ({ 250, 150 }, right);
    // A single click on a zone must add nothing either; both attempts are covered by the one count
    // below.
    mouse->click (pane->getAddArea().getZone (EQAddAreaPane::centre));
    EXPECT_EQ (sceneA().size(), before);

    bands().getSelection().selectOnly (peak);
    doubleClickAt ({ 250, 150 }, with (left, juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (sceneA().size(), before + 1);
    auto now = selected();
    // With shift the new band joins the peak in the selection, which makes two.
    EXPECT_EQ (now.size(), 2);
    EXPECT_TRUE (now.contains (peak));
}

TEST_F (EQAddAreaPaneTest, ZonesKeepTheirBoundsAtNoSize)
{
    auto& area = pane->getAddArea();
    EXPECT_EQ (area.getZone (EQAddAreaPane::rightBottom).getBounds(), juce::Rectangle<int> (450, 150, 50, 150));
    // The margins are a tenth of the width and 15 percent of the height: 50 of 500 and 45 of 300,
    // which leaves 400 by 210.
    EXPECT_EQ (area.getZone (EQAddAreaPane::centre).getBounds(), juce::Rectangle<int> (50, 45, 400, 210));
    // An empty pane would shrink the zones to nothing, so they are expected to keep their last
    // bounds.
    pane->setSize (0, 0);
    EXPECT_EQ (area.getZone (EQAddAreaPane::centre).getBounds(), juce::Rectangle<int> (50, 45, 400, 210));
}
