/*
 * Works the dots of an EQ graph through the window's peer and checks what drags, clicks, the wheel
 * and the menu do to the bands and the undo history. The fixture builds three bands and a pane of
 * dots over them; gesture, dragBy and wheel turn pane coordinates into window events. Dots are
 * rebuilt by messages after bands change, so tests pump messages before looking dots up again. A
 * second fixture adds registered EQs with eight dynamic bands, and runs the same gestures while
 * another thread processes audio or holds the EQ's lock.
 */
#include "EQGuiTestSupport.h"
#include "MenuRecorder.h"

#include "framework/gui/layout/CompPopup.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"
#include "modules/eq/gui/EQPopup.h"
#include "support/Watchdog.h"

#include <thread>

using namespace vrakt::test;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier), right (juce::ModifierKeys::rightButtonModifier),
    middle (juce::ModifierKeys::middleButtonModifier), alt (juce::ModifierKeys::altModifier), shift (juce::ModifierKeys::shiftModifier),
    ctrl (juce::ModifierKeys::ctrlModifier);

// Joins the raw flag bits, so that middle | alt is a middle button press with alt held.
juce::ModifierKeys operator| (juce::ModifierKeys a, juce::ModifierKeys b)
{
    return juce::ModifierKeys (a.getRawFlags() | b.getRawFlags());
}

/** Three bands of the EQ on a 500 x 300 graph in the window: a low shelf, a peak and a low pass. */
class EQBandGUIGraphicTest : public EQGuiTest
{
protected:
    EQBandGUIGraphicTest()
    {
        shelf = eqtest::addBand (*eqA, (int) BandType::lowShelf, 100.0, 6.0 / 15.0);
        peak = addPeak (*eqA, "peak");
        pass = eqtest::addBand (*eqA, (int) BandType::lowPass, 8000.0, 0.0);
        openPane();
    }

    void openPane()
    {
        // The pane is bound to the scene and EQ that eqA holds at this moment. After eqA is
        // swapped, this must be called again before the dots are used.
        pane = std::make_unique<EQBandGraphDotPane> (&sceneA(), eqA.get());
        place (*pane, { 0, 0, 500, 300 });
        selection().deselectAll();
        // Delivers rebuilds still queued from adding bands, so that the dots exist and stay put
        // when a test starts. The history is cleared after it, which leaves the test with its own
        // steps.
        pumpPendingMessages();
        history().clearHistory();
    }

    // Goes through eqA on each call, so after a swap it yields the selection of the EQ now held
    // there.
    juce::SelectedItemSet<ListItem*>& selection() { return eqA->getChildren()->getBandReader().getSelection(); }
    // The band must have a dot, as the lookup is dereferenced unchecked. A rebuild deletes dots,
    // so the reference should not be kept across delivered messages.
    EQBandGUIGraphic& handle (EQSceneBand* band) { return *pane->findHandle (band); }
    juce::Point<int> centreOf (EQSceneBand* band) { return handle (band).getBounds().getCentre(); }

    /** A gesture through the window's peer, points in the pane's coordinates. */
    void gesture (std::initializer_list<juce::Point<int>> points, juce::ModifierKeys mods)
    {
        // Moves the clock on by a second, past the double-click time, so that two gestures on one
        // dot are not joined into a double click.
        mouse->time += 1000;
        // The list must hold at least one point, since both its first and last elements are read.
        // A single point makes a click.
        const auto first = editor->getLocalPoint (pane.get(), *points.begin());
        // Brings the pointer over the first point with no button down, so that the next event
        // arrives there as a press.
        mouse->event (first, mods.withoutMouseButtons());

        for (auto p : points)
            mouse->event (editor->getLocalPoint (pane.get(), p), mods);

        mouse->event (editor->getLocalPoint (pane.get(), *(points.end() - 1)), mods.withoutMouseButtons());
        // The current modifiers are global state and would otherwise carry over into the next
        // gesture or test.
        juce::ModifierKeys::currentModifiers = {};
    }

    void dragBy (EQSceneBand* band, juce::Point<int> offset, juce::ModifierKeys mods = left)
    {
        const auto c = centreOf (band);
        // The middle point gives the drag a move on the way: an offset of (40, -30) goes through
        // (20, -15) before it arrives.
        gesture ({ c, c + offset / 2, c + offset }, mods);
    }

