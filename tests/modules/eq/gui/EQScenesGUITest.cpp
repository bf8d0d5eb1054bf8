#include "EQGuiTestSupport.h"

#include "framework/gui/layout/UIStateSource.h"
#include "framework/gui/lists/AudioItemEditor.h"
#include "framework/gui/lists/ListCompViewPort.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQScenesGUI.h"
#include "modules/eq/gui/EQToolbar.h"
#include "support/PaintCounter.h"

using namespace vrakt::test;

namespace
{
/** The EQ's window at 900 x 556 under its toolbar in an open frame editor, on an EQ of three bands. */
class EQScenesGUITest : public EQGuiTest
{
protected:
    EQScenesGUITest()
    {
        editor->setSize (1000, 720);

        for (auto* name : { "low", "mid", "high" })
            bands.add (addPeak (*eqA, name));
    }

    ~EQScenesGUITest() override
    {
        window.reset();
        toolbar.reset();
    }

    EQScenesGUI& open (EQScenes* eq = nullptr)
    {
        eq = eq != nullptr ? eq : eqA.get();
        window.reset();
        toolbar.reset();
        toolbar = std::make_unique<EQToolbar> (eq, eq);
        place (*toolbar, { 0, 0, 900, 28 });
        window = std::make_unique<EQScenesGUI> (eq);
        place (*window, { 0, 30, 900, 556 });
        pumpPendingMessages();
        return *window;
    }

    juce::XmlElement& storedState()
    {
        juce::Component probe;
        place (probe, { 0, 0, 1, 1 });
        auto* state = UIStateSource::getStateForID (UIStateSource::findFor (&probe), "EQMainLayout");
        jassert (state != nullptr);
        return *state;
    }

    /** The five rows' heights in table order, 0 for a hidden row. */
    std::vector<int> rowHeights() const
    {
        std::vector<int> heights;

        for (auto* c : { window->getOwnerRow(), (juce::Component*) window->getEditorHolder(), window->getMasterSection(), window->getReferencesPane(), (juce::Component*) window->getBandListHolder() })
            heights.push_back (c->isVisible() ? c->getHeight() : 0);

        return heights;
    }

    juce::Array<EQSceneBand*> bands;
    std::unique_ptr<EQToolbar> toolbar;
    std::unique_ptr<EQScenesGUI> window;
};

// Bars of the look's margin (6) lie between visible rows; the master section fills what is left.
TEST_F (EQScenesGUITest, RowsFollowTheTogglesAndComeBackFromTheState)
{
    auto& w = open();
    EXPECT_EQ (w.getComponentID(), "EQMainLayout");
    EXPECT_EQ (rowHeights(), (std::vector<int> { 48, 48, 556 - 96 - 12, 0, 0 }));
    EXPECT_EQ (w.getOwnerRow()->getComponentID(), "EQMasterUI");
    EXPECT_EQ (w.getEditorHolder()->getComponentID(), "SelectedBand");
    EXPECT_EQ (w.getBandListHolder()->getComponentID(), "BandList");
    EXPECT_EQ (w.getReferencesPane()->getComponentID(), "ReferencesList");
    EXPECT_FALSE (w.getResizer().isVisible());
    saveCapture (paintInto (w), "EQScenesGUI-first");

    mouse->click (toolbar->getBandListToggle());
    mouse->click (toolbar->getReferencesToggle());
    pumpPendingMessages();

    // One reference (the EQ's own) was there when the window was made: 24 + 48.
    const std::vector<int> toggled { 0, 48, 556 - 48 - 72 - 168 - 18, 72, 168 };
    EXPECT_EQ (rowHeights(), toggled);
    saveCapture (paintInto (w), "EQScenesGUI-toggled");

    open();
    EXPECT_EQ (rowHeights(), toggled);
    EXPECT_TRUE (toolbar->getReferencesToggle().getButton()->getToggleState());

    // Off again: the owner row is back, and the list selection empty.
    auto& children = *eqA->getChildren();
    children.getSelection().addToSelection (children.getOrAddOwnerReference());
    mouse->click (toolbar->getReferencesToggle());
    pumpPendingMessages();
    EXPECT_FALSE (toolbar->getReferencesToggle().getButton()->getToggleState());
    EXPECT_EQ (children.getSelection().getNumSelected(), 0);
    EXPECT_EQ (rowHeights()[0], 48);
    EXPECT_EQ (rowHeights()[3], 0);
}

TEST_F (EQScenesGUITest, BadStoredRowSizesStillShowTheFirstThreeRows)
{
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), -5.0, 1.0e9 })
    {
        SCOPED_TRACE (bad);
        window.reset();
        auto& state = storedState();
        state.deleteAllChildElements();

        for (int i = 0; i < 5; ++i)
        {
            auto* row = state.createNewChildElement ("row");
            row->setAttribute ("index", i);
            row->setAttribute ("size", bad);
            row->setAttribute ("visible", i < 3 ? 1 : 0);
        }

        open();
        const auto heights = rowHeights();
        EXPECT_EQ (heights[0], 48);
        EXPECT_EQ (heights[1], 48);
        EXPECT_EQ (heights[2], 556 - 96 - 12);
    }
}

