/*
 * Drives a frame from the host's side and checks what reaches its product, its history and its
 * saved state. Constructing a product with a frame pointer is enough to install it, so the tests
 * write a bare new and leave the deletion to the frame. Most tests change a parameter on the
 * product or the frame, make one host call and read the result back from the other side. Change
 * messages can arrive later than the call that caused them, so the tests that count them pump the
 * message loop first.
 */
#include "TestProduct.h"

#include "support/AllocationCounter.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

// The tests use JUCE's index-based parameter calls, such as getNumParameters and setParameter,
// which JUCE marks as deprecated; the matching END macro closes the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// The first set on each side becomes the main bus, and an empty array gives a layout without a bus
// on that side.
Layout makeLayout (juce::Array<juce::AudioChannelSet> inputs, juce::Array<juce::AudioChannelSet> outputs)
{
    Layout layout;
    layout.inputBuses = inputs;
    layout.outputBuses = outputs;
    return layout;
}

/** Counts change messages and, at each, what the product's reset count and the history were. */
struct FrameListener final : public juce::ChangeListener
{
    explicit FrameListener (VraktFrame& f)
        : frame (f)
    {
        frame.addChangeListener (this);
    }
    // The listener must go before the frame it refers to, as a local of a test body does ahead of
    // the fixture's member.
    ~FrameListener() override { frame.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        auto* product = dynamic_cast<TestProduct*> (frame.getProduct());
        // A count of -1 marks a message that came while the frame held no TestProduct, so it
        // cannot pass for a product that was never reset.
        resetCountsSeen.push_back (product != nullptr ? product->resetCount : -1);
    }

    VraktFrame& frame;
    std::vector<int> resetCountsSeen;
};

struct TrashedItem final : public ListItem, public SimpleNamableObject
{
};

class VraktFrameTest : public vrakt::test::MessageLoopTest
{
protected:
    VraktFrame frame;
    bool productDeleted = false;
    // Declared after the frame because the initialiser passes the finished frame to the
    // constructor. The frame owns the product from then on; this pointer is for looking inside and
    // dangles once the frame takes another product.
    TestProduct* product = new TestProduct (&frame, &productDeleted);
};
} // namespace

TEST_F (VraktFrameTest, BusLayoutTable)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // A row is accepted when the main input and the main output are both present and equally wide.
    // Mono into stereo is refused just as stereo into mono is, and a disabled input counts like a
    // missing one.
    const struct
    {
        Layout layout;
        bool accepted;
    } table[] = {
        { makeLayout ({ stereo }, { stereo }), true },
        { makeLayout ({ mono }, { mono }), true },
        { makeLayout ({ mono }, { stereo }), false },
        { makeLayout ({}, { stereo }), false },
        { makeLayout ({ stereo }, { mono }), false },
        { makeLayout ({ juce::AudioChannelSet::disabled() }, { stereo }), false },
        { makeLayout ({ stereo, mono }, { stereo, stereo }), true }, // only the main buses count
    };

    for (const auto& row : table)
        EXPECT_EQ (frame.isBusesLayoutSupported (row.layout), row.accepted)
            << row.layout.getMainInputChannels() << " in, " << row.layout.getMainOutputChannels() << " out";
}

TEST_F (VraktFrameTest, DefaultBusesAreOneActiveStereoPairEachWay)
{
    ASSERT_EQ (frame.getBusCount (true), 1);
    ASSERT_EQ (frame.getBusCount (false), 1);

    for (bool isInput : { true, false })
    {
        auto* bus = frame.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "input1" : "output1");
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabled());
    }

    // A refused layout must leave the one in use alone: once mono to mono is set, asking for mono
    // to stereo fails and the frame still reports one output channel, not two.
    const auto mono = juce::AudioChannelSet::mono();
    EXPECT_TRUE (frame.setBusesLayout (makeLayout ({ mono }, { mono })));
    EXPECT_EQ (frame.getTotalNumOutputChannels(), 1);
    EXPECT_FALSE (frame.setBusesLayout (makeLayout ({ mono }, { juce::AudioChannelSet::stereo() })));
    EXPECT_EQ (frame.getTotalNumOutputChannels(), 1);
}