    void wheel (EQSceneBand* band, float deltaY, juce::ModifierKeys mods = {})
    {
        const auto p = editor->getLocalPoint (pane.get(), centreOf (band));
        // The wheel event goes to whatever lies under the pointer, so the pointer is moved over
        // the dot first.
        mouse->event (p, {});
        // The peer's wheel call takes no modifiers, so held keys have to be put into the global
        // state, and are taken out again after the call.
        juce::ModifierKeys::currentModifiers = mods;
        mouse->time += 100;
        editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mouse->time, { 0.0f, deltaY, false, false, false });
        juce::ModifierKeys::currentModifiers = {};
    }

    struct Values
    {
        double freq, gain, q;
        // Undo restores through the normalised value, so equal within rounding.
        bool operator== (const Values& o) const
        {
            return std::abs (freq - o.freq) < 1e-9 && std::abs (gain - o.gain) < 1e-9 && std::abs (q - o.q) < 1e-9;
        }
    };

    static Values valuesOf (EQSceneBand* b)
    {
        return { b->getFrequencyParameter().getValue(), b->getGainParameter().getValue(), b->getWidthParameter().getValue() };
    }

    std::unique_ptr<EQBandGraphDotPane> pane;
    EQSceneBand *shelf = nullptr, *peak = nullptr, *pass = nullptr;
};
} // namespace

TEST_F (EQBandGUIGraphicTest, DraggingADotSetsItsBandToThatPointUnderOneStep)
{
    const auto start = valuesOf (peak);
    const auto others = std::make_pair (valuesOf (shelf), valuesOf (pass));
    // Taken before the drag, because the dot moves with its band.
    const auto c = centreOf (peak);

    dragBy (peak, { 40, -30 });

    // Pixel 499, the last of 500, stands for frequency 1. For gain, y = 0 is 1, y = 150 is 0 and y
    // = 300 is -1, so 30 pixels up add 2 * 30 / 300 = 0.2. The expected values come from the end
    // pixel, not from the old value plus an offset.
    EXPECT_NEAR (peak->getFrequencyParameter().getValue(), (c.x + 40) / 499.0, 1e-9);
    EXPECT_NEAR (peak->getGainParameter().getValue(), 2.0 * (0.5 - (c.y - 30) / 300.0), 1e-9);
    EXPECT_EQ (peak->getWidthParameter().getValue(), start.q);
    EXPECT_TRUE (valuesOf (shelf) == others.first && valuesOf (pass) == others.second);
    EXPECT_TRUE (selection().isSelected (peak) && selection().getNumSelected() == 1);

    EXPECT_EQ (history().getUndoDescription(), "drag band");
    history().undo();
    EXPECT_TRUE (valuesOf (peak) == start);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EQBandGUIGraphicTest, SelectedDotsMoveTogetherUnderOneStep)
{
    select (eqA->getChildren()->getBandReader(), { peak, shelf });
    const auto peakStart = valuesOf (peak), shelfStart = valuesOf (shelf), passStart = valuesOf (pass);
    const auto pc = centreOf (peak), sc = centreOf (shelf);

    // Both bands take the same pixel offset from their own centres, so 15 pixels down lower each
    // gain by 0.1 and the dots keep their distance.
    dragBy (peak, { 20, 15 });

    EXPECT_NEAR (peak->getFrequencyParameter().getValue(), (pc.x + 20) / 499.0, 1e-9);
    EXPECT_NEAR (shelf->getFrequencyParameter().getValue(), (sc.x + 20) / 499.0, 1e-9);
    EXPECT_NEAR (shelf->getGainParameter().getValue(), 2.0 * (0.5 - (sc.y + 15) / 300.0), 1e-9);
    EXPECT_TRUE (valuesOf (pass) == passStart);

    EXPECT_EQ (history().getUndoDescription(), "drag band");
    history().undo();
    EXPECT_TRUE (valuesOf (peak) == peakStart);
    EXPECT_TRUE (valuesOf (shelf) == shelfStart);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EQBandGUIGraphicTest, AClickOrADragBackToItsStartPixelRecordsNothing)
{
    const auto start = valuesOf (peak);
    const auto c = centreOf (peak);

    // The first path is a plain click, the second goes out by (30, 20) and returns. Events are
    // sent one by one here because gesture takes an initializer list, which cannot be made from a
    // stored vector.
    for (const auto& path : { std::vector<juce::Point<int>> { c, c }, std::vector<juce::Point<int>> { c, c + juce::Point<int> (30, 20), c } })
    {
        mouse->time += 1000;
        mouse->event (editor->getLocalPoint (pane.get(), c), {});

        for (auto p : path)
            mouse->event (editor->getLocalPoint (pane.get(), p), left);

        mouse->event (editor->getLocalPoint (pane.get(), c), {});

        // The centre is rounded to a whole pixel, so taking the value from that pixel could differ
        // slightly from the start. Returning must give the start value itself, within 1e-9.
        EXPECT_TRUE (valuesOf (peak) == start);
        EXPECT_FALSE (history().canUndo());
    }
}

