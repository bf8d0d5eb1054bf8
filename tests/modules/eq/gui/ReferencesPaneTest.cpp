/*
 * Drives the references pane through its own controls and checks the effect on the EQs behind it:
 * which rows show, what the search text hides and what the clear button empties. The tests open
 * the pane on the first EQ, click or type, pump messages where a change arrives through the loop,
 * then read rows, scenes or history. The last test does this while a second thread renders three
 * EQs, with their locks watched for work that should not happen under them.
 */
#include "ReferenceTestSupport.h"

#include "framework/gui/lists/SearchBox.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/AudioThreadLocks.h"
#include "support/LockBreaches.h"

#include <atomic>
#include <thread>

using namespace vrakt::test;

namespace
{
class ReferencesPaneTest : public ReferenceTest
{
};

TEST_F (ReferencesPaneTest, ListsTheGroupsThreeEqsUnderItsTopLine)
{
    openPane();
    EXPECT_EQ (shownNames(), sorted ({ "Kick", "Snare (*[", "Bass" }));

    for (int i = 0; i < 3; ++i)
    {
        auto* row = rowOf (i);
        ASSERT_NE (row, nullptr) << i;
        EXPECT_EQ (row->getHeight(), 38);
        // Screen positions are compared because the rows sit deeper in the component tree than the
        // pane; 28 is the height of the top line.
        EXPECT_GE (row->getScreenY() - pane->getScreenY(), 28);
    }

    EXPECT_EQ (pane->getClearButton().getBounds(), juce::Rectangle<int> (0, 0, 28, 28));
    EXPECT_EQ (pane->getSearchBox().getBounds(), juce::Rectangle<int> (28, 0, 150, 28));
    // The list takes what the top line leaves: 300 - 28 = 272.
    EXPECT_EQ (pane->getListView().getBounds(), juce::Rectangle<int> (0, 28, 600, 272));

    const auto image = paintInto (*pane);
    saveCapture (image, "ReferencesPane_three");
    // Each row is framed in its instance's colour at one fifth, over the dark fill.
    const auto y = rowOf (1)->getBoundsInParent().getCentreY() + 28;
    // The row's centre is measured in its parent, so y adds the 28 pixels above the list. At x = 1
    // the pixel lies on the row's left edge; (1, 1) lies in the corner of the clear button.
    EXPECT_NE (image.getPixelAt (1, y), image.getPixelAt (1, 1));
}

TEST_F (ReferencesPaneTest, SearchTextHidesRowsThatDoNotMatchTakenLiterally)
{
    openPane();
    auto& editor = pane->getSearchBox().getEditor();

    // "(*[" would be a broken pattern if read as one, and "*" alone would match everything. "KICK"
    // shows that case is ignored, and the empty text brings every row of the group back.
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "(*[", { "Snare (*[" } },
        { "a", { "Snare (*[", "Bass" } },
        { "KICK", { "Kick" } },
        { "*", { "Snare (*[" } },
        { "x", {} },
        { "", { "Kick", "Snare (*[", "Bass" } },
    };

    for (auto& [text, expected] : cases)
    {
        editor.setText (text, true);
        pumpPendingMessages();
        EXPECT_EQ (shownNames(), sorted (expected)) << text;
    }
}

TEST_F (ReferencesPaneTest, ClearMixEmptiesEveryResolvingInstanceInOneUndoStep)
{
    for (auto& eq : eqs)
    {
        addPeak (*eq, "a");
        addPeak (*eq, "b");
    }

    openPane();
    // Empties the history so that the click's step is the only one in it; canUndo turning false
    // after one undo then proves that the three scenes were cleared in a single step.
    history().clearUndoHistory();
    mouse->click (pane->getClearButton());

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (eqs[(size_t) i]->getScene().size(), 0) << i;

    EXPECT_EQ (eqs[3]->getScene().size(), 2) << "another group's EQ is no reference of this one";
    EXPECT_EQ (history().getUndoDescription(), "clear mix");
    ASSERT_TRUE (history().undo());

    for (auto& eq : eqs)
        EXPECT_EQ (eq->getScene().size(), 2);

    EXPECT_FALSE (history().canUndo());
}