TEST (VraktFrameLayouts, DefaultBusesComeFromTheFirstConfiguration)
{
    // A configuration is written as inputs_outputs, and a double underscore separates it from the
    // next. With two channels to a bus, 4_6 gives 4 / 2 = 2 inputs and 6 / 2 = 3 outputs, and the
    // 2_2 behind it adds nothing. The first input is on by default while the second output is off.
    const auto buses = VraktFrame::createDefaultBuses ("4_6__2_2");
    ASSERT_EQ (buses.inputLayouts.size(), 2);
    ASSERT_EQ (buses.outputLayouts.size(), 3);
    EXPECT_EQ (buses.inputLayouts[1].busName, "input2");
    EXPECT_EQ (buses.outputLayouts[2].busName, "output3");
    EXPECT_TRUE (buses.inputLayouts[0].isActivatedByDefault);
    EXPECT_FALSE (buses.outputLayouts[1].isActivatedByDefault);

    // One channel does not fill a stereo bus, and the 2_2 that follows is not tried in its place,
    // so both lists stay empty.
    const auto monoOnly = VraktFrame::createDefaultBuses ("1_1__2_2");
    EXPECT_TRUE (monoOnly.inputLayouts.isEmpty());
    EXPECT_TRUE (monoOnly.outputLayouts.isEmpty());

    // Here the later configurations count too: 0 in and 2 out matches only the third pair.
    EXPECT_TRUE (VraktFrame::isLayoutAccepted ("2_2__1_1__0_2", 0, 2));
    EXPECT_FALSE (VraktFrame::isLayoutAccepted ("", 0, 0));
}

TEST_F (VraktFrameTest, ForwardsTheHostsCallsToTheProduct)
{
    EXPECT_EQ (frame.getName(), "TestProduct");
    EXPECT_EQ (frame.getNumPrograms(), 1);
    EXPECT_EQ (frame.getCurrentProgram(), 0);
    // With a single program, 5 is out of range, yet the answer is the product's name as it would
    // be for program 0.
    EXPECT_EQ (frame.getProgramName (5), "TestProduct");

    frame.prepareToPlay (48000.0, 512);
    EXPECT_EQ (product->preparedSampleRate, 48000.0);
    EXPECT_EQ (product->preparedBlockSize, 512);

    frame.releaseResources();
    EXPECT_EQ (product->releaseCount, 1);
}

TEST_F (VraktFrameTest, StartsWithPowerOnHelpOffAndTheFrameParametersOutsideTheHostList)
{
    EXPECT_TRUE (frame.getPowerParameter().isOn());
    EXPECT_FALSE (frame.getShowHelpParameter().isOn());
    EXPECT_EQ (frame.getPowerParameter().getIconName(), "power");
    EXPECT_EQ (frame.getShowHelpParameter().getIconName(), "help");
    EXPECT_FALSE (frame.isBypassed());

    // Bypass is the power parameter read the other way round: power at 0 means bypassed.
    frame.getPowerParameter().setValue (0.0, nullptr, {}, true);
    EXPECT_TRUE (frame.isBypassed());

    // Power and help belong to the frame and are not counted here, so the product's level is the
    // only host parameter and has index 0.
    EXPECT_EQ (frame.getNumParameters(), 1);
    EXPECT_EQ (frame.getPluginParameters().getUnchecked (0), &product->level);
    EXPECT_EQ (frame.getEditorWidth(), 900);
    EXPECT_EQ (frame.getEditorHeight(), 556);
    EXPECT_EQ (frame.getContextEditorManager().getCurrentScene(), &frame.getFrameScene());
    EXPECT_TRUE (frame.getMenuBarNames().isEmpty());
}