TEST_F (EQBandGUIGraphicTest, WheelStepsShareOneChangeQ)
{
    struct Case
    {
        bool altHeld, inverted;
        double sign;
    };

    // Alt and the inverted setting each reverse the direction, so with both the sign is positive
    // again.
    for (const Case k : { Case { false, false, 1.0 }, Case { true, false, -1.0 }, Case { false, true, -1.0 }, Case { true, true, 1.0 } })
    {
        SCOPED_TRACE (juce::String (k.altHeld ? "alt " : "") + (k.inverted ? "inverted" : ""));
        history().clearHistory();
        eqA->getInvertQWheelParameter().setValue (k.inverted ? 1.0 : 0.0, nullptr, {}, true);
        auto& q = peak->getWidthParameter();
        const double before = q.getValue();
        const double step = q.getDragStepSize (k.altHeld ? alt : juce::ModifierKeys(), true);

        wheel (peak, 0.2f, k.altHeld ? alt : juce::ModifierKeys());
        wheel (peak, 0.2f, k.altHeld ? alt : juce::ModifierKeys());

        // Two wheel events of 0.2 are expected to make four steps, which is two steps per event.
        // The step size was asked for with the same modifier, since it may depend on it.
        EXPECT_NEAR (q.getValue(), before + k.sign * 4.0 * step, 1e-6);
        EXPECT_EQ (history().getUndoDescription(), "changeQ");
        history().undo();
        EXPECT_NEAR (q.getValue(), before, 1e-6);
        EXPECT_FALSE (history().canUndo()) << "both wheel steps in one transaction";
    }
}

TEST_F (EQBandGUIGraphicTest, MiddleClicksMuteOrSoloAndDoubleClickRemoves)
{
    struct Case
    {
        juce::ModifierKeys mods;
        bool muted, soloed;
    };

    // The states carry over from case to case: the first click mutes, the second adds solo with
    // alt and leaves the mute, the third unmutes and leaves the solo. Reordering the cases would
    // need new expected values.
    for (const Case k : { Case { middle, true, false }, Case { middle | alt, true, true }, Case { middle, false, true } })
    {
        const auto c = centreOf (peak);
        gesture ({ c }, k.mods);
        EXPECT_EQ (peak->isMuted(), k.muted);
        EXPECT_EQ (peak->isSoloed(), k.soloed);
    }

    // Muting and soloing at the dot leave no undo step, unlike the mute button of the band's
    // editor.
    EXPECT_FALSE (history().canUndo());

    mouse->doubleClick (handle (pass));
    EXPECT_EQ (sceneA().indexOf (pass), -1);
    EXPECT_EQ (history().getUndoDescription(), "remove");
    history().undo();
    // The same pointer is found again, so the undo has to put back the original band object and
    // not a copy.
    EXPECT_NE (sceneA().indexOf (pass), -1);
}