TEST_F (EQScenesGUITest, HoldersFollowTheSelectionAndThePaneCountsItsReferencesOnce)
{
    auto& w = open();
    select (eqA->getChildren()->getBandReader(), {});
    auto* shown = dynamic_cast<AudioItemListEditorComp*> (w.getEditorHolder()->getContent());
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getShownItem(), nullptr);

    auto& reader = eqA->getChildren()->getBandReader();
    select (reader, { bands[0], bands[2] });
    auto* rebuilt = dynamic_cast<AudioItemListEditorComp*> (w.getEditorHolder()->getContent());
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->getShownItem(), bands[2]);
    EXPECT_EQ (rebuilt->getBounds(), w.getEditorHolder()->getLocalBounds());

    // A change of the reference list makes the holders anew.
    const juce::Component::SafePointer<juce::Component> before (w.getBandListHolder()->getContent());
    eqA->getChildren()->sendSynchronousChangeMessage();
    EXPECT_EQ (before.getComponent(), nullptr);
    EXPECT_NE (dynamic_cast<ListCompViewPort*> (w.getBandListHolder()->getContent()), nullptr);

    // The pane's size was counted when the window was made.
    auto* row = w.getRow (3);
    EXPECT_DOUBLE_EQ (row->size, 24 + 48 * eqA->getChildren()->size());
}

TEST_F (EQScenesGUITest, PurgeOnlyFromTheFreeAreaInOneUndoStep)
{
    // Registered EQs: a reference to one that goes no longer resolves.
    auto own = std::make_unique<EQScenes> (true);
    auto other = std::make_unique<EQScenes> (true);
    pumpPendingMessages();
    auto& children = *own->getChildren();
    ASSERT_NE (children.findReferenceById (other->getId()), nullptr);

    auto& w = open (own.get());
    mouse->click (toolbar->getReferencesToggle());
    pumpPendingMessages();
    auto* pane = w.getReferencesPane();
    juce::Component rowInPane;
    pane->addAndMakeVisible (rowInPane);
    rowInPane.setBounds (0, 0, pane->getWidth(), 20);

    mouse->click (rowInPane, Mouse::right);
    EXPECT_TRUE (dialogs.questions.empty());

    // A reference whose instance is gone, kept until the purge.
    other.reset();
    pumpPendingMessages();
    const auto withStale = children.size();
    history().clearHistory();

    // A point of the pane that none of its own children covers: the real pane's rows and controls
    // fill it, so they step aside here and leave the stand-in row. The point must reach the pane
    // through the whole window too, not fall on the window's resize border along its edges.
    for (auto* child : pane->getChildren())
        if (child != &rowInPane)
            child->setVisible (false);

    auto* top = pane->getTopLevelComponent();
    std::optional<juce::Point<int>> freePoint;

    for (int y = pane->getHeight() - 2; y > 0 && ! freePoint; y -= 4)
        for (int x = 2; x < pane->getWidth() && ! freePoint; x += 4)
            if (top->getComponentAt (top->getLocalPoint (pane, juce::Point<int> (x, y))) == pane)
                freePoint = juce::Point<int> (x, y);

    ASSERT_TRUE (freePoint.has_value());
    dialogs.menuAnswers = { 0, 1 };
    mouse->drag (*pane, *freePoint, *freePoint, Mouse::right);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ("purge stored references"));
    EXPECT_EQ (children.size(), withStale);

    // The bar between the fixed rows lets clicks through to the window itself.
    mouse->drag (w, { 450, 51 }, { 450, 51 }, Mouse::right);
    ASSERT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (children.size(), withStale - 1);
    EXPECT_EQ (history().getUndoDescription(), "purge items");
    history().undo();
    EXPECT_EQ (children.size(), withStale);
    window.reset();
    toolbar.reset();
}