TEST_F (VraktFrameTest, HostChangesRecordNoUndoStep)
{
    frame.getHistory()->beginNewTransaction ("edit");
    product->level.setValue (0.2, frame.getHistory(), {}, true);
    ASSERT_TRUE (frame.getHistory()->canUndo());

    // The user's edit takes level from 0.5 to 0.2 in the history; the host then moves it to 0.9
    // without the history. One undo therefore lands on 0.5 and leaves nothing more to undo. A
    // separate step for the host's change would still be waiting, or would have brought back 0.2.
    frame.setParameter (0, 0.9f);
    frame.getHistory()->undo();

    EXPECT_NEAR (product->level.getValue(), 0.5, 1.0e-9); // back before the user's edit
    EXPECT_FALSE (frame.getHistory()->canUndo());
}

TEST_F (VraktFrameTest, TheSameProductAgainDeletesNothing)
{
    // The usual path deletes the old product when a new one arrives. Taken here, it would destroy
    // the very object being set, and the frame would be left with a dangling pointer.
    frame.setProduct (product);
    EXPECT_FALSE (productDeleted);
    EXPECT_EQ (frame.getProduct(), product);
    EXPECT_EQ (frame.getNumParameters(), 1);
}

TEST_F (VraktFrameTest, AnotherProductReplacesAndDeletesTheFirst)
{
    bool secondDeleted = false;
    // The swap happens within this constructor. When it returns, the first product is already
    // deleted, so the fixture's product pointer must not be used from here on.
    auto* second = new TestProduct (&frame, &secondDeleted);

    EXPECT_TRUE (productDeleted);
    EXPECT_FALSE (secondDeleted);
    EXPECT_EQ (frame.getProduct(), second);
    ASSERT_EQ (frame.getNumParameters(), 1); // the first product's parameter left with it
    EXPECT_EQ (frame.getPluginParameters().getUnchecked (0), &second->level);
    EXPECT_EQ (second->getFrame(), &frame);

    // Deleted here, while the flag it sets still lives.
    frame.setProduct (nullptr);
    EXPECT_TRUE (secondDeleted);
}

TEST_F (VraktFrameTest, ResetEmptiesHistoryAndTrashBetweenTwoSynchronousMessages)
{
    auto& history = *frame.getHistory();
    history.beginNewTransaction ("edit");
    product->level.setValue (0.9, &history, {}, true);
    auto* item = new TrashedItem();
    // The history now has both an undo step and a trash entry, so the reset has something to clear
    // in each.
    item->moveToList (&history.getTrashList(), -1, nullptr);
    ASSERT_TRUE (history.canUndo());
    ASSERT_EQ (history.getTrashList().size(), 1);

    // The edit above may have left messages in the queue. Pumping them out and then clearing the
    // record makes sure that whatever is counted below stems from the reset alone.
    FrameListener listener (frame);
    vrakt::test::pumpPendingMessages();
    listener.resetCountsSeen.clear();

    EXPECT_TRUE (frame.resetProduct());

    // The first message sees a reset count of 0, so it goes out before the product is reset; the
    // second sees 1 and follows it. Nothing has been pumped since the call, which shows that both
    // were sent before resetProduct returned.
    EXPECT_EQ (listener.resetCountsSeen, (std::vector<int> { 0, 1 }));
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (history.getTrashList().size(), 0);
    EXPECT_EQ (product->level.getValue(), 0.5);

    // An additional message posted for later would turn up here as a third entry.
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (listener.resetCountsSeen.size(), 2u);
}