TEST_F (EQBandGUIGraphicTest, MonitoringLastsUntilTheRelease)
{
    auto* monitor = sceneA().getMonitorBand();
    const auto c = editor->getLocalPoint (pane.get(), centreOf (peak));

    mouse->event (c, {});
    mouse->event (c, left | alt);
    EXPECT_FALSE (monitor->isMuted());
    EXPECT_TRUE (monitor->isShown());
    mouse->event (c, {});
    EXPECT_TRUE (monitor->isMuted());
    EXPECT_FALSE (monitor->isShown());

    // In this mode the pressed band itself becomes a band pass until the release. Its type, its
    // values and the scene's gain are therefore compared with the state before the press, and no
    // undo step may remain.
    eqA->getMonitorLegacyModeParameter().setValue (1.0, nullptr, {}, true);
    const auto start = valuesOf (peak);
    const double sceneGain = sceneA().getGainParameter().getValue();
    // Without the second between them, this press and the one above at the same point could count
    // as a double click.
    mouse->time += 1000;
    mouse->event (c, left | alt);
    EXPECT_EQ (peak->getCurrentType(), (int) BandType::bandPass);
    mouse->event (c, {});

    EXPECT_EQ (peak->getCurrentType(), (int) BandType::peak);
    EXPECT_TRUE (valuesOf (peak) == start);
    EXPECT_EQ (sceneA().getGainParameter().getValue(), sceneGain);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EQBandGUIGraphicTest, BandMenuActsOnEverySelectedBand)
{
    MenuRecorder menus;
    const double peakGain = peak->getGainParameter().getValue(), shelfGain = shelf->getGainParameter().getValue();
    select (eqA->getChildren()->getBandReader(), { peak, shelf });

    // The answer must be set before the gesture, because the menu is shown and answered while the
    // click is being handled.
    menus.choose ("mirror");
    gesture ({ centreOf (peak) }, right);
    // One menu serves the whole selection.
    EXPECT_EQ (menus.shown, 1);
    ASSERT_NE (menus.find ("enabled"), nullptr);
    EXPECT_TRUE (menus.find ("enabled")->ticked);
    EXPECT_NEAR (peak->getGainParameter().getValue(), -peakGain, 1e-9);
    EXPECT_NEAR (shelf->getGainParameter().getValue(), -shelfGain, 1e-9);
    EXPECT_EQ (history().getUndoDescription(), "mirror band(s)");
    history().undo();
    EXPECT_NEAR (peak->getGainParameter().getValue(), peakGain, 1e-9);
    EXPECT_NEAR (shelf->getGainParameter().getValue(), shelfGain, 1e-9);

    menus.choose ("remove");
    juce::ModifierKeys::currentModifiers = ctrl;
    // A left click with ctrl held opens the menu as well. It is made on the other selected dot
    // this time, and both bands must go again.
    gesture ({ centreOf (shelf) }, left | ctrl);
    EXPECT_EQ (sceneA().indexOf (peak), -1);
    EXPECT_EQ (sceneA().indexOf (shelf), -1);
    EXPECT_NE (sceneA().indexOf (pass), -1);
    EXPECT_EQ (history().getUndoDescription(), "remove");
    history().undo();
    EXPECT_EQ (sceneA().size(), 3);
}

TEST_F (EQBandGUIGraphicTest, MoveAndCopyToRegisteredInstances)
{
    auto own = std::make_unique<EQScenes> (true), other = std::make_unique<EQScenes> (true);
    own->setName ("own");
    other->setName ("other");
    // After the swap eqA holds the new registered EQ, and the local variable own keeps the
    // fixture's first EQ until the swap at the end.
    eqA.swap (own);
    auto* moved = addPeak (*eqA, "moved");
    auto* kept = eqtest::addBand (*eqA, (int) BandType::highShelf, 5000.0, 0.2);
    openPane();
    select (eqA->getChildren()->getBandReader(), { moved, kept });

    const auto instances = EQInstanceList::getInstance()->getInstances();
    // Menu ids are built from positions in the instance list: 1000 plus the index copies to that
    // instance and 2000 plus the index moves there. With index 1, a copy is 1001 and a move 2001.
    const int ownIndex = instances.indexOf (eqA.get()), otherIndex = instances.indexOf (other.get());
    ASSERT_GE (ownIndex, 0);
    ASSERT_GE (otherIndex, 0);

    MenuRecorder menus;
    menus.answer = [&]
    { return 2000 + ownIndex; };
    gesture ({ centreOf (moved) }, right);
    ASSERT_NE (menus.find ("own"), nullptr);

    for (auto& e : menus.entries)
        if (e.id == 2000 + ownIndex)
            EXPECT_TRUE (e.ticked && ! e.enabled) << "no move to the band's own instance";

    // The recorder returned the disabled entry's id all the same, so this shows that the handler
    // itself refuses a move to the own instance.
    EXPECT_EQ (sceneA().size(), 2);
    EXPECT_FALSE (history().canUndo());

    menus.answer = [&]
    { return 1000 + ownIndex; };
    gesture ({ centreOf (moved) }, right);
    EXPECT_EQ (sceneA().size(), 4) << "a copy of each selected band in the same scene";
    history().undo();
    EXPECT_EQ (sceneA().size(), 2);

    // The modal loop delivers a rebuild that deletes the handle and an undo that takes one band away:
    // what is left is moved.
    menus.answer = [&]
    {
        // Runs while the click handler is still waiting for the menu, so the handler must not rely
        // on its dot or on the list of bands it had before.
        pane->changeListenerCallback (nullptr);
        kept->removeFromScene (nullptr);
        return 2000 + otherIndex;
    };
    const double gain = moved->getGainParameter().getValue();
    gesture ({ centreOf (moved) }, right);

    EXPECT_EQ (sceneA().size(), 0);
    // One band arrives: the other was selected when the menu opened but had left the scene before
    // the answer came.
    ASSERT_EQ (other->getScene().size(), 1);
    auto* arrived = dynamic_cast<EQSceneBand*> (other->getScene().getItem (0));
    EXPECT_EQ (arrived->getGainParameter().getValue(), gain);
    EXPECT_EQ (arrived->getName(), "moved");
    EXPECT_EQ (history().getUndoDescription(), "move band");

    // The pane goes first, since it was built on the EQ that the swap hands to a local variable,
    // and that EQ is destroyed at the end of the test.
    pane.reset();
    eqA.swap (own);
}