TEST_F (ReferencesPaneTest, ClearMixSkipsAReferenceWhoseInstanceWent)
{
    for (auto& eq : eqs)
        addPeak (*eq, "a");

    openPane();
    // Leaves a null entry, so indexes 2 and 3 keep their EQs, but a loop over eqs must not follow
    // from here.
    eqs[1].reset();
    pumpPendingMessages();
    // Guards the test's point: with an empty list the click would have nothing to skip.
    ASSERT_NE (list().size(), 0);
    mouse->click (pane->getClearButton());
    EXPECT_EQ (kick().getScene().size(), 0);
    EXPECT_EQ (eqs[2]->getScene().size(), 0);
}
TEST_F (ReferencesPaneTest, ConcurrentClearMixAndAltLinkedDragsWhileThreeEqsRender)
{
    for (auto& eq : eqs)
        addPeak (*eq, "a");

    openPane();
    std::vector<std::unique_ptr<AudioThreadLocks::Watch>> watches;

    for (int i = 0; i < 3; ++i)
    {
        // Both the EQ's lock and its scene's lock are watched, since rendering may take either.
        // The watches refer to locks inside the EQs and so are cleared while these still live.
        watches.push_back (std::make_unique<AudioThreadLocks::Watch> (eqs[(size_t) i]->getLock()));
        watches.push_back (std::make_unique<AudioThreadLocks::Watch> (eqs[(size_t) i]->getScene().getLock()));
    }

    vrakt::test::LockBreaches breaches;

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
                       {
                           SSE2Buffer block (512);

                           while (running.load())
                           {
                               // The phase counts on across blocks, so block 1 starts at sample
                               // 512 and the tone has no jump at the border.
                               for (int i = 0; i < 512; ++i)
                                   block[i] = TwoLane (0.25 * std::sin (0.07 * (blocks.load() * 512 + i)));

                               {
                                   // One hold of the frame lock covers all three EQs, so a block
                                   // is rendered as a unit against edits that take the same lock.
                                   const juce::ScopedLock sl (frame.getLock());

                                   for (int e = 0; e < 3; ++e)
                                       eqs[(size_t) e]->processOversampled (block);
                               }

                               ++blocks;
                               std::this_thread::yield();
                           } });

    const juce::ModifierKeys altLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    for (int round = 0; round < 6; ++round)
    {
        const int before = blocks.load();
        // Even rounds drag the saturation slider of rows 0, 2 and 1, odd rounds press the curve
        // switch of rows 1, 0 and 2. The switch gets a drag of no distance, which amounts to a
        // click with the modifiers held.
        auto& slider = round % 2 == 0 ? rowOf (round % 3)->getInputSaturationSlider() : rowOf (round % 3)->getCurveSwitch();
        const auto c = slider.getLocalBounds().getCentre();
        mouse->drag (slider, c, c.translated (0, round % 2 == 0 ? -30 : 0), altLeft);
        mouse->click (pane->getClearButton());

        // Gives the next round's clear something to remove again.
        for (auto& eq : eqs)
            addPeak (*eq, "again");

        pumpPendingMessages();
        // The first count may belong to a block already under way when before was read; the second
        // stands for a block begun after it. Waiting by pumping keeps the message loop running
        // meanwhile.
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        { return blocks.load() >= before + 2; }));
    }

    running = false;
    // Joined before the rule is disarmed and the watches go, because the thread uses the EQs and
    // their locks until then.
    audio.join();
    breaches.disarm();
    watches.clear();

    EXPECT_TRUE (breaches.isEmpty()) << breaches.toString();
    // Each drag was followed by a clear, so a value other than 0 shows both that the drag took
    // effect and that clearing leaves the saturation alone.
    EXPECT_NE (kick().getScene().getInputSaturation().getMixParameter().getValue(), 0.0);
    EXPECT_EQ (eqs[1]->getScene().getInputSaturation().getMixParameter().getValue(), kick().getScene().getInputSaturation().getMixParameter().getValue());
}
} // namespace