TEST_F (VraktFrameTest, StateRoundTripKeepsValuesAndIdentityAndEmptiesHistory)
{
    product->level.setValue (0.75, nullptr, {}, true);
    frame.getShowHelpParameter().setValue (1.0, nullptr, {}, true);
    frame.setEditorSize (1000, 700);
    const auto id = frame.getId();

    const auto state = frame.createStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "TestProduct");
    EXPECT_EQ (state->getStringAttribute ("instanceid"), id.toString());
    EXPECT_EQ (state->getStringAttribute ("bypassed"), "0");

    // The receiving frame starts with power off and an undo step of its own, so the load has a
    // value to overwrite and a history to empty. Without them the checks below could pass on a
    // frame that ignored the state.
    VraktFrame other;
    new TestProduct (&other);
    other.getHistory()->beginNewTransaction ("edit");
    other.getPowerParameter().setValue (0.0, other.getHistory(), {}, true);

    other.setStateFromXml (*state);

    EXPECT_EQ (other.getId(), id);
    EXPECT_EQ (dynamic_cast<TestProduct*> (other.getProduct())->level.getValue(), 0.75);
    EXPECT_TRUE (other.getShowHelpParameter().isOn());
    EXPECT_FALSE (other.isBypassed());
    EXPECT_EQ (other.getEditorWidth(), 1000);
    EXPECT_EQ (other.getEditorHeight(), 700);
    EXPECT_FALSE (other.getHistory()->canUndo());
    // Comparing the whole text also catches an attribute that the single checks above do not name.
    EXPECT_EQ (other.createStateXml()->toString(), state->toString());
}

TEST_F (VraktFrameTest, BypassedStateTurnsPowerOffOnce)
{
    juce::XmlElement state ("TestProduct");
    state.setAttribute ("bypassed", 1);
    // The counter hears of a change only when the message loop runs, hence the pumping before each
    // look at the count.
    vrakt::test::ChangeCounter powerChanges (frame.getPowerParameter());

    frame.setStateFromXml (state);
    EXPECT_TRUE (frame.isBypassed());
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return powerChanges.count == 1; }));

    // Power is already off, so the same state changes nothing the second time. Everything pending
    // is pumped before the count is read, so a second message could not slip by unseen.
    frame.setStateFromXml (state);
    vrakt::test::pumpPendingMessages();
    EXPECT_TRUE (frame.isBypassed());
    EXPECT_EQ (powerChanges.count, 1);
}

TEST_F (VraktFrameTest, StateFromOutsideIsCheckedWhereItEnters)
{
    const auto id = frame.getId();
    juce::XmlElement state ("TestProduct");
    // An id that cannot be read is ignored, and the frame goes on with the one it had.
    state.setAttribute ("instanceid", "1234-not-an-id");

    frame.setStateFromXml (state);
    EXPECT_EQ (frame.getId(), id);

    frame.setStateFromXml (juce::XmlElement ("Elsewhere")); // nothing to read: everything stays
    EXPECT_EQ (frame.getId(), id);
    EXPECT_EQ (product->level.getValue(), 0.5);
}