TEST_F (EQBandGUIGraphicTest, HandlersOfABandThatIsGoneDoNothing)
{
    const auto c = editor->getLocalPoint (pane.get(), centreOf (peak));
    mouse->event (c, {});
    mouse->event (c, left);

    // The band is undone away while its dot is held; the rebuild has not arrived yet.
    peak->removeFromScene (nullptr);
    // No messages have been pumped since the removal, so the held dot still exists without its
    // band. The move and the release must both cope with that.
    mouse->event (c + juce::Point<int> (20, 20), left);
    mouse->event (c + juce::Point<int> (20, 20), {});
    wheel (shelf, 0.0f);
    EXPECT_EQ (history().canUndo(), true) << "the wheel over a live band still works";

    pumpPendingMessages();
    // The queued rebuild has now run, and three dots less the removed band's leave two.
    EXPECT_EQ (pane->getHandles().size(), 2);
}

TEST_F (EQBandGUIGraphicTest, PopUpFollowsTheBand)
{
    EQPopup::showFor (peak, &handle (peak));
    auto* shared = CompPopup::getInstanceWithoutCreating();
    ASSERT_NE (shared, nullptr);
    auto* shown = dynamic_cast<EQPopup*> (shared->getContent());
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getBounds().getWidth(), 100);
    EXPECT_EQ (shown->getBounds().getHeight(), 72);
    // The height of 72 makes three rows of 24, and the Q slider fills the third, from 48 down.
    EXPECT_EQ (shown->getQSlider().getBounds(), juce::Rectangle<int> (0, 48, 100, 24));

    EQPopup::showFor (peak, &handle (pass));
    EXPECT_EQ (shared->getContent(), shown) << "the pop-up shown for the band moves";
    EXPECT_EQ (shared->getTarget(), &handle (pass));

    // Another band needs other content, so it is fetched and cast again instead of going through
    // the earlier pointer.
    EQPopup::showFor (shelf, &handle (shelf));
    EXPECT_EQ (dynamic_cast<EQPopup*> (shared->getContent())->getBand(), shelf);
    // The pop-up is a shared instance, so it is hidden before the fixture destroys the dots it
    // points at.
    EQPopup::hide (0);
}

namespace
{
/** Eight dynamic linear-phase bands on a registered EQ, all selected, and a second registered EQ. */
class EQBandGUIGraphicLiveTest : public EQBandGUIGraphicTest
{
protected:
    EQBandGUIGraphicLiveTest()
    {
        own->setName ("own");
        other->setName ("other");

        // Both EQs are prepared before a block is processed. The 512 matches the buffer length in
        // the audio thread below, so the two must change together.
        for (auto* eq : { own.get(), other.get() })
            eq->prepareForFrames (eqtest::hostRate, eqtest::factor, 512);

        eqA.swap (own);

        for (int k = 0; k < 8; ++k)
        {
            auto* b = eqtest::addBand (*eqA, (int) BandType::peak, 100.0 * (k + 1), 0.4 - 0.1 * k);
            // A ratio other than zero makes the band dynamic, so together with linear phase the
            // blocks run more than plain filters.
            b->getRatioParameter().setValue (0.5, nullptr, {}, true);
            b->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
            live.add (b);
        }

        // This clears the selection, so the bands can be selected only after it.
        openPane();
        auto& s = selection();

        for (auto* b : live)
            s.addToSelection (b);

        pumpPendingMessages();
    }

    ~EQBandGUIGraphicLiveTest() override
    {
        // Members of this class are destroyed before those of its base, so without these two lines
        // the pane would outlive the EQ it shows. The swap also gives the base its own EQ back.
        pane.reset();
        eqA.swap (own);
    }