TEST_F (EQScenesGUITest, AltHeldSoundsTheMonitorBand)
{
    auto& w = open();
    auto* monitor = eqA->getScene().getMonitorBand();
    const auto off = [&]
    { return monitor->isMuted() && ! monitor->isShown() && ! eqA->isMonitoring(); };
    ASSERT_TRUE (off());

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool monitoring;
    };

    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
    std::unique_ptr<ModifierKeysSource::ScopedOverride> held;
    const std::vector<Step> steps {
        { "a letter without Alt", [&]
          { EXPECT_FALSE (w.keyPressed (juce::KeyPress ('a'), &w)); EXPECT_FALSE (w.keyStateChanged (true, &w)); },
          false },
        { "Alt down, told through the peer to what lies under the pointer", [&]
          {
              mouse->event (editor->getLocalPoint (&w, juce::Point<int> (450, 300)), {});
              juce::ModifierKeys::currentModifiers = alt;
              editor->getPeer()->handleModifierKeysChange();
              juce::ModifierKeys::currentModifiers = {};
          },
          true },
        { "a letter with Alt held", [&]
          { held = std::make_unique<ModifierKeysSource::ScopedOverride> (alt); w.keyStateChanged (true); },
          true },
        { "Alt up (key state)", [&]
          { held.reset(); w.keyStateChanged (false, &w); },
          false },
        { "Alt up again", [&]
          { w.modifierKeysChanged ({}); },
          false },
    };

    for (const auto& step : steps)
    {
        step.act();
        SCOPED_TRACE (step.what);
        EXPECT_EQ (eqA->isMonitoring(), step.monitoring);
        EXPECT_EQ (! monitor->isMuted(), step.monitoring);
        EXPECT_EQ (monitor->isShown(), step.monitoring);
    }

    // A window closed while Alt is down leaves no band sounding alone.
    w.modifierKeysChanged (alt);
    window.reset();
    EXPECT_TRUE (off());
}
} // namespace

namespace
{
TEST_F (EQScenesGUITest, TheEQsOwnOperationsMakeTheWindowAndTheToolbar)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<juce::Component>()> make;
        bool resizer;
    };

    const Case cases[] {
        { "compact", [this]
          { return eqA->createCompactGUI (nullptr); },
          true },
        { "element editor", [this]
          { return eqA->createParameterEditor (nullptr); },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto made = c.make();
        auto* w = dynamic_cast<EQScenesGUI*> (made.get());
        ASSERT_NE (w, nullptr);
        EXPECT_EQ (w->getResizer().isVisible(), c.resizer);
    }

    EXPECT_NE (dynamic_cast<EQToolbar*> (eqA->createToolbar().get()), nullptr);
}
} // namespace

// No audio and nothing moving: its meters and analyser curves see nothing new, so once the window has
// settled (the sliders show their values for half a second after they are made) nothing in it is
// painted again.
TEST_F (EQScenesGUITest, AnIdleWindowPaintsNothing)
{
    open();
    PaintCounter counter;
    editor->addAndMakeVisible (counter);
    counter.setBounds (editor->getLocalBounds());

    ASSERT_TRUE (pumpMessagesUntil ([&] { return counter.paints > 0; }));
    ASSERT_TRUE (counter.settle (700, 5000));
    EXPECT_EQ (counter.countOver (2000), 0) << counter.painted.toString();
}

// A host restores states while the window is open: its own, another instance's with bands and
// references more, one with fewer. Each read deletes the references the window's rows, curves and sets
// show; the window must let go of them, in every round, and close cleanly afterwards.
TEST_F (EQScenesGUITest, StatesReadWhileTheWindowIsOpenLeaveItNothingDeletedToCall)
{
    open();
    auto& children = *eqA->getChildren();

    const auto stateOf = [] (EQScenes& eq)
    {
        juce::XmlElement holder ("holder");
        eq.writeXmlElement (holder, 0);
        return holder;
    };

    const auto own = stateOf (*eqA);

    addPeak (*eqB, "more");
    addPeak (*eqB, "still more");
    auto other = stateOf (*eqB);

    for (auto* list : other.getChildByName ("eqscenes")->getChildWithTagNameIterator ("audioitemlist"))
        for (int i = 0; i < 2; ++i)
        {
            auto* reference = list->createNewChildElement ("eqscenesinstancereference");
            reference->setAttribute ("type", "eqscenesinstancereference");
            reference->setAttribute ("id", juce::Uuid().toString());
        }

    auto fewer = own;
    auto* fewerEq = fewer.getChildByName ("eqscenes");
    fewerEq->deleteAllChildElementsWithTagName ("audioitemlist");
    fewerEq->deleteAllChildElementsWithTagName ("eqscene");

    for (int round = 0; round < 2; ++round)
    {
        for (const auto* state : std::initializer_list<const juce::XmlElement*> { &own, &other, &fewer, &own })
        {
            // Shown everywhere it can be: the analyser and curve sets and the list selection.
            auto* shown = children.getOrAddOwnerReference();
            children.getSelectionSet().addToSelection (shown);
            children.getFocusSet().addToSelection (shown);
            pumpPendingMessages();

            eqA->readXmlElement (*state, 0, nullptr);
            pumpPendingMessages();

            for (auto* set : { &children.getSelectionSet(), &children.getFocusSet() })
                for (auto* r : set->getItemArray())
                    EXPECT_GE (children.indexOf (r), 0) << "a set holds a deleted reference";

            paintInto (*window);
        }
    }

    window.reset();
    toolbar.reset();
    pumpPendingMessages();
}