TEST_F (VraktFrameTest, AStoredEditorSizeIsKeptAsTheUserLeftItAndOneThatIsNoSizeGivesTheDefault)
{
    frame.setDefaultEditorSize (960, 768);

    struct Case
    {
        const char *width, *height;
        int expectedWidth, expectedHeight;
    };

    // The sides are judged separately: for 1000.5 x 700 the width is no whole number and falls
    // back to 960, while the height of 700 stands. The exponent form 1e3 is not read as 1000 but
    // gives the default. The upper limit lies somewhere between 20000, which is kept, and 100000,
    // which is not.
    const Case cases[] = {
        { "1000", "700", 1000, 700 },
        { "20000", "20000", 20000, 20000 }, // larger than the screens here, and still the user's
        { nullptr, "650", 1234, 650 }, // a missing side stays as it is
        { "0", "0", 960, 768 },
        { "nan", "abc", 960, 768 },
        { "-5", "1e308", 960, 768 },
        { "inf", "1e3", 960, 768 },
        { "1000.5", "700", 960, 700 },
        { "100000", "99999999999", 960, 768 },
    };

    for (const auto& c : cases)
    {
        // This size differs from the default of 960 x 768, so a side that was kept (1234) can be
        // told from one that fell back (960). Setting it in each round also stops one row from
        // leaking into the next.
        frame.setEditorSize (1234, 567);
        juce::XmlElement state ("TestProduct");

        if (c.width != nullptr)
            state.setAttribute ("guiw", c.width);

        state.setAttribute ("guih", c.height);
        frame.setStateFromXml (state);

        const auto what = juce::String (c.width != nullptr ? c.width : "none") + " x " + c.height;
        EXPECT_EQ (frame.getEditorWidth(), c.expectedWidth) << what;
        EXPECT_EQ (frame.getEditorHeight(), c.expectedHeight) << what;

        // The next save must write the size in use and not the text that was loaded, or a bad
        // value would live on in the host's project.
        const auto saved = frame.createStateXml();
        EXPECT_EQ (saved->getIntAttribute ("guiw"), c.expectedWidth) << what;
        EXPECT_EQ (saved->getIntAttribute ("guih"), c.expectedHeight) << what;
    }
}

TEST_F (VraktFrameTest, AGarbageStateBlockChangesNothing)
{
    // A value off the default of 0.5, so that a load which resets the product would show up in the
    // comparison.
    product->level.setValue (0.3, nullptr, {}, true);
    const auto before = frame.createStateXml()->toString();

    // The text breaks off in the middle of the tag. Since sizeof also counts the terminating zero,
    // the block handed over ends with it; the 18 of the second call is the bare length of its
    // string.
    const char garbage[] = "\x21\x43\x32\x63\x10\x00\x00\x00<TestProduct guiw";
    frame.setStateInformation (garbage, (int) sizeof (garbage));
    frame.setStateInformation ("not a state at all", 18);

    EXPECT_EQ (frame.createStateXml()->toString(), before);
}

TEST_F (VraktFrameTest, TheHostsStateBlockRoundTrips)
{
    product->level.setValue (0.125, nullptr, {}, true);
    juce::MemoryBlock saved;
    frame.getStateInformation (saved);

    // Moves level away from the saved 0.125, since otherwise a load that did nothing would pass
    // too.
    product->level.setValue (0.9, nullptr, {}, true);
    frame.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (product->level.getValue(), 0.125);

    juce::MemoryBlock again;
    frame.getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST_F (VraktFrameTest, ProcessingAllocatesNothing)
{
    frame.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 10);

    // Counting starts once the frame is prepared and both buffers are filled, so that only the 100
    // blocks are measured.
    vrakt::test::ScopedAllocationCounter counter;
    for (int block = 0; block < 100; ++block)
        frame.processBlock (buffer, midi);

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (VraktFrameLifetime, TheProductGoesFirstAndWeakReferencesClear)
{
    struct WatchingProduct final : public Product
    {
        WatchingProduct (VraktFrame* f, bool& historyAlive)
            : Product (f, "Watching")
            , alive (historyAlive)
        {
        }
        ~WatchingProduct() override
        {
            // The frame and its members are still there while the product goes.
            alive = getFrame() == lastFrame && lastFrame->getHistory()->getTrashList().size() == 0;
        }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        // Refers to a local of the test, because the product itself is gone by the time the result
        // is read.
        bool& alive;
        VraktFrame* lastFrame = nullptr;
    };

    bool historyAlive = false;
    auto frame = std::make_unique<VraktFrame>();
    juce::WeakReference<VraktFrame> weakFrame (frame.get());
    auto* product = new WatchingProduct (frame.get(), historyAlive);
    product->lastFrame = frame.get();

    // Destroying the frame deletes the product, whose destructor writes its finding to
    // historyAlive; only then can the two checks below be made.
    frame.reset();
    EXPECT_TRUE (historyAlive);
    EXPECT_EQ (weakFrame.get(), nullptr);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