    std::unique_ptr<EQScenes> own = std::make_unique<EQScenes> (true), other = std::make_unique<EQScenes> (true);
    juce::Array<EQSceneBand*> live;
};
} // namespace

TEST_F (EQBandGUIGraphicLiveTest, ConcurrentDragWheelMoveAndCopyWhileBlocksRun)
{
    // Shared by both threads, hence atomic. The finite flag starts true and the audio thread can
    // only clear it, so one bad block is enough to fail the test.
    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> blocks { 0 };
    auto* mine = eqA.get();
    auto* theirs = other.get();

    std::thread audio ([&]
                       {
                           SSE2Buffer frames (512);
                           // A fixed seed gives the same noise in each run.
                           juce::Random noise (5);

                           while (! stop.load())
                           {
                               for (auto* eq : { mine, theirs })
                               {
                                   for (int i = 0; i < 512; ++i)
                                       frames[i] = TwoLane (noise.nextDouble() - 0.5);

                                   // Taken anew for each EQ and block, and let go in between, so
                                   // that edits on the message thread that need the lock get their
                                   // turn.
                                   const juce::ScopedLock sl (eq->getLock());
                                   eq->processOversampled (frames);

                                   if (! std::isfinite (frames[511].lane0()))
                                       finite = false;
                               }

                               ++blocks;
                           } });

    // The gestures begin once blocks run, so that they meet them.
    while (blocks.load() == 0)
        juce::Thread::yield();

    const auto instances = EQInstanceList::getInstance()->getInstances();
    MenuRecorder menus;

    for (int round = 0; round < 3; ++round)
    {
        // The eight bands are selected, so dragging one moves them together and a round touches
        // the whole scene while blocks run.
        dragBy (live[round], { 15, -10 });
        wheel (live[round], 0.3f);
        wheel (live[round], 0.3f);
        pumpPendingMessages();
    }

    menus.answer = [&]
    { return 1000 + instances.indexOf (mine); };
    gesture ({ centreOf (live[0]) }, right);
    // Copying the eight selected bands into their own scene makes 16.
    EXPECT_EQ (mine->getScene().size(), 16);
    pumpPendingMessages();

    menus.answer = [&]
    { return 2000 + instances.indexOf (theirs); };
    // The selection is rebuilt from the first eight bands, whatever the copy left selected. Moving
    // these leaves the 8 copies behind and puts 8 bands into the other EQ.
    selection().deselectAll();

    for (auto* b : live)
        selection().addToSelection (b);

    pumpPendingMessages();
    gesture ({ centreOf (live[0]) }, right);
    EXPECT_EQ (mine->getScene().size(), 8);
    EXPECT_EQ (theirs->getScene().size(), 8);

    // Waits for four more finished rounds, so that the audio thread has also processed the scenes
    // as they are after the move.
    const int seen = blocks.load();
    while (blocks.load() < seen + 4)
        juce::Thread::yield();

    stop = true;
    // The thread works on both EQs through raw pointers, so it must have ended before the fixture
    // takes them down.
    audio.join();
    EXPECT_TRUE (finite.load());
}

TEST_F (EQBandGUIGraphicLiveTest, DragAndWheelGoThroughWhileTheEqLockIsHeld)
{
    // As an audio block holds it: a drag or wheel that waited for the EQ lock would hang here.
    juce::WaitableEvent held, release;
    std::thread block ([&]
                       {
                           // The lock is held by a second thread because it is re-entrant: held by
                           // the test's own thread, it would simply be entered again and would
                           // prove nothing.
                           const juce::ScopedLock sl (eqA->getLock());
                           held.signal();
                           release.wait(); });
    // Without this wait the gestures could run before the lock is taken.
    held.wait();

    const double q = live[2]->getWidthParameter().getValue();
    {
        // The braces limit the watch to the two gestures, so the thread's shutdown below is not
        // timed.
        Watchdog watch ("a drag and a wheel while the EQ lock is held", 20000);
        dragBy (live[2], { 10, 10 });
        wheel (live[2], 0.3f);
    }

    // Must come before the join, as the thread stays inside its wait until then.
    release.signal();
    block.join();
    // The wheel came after the drag, so the latest step carries its name.
    EXPECT_EQ (history().getUndoDescription(), "changeQ");
    EXPECT_NE (live[2]->getWidthParameter().getValue(), q);
}
