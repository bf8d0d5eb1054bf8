/*
 * Drives single Scratchers with no plug-in around them: a test writes a generated sample to a
 * file, loads it, sets parameters, the needle and the gain target, then checks the window or the
 * rendered frames. Expected numbers follow from the sample's contents: a ramp tells which sample
 * index sits where, a constant tells the gain. A marker move refills the window later, through the
 * message loop, so messages are pumped before the window is read again. Saving and restoring goes
 * through XML elements.
 */
#include "modules/scratch/Scratcher.h"

#include "ScratchTestSupport.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"

#include <gtest/gtest.h>

using scratchtest::makeBuffer;

namespace
{
class ScratcherTest : public scratchtest::SampleFolderTest
{
protected:
    // A failed assertion returns from load only: the calling test goes on, with the failure
    // recorded and no sample loaded.
    void load (Scratcher& s, const juce::File& file) { ASSERT_TRUE (s.sample.setFile (file, true, true)); }

    /** Renders until needle and gain have settled at their targets; the last frame. */
    static TwoLane settle (Scratcher& s, int frames = 60000)
    {
        // All frames are rendered in one call; 60000 of them last about 1.36 s at 44100 Hz. frames
        // must be at least 1, since back() of an empty vector is undefined.
        std::vector<TwoLane> out ((size_t) frames, TwoLane (0.0));
        s.render (frames, out.data());
        return out.back();
    }
};

/** Gives the components inside it an undo history, as the product's editor does. */
struct HistoryOwner final : public juce::Component,
                            public HistorySource
{
    // Being the parent of child is the only link between the two: the tests hand in child, and the
    // undo step lands in this history.
    HistoryOwner() { addAndMakeVisible (child); }
    VraktHistory* getHistory() override { return &history; }

    // Declared before history, which is given its address: members are destroyed in reverse order,
    // so the lock outlives the history.
    juce::CriticalSection lock;
    VraktHistory history { &lock };
    juce::Component child;
};

/** Left: the sample index; right: minus it. */
juce::AudioBuffer<float> ramp (int length, float scale = 1.0e-5f)
{
    // At the default scale, index 22050 holds 0.2205 on the left and -0.2205 on the right.
    return makeBuffer (2, length, [scale] (int c, int i)
                       { return (c == 0 ? 1.0f : -1.0f) * scale * (float) i; });
}
} // namespace

TEST_F (ScratcherTest, WindowIsTimeTimesTheSampleRateAroundTheNeedleMarker)
{
    Scratcher s;
    s.prepare (0, 44100.0);
    load (s, writeSample ("ones", makeBuffer (2, 44100, [] (int, int)
                                              { return 0.5; })));

    // The default time of 0.185 s at 44100 Hz is 8158.5 samples, cut to 8158. The margin matches a
    // quarter of a millisecond, 11.025 samples, cut to 11.
    const auto& window = s.getWindow().getWindow();
    ASSERT_EQ (window.getNumSamples(), 8158);
    EXPECT_EQ (s.getWindow().getNeedleMargin(), 11);

    // The marker is at the sample's start and lands in the middle of the window, 8158 / 2 = 4079,
    // so the first half lies before the sample and is silent.
    for (int i = 0; i < 4079; ++i)
        ASSERT_EQ (window.getSample (0, i), 0.0f) << i;

    EXPECT_EQ (window.getSample (0, 4079), 0.5f);
    // The end fades over 44 samples, one millisecond at 44100 Hz: index 8113 comes just before the
    // fade, and the last sample is down to 1/44 of its value.
    EXPECT_EQ (window.getSample (1, 8158 - 45), 0.5f);
    EXPECT_FLOAT_EQ (window.getSample (1, 8157), 0.5f / 44.0f);

    // The new length is there as soon as the value is set, with no messages pumped: 0.5 s of a
    // 44100 Hz sample is 22050.
    s.time.setValue (0.5, nullptr, {}, true);
    EXPECT_EQ (s.getWindow().getWindow().getNumSamples(), 22050);

    // A prepare at another rate keeps the window but re-fades it at that rate.
    s.prepare (0, 96000.0);
    EXPECT_EQ (s.getWindow().getNeedleMargin(), 24);
    EXPECT_FLOAT_EQ (s.getWindow().getWindow().getSample (1, 22049), 0.5f / 96.0f);
}

TEST_F (ScratcherTest, GateTimeSetsHowFastTheGainFollowsItsTarget)
{
    struct Case
    {
        double gateTime, firstStep;
    };

    // The gain's first step toward 1 is 0.1 - 0.099995 * gateTime^0.1. At 0.5 the power is about
    // 0.933, which leaves a step of about 0.0067.
    for (const auto& c : { Case { 0.0, 0.1 }, Case { 1.0, 0.000005 }, Case { 0.5, 0.1 - 0.099995 * std::pow (0.5, 0.1) } })
    {
        SCOPED_TRACE (c.gateTime);
        Scratcher s;
        s.gateTime.setValue (c.gateTime, nullptr, {}, true);
        s.prepare (0, 44100.0);
        load (s, writeSample ("halves", makeBuffer (1, 44100, [] (int, int)
                                                    { return 0.5; })));
        s.setNeedle (0.5);
        // Lets the needle arrive while the gain is still 0, so that the single frame below shows
        // the gain's first step alone: with a gate time of 0 it is 0.5 * 0.1 = 0.05.
        settle (s);

        s.setGainTarget (1.0);
        TwoLane frame (0.0);
        s.render (1, &frame);
        EXPECT_NEAR (frame.lane1(), 0.5 * c.firstStep, 1.0e-12);
        EXPECT_EQ (frame.lane0(), frame.lane1()); // a mono sample sounds in both halves
    }
}

TEST_F (ScratcherTest, WritesItsElementInOrderAndReadsItBack)
{
    const auto file = writeSample ("ramp", ramp (22050));

    Scratcher s;
    load (s, file);
    s.time.setValue (0.3, nullptr, {}, true);
    s.tune.setValue (7.0, nullptr, {}, true);
    s.invertGate.setValue (1.0, nullptr, {}, true);
    s.attackTime.setValue (0.25, nullptr, {}, true);
    s.gateTime.setValue (0.5, nullptr, {}, true);
    s.veloToAttack.setValue (0.75, nullptr, {}, true);
    s.needleMarker.setPosition (true, 0.375);
    s.controllers.crossfader.setNumber (9);
    s.playBackRegion.setStartAndLength (true, 0.25f, 0.5f);

    juce::XmlElement parent ("state");
    s.writeXmlElement (parent, 0);
    auto* element = parent.getChildByName ("scratcherscratcher");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "scratcher");
    // The order of the children is checked as well: time comes first, the region last.
    EXPECT_EQ (element->getFirstChildElement()->getStringAttribute ("name"), "time");
    EXPECT_EQ (element->getDoubleAttribute ("startpos"), 0.375);
    // The speed was not set above, so this is the default. It needs a tolerance because the stored
    // value is 0.0033999999999999586.
    EXPECT_NEAR (element->getDoubleAttribute ("speed"), 0.0034, 1.0e-15);
    EXPECT_EQ (element->getIntAttribute ("xFader"), 9);
    EXPECT_EQ (element->getChildByName ("audioloop")->getChildByName ("audiodataclient")->getStringAttribute ("path"), file.getFullPathName());
    EXPECT_EQ (element->getChildElement (element->getNumChildElements() - 1)->getTagName(), "playBackRegion");

    Scratcher restored;
    // Prepared before the read, so reading the element must by itself load the sample and fill the
    // window, to 44100 * 0.3 = 13230 samples.
    restored.prepare (0, 44100.0);
    restored.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (restored.getId(), s.getId());
    EXPECT_DOUBLE_EQ (restored.time.getValue(), 0.3);
    EXPECT_DOUBLE_EQ (restored.tune.getValue(), 7.0);
    EXPECT_TRUE (restored.invertGate.isOn());
    EXPECT_DOUBLE_EQ (restored.attackTime.getValue(), 0.25);
    EXPECT_DOUBLE_EQ (restored.gateTime.getValue(), 0.5);
    EXPECT_DOUBLE_EQ (restored.veloToAttack.getValue(), 0.75);
    EXPECT_DOUBLE_EQ (restored.needleMarker.getPosition(), 0.375);
    EXPECT_EQ (restored.controllers.crossfader.getNumber(), 9);
    EXPECT_FLOAT_EQ (restored.playBackRegion.getStart(), 0.25f);
    EXPECT_FLOAT_EQ (restored.playBackRegion.getLength(), 0.5f);
    ASSERT_TRUE (restored.getSampleData().isPlayable());
    EXPECT_EQ (restored.getWindow().getWindow().getNumSamples(), (int) (44100 * 0.3));
}

TEST_F (ScratcherTest, OutsideValuesAreKeptToWhatTheEngineCanPlay)
{
    struct Case
    {
        const char* what;
        juce::String attributes;
        double speed, time, regionStart, regionEnd;
    };

    // Speeds are compared exactly, hence all the digits of the default. Values out of range end at
    // the nearest limit: 50 becomes 1, -3 becomes 0 and a time of 1000 becomes 1.
    const Case cases[] = {
        { "no speed keeps the needle moving", "", 0.0033999999999999586, 0.185, 0.0, 1.0 },
        { "a huge speed stays a stable smoother", "speed=\"50\"", 1.0, 0.185, 0.0, 1.0 },
        { "a negative speed is none", "speed=\"-3\"", 0.0, 0.185, 0.0, 1.0 },
        { "time and region inside their ranges", "", 0.0033999999999999586, 1.0, 0.0, 1.0 },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);
        // Only the fourth case has child elements. Its region runs from -0.5 to 2.5 and must come
        // out as 0 to 1.
        const auto extra = i == 3 ? juce::String ("<timeparameter name=\"time\" value=\"1000\"/><playBackRegion start=\"-0.5\" length=\"3\"/>") : juce::String();
        const auto xml = juce::parseXML ("<state><scratcherscratcher type=\"scratcher\" " + c.attributes + ">" + extra + "</scratcherscratcher></state>");

        Scratcher s;
        s.prepare (0, 22050.0);
        s.readXmlElement (*xml, 0, nullptr);
        EXPECT_EQ (s.getWindow().getNeedleSpeed(), c.speed);
        EXPECT_DOUBLE_EQ (s.time.getValue(), c.time);
        EXPECT_FLOAT_EQ (s.playBackRegion.getStart(), (float) c.regionStart);
        EXPECT_FLOAT_EQ (s.playBackRegion.getStart() + s.playBackRegion.getLength(), (float) c.regionEnd);
    }

    // At the fastest speed and half the reference rate the needle still settles where it is sent.
    Scratcher fast;
    fast.prepare (0, 22050.0);
    load (fast, writeSample ("ramp", ramp (22050)));
    // A smoother that moves by more than the remaining distance overshoots, and at twice that
    // distance it swings without end. Landing within 1e-9 after 4000 frames shows that the step
    // stays below that.
    fast.getWindow().setNeedleSpeed (1.0);
    fast.setGainTarget (1.0);
    fast.setNeedle (0.5);
    const auto last = settle (fast, 4000);
    EXPECT_NEAR (fast.getWindow().getSmoothedNeedle(), fast.getWindow().getNeedleTarget(), 1.0e-9);
    EXPECT_TRUE (std::isfinite (last.lane1()));
}

TEST_F (ScratcherTest, SampleChannelsBeyondTwoLeaveTheFirstTwoAsLeftAndRight)
{
    Scratcher s;
    s.prepare (0, 44100.0);
    load (s, writeSample ("quad", makeBuffer (4, 4410, [] (int c, int)
                                              { return 0.1 * (c + 1); })));

    // The channels are read directly from the sample data, so the lock is held until the last
    // read.
    const juce::ScopedLock sl (s.getLock());
    const auto& data = s.getSampleData();
    ASSERT_TRUE (data.isPlayable());
    EXPECT_NEAR (data.left[100], 0.1, 1.0e-6);
    EXPECT_NEAR (data.right[100], 0.2, 1.0e-6);
    EXPECT_EQ (s.getWindow().getWindow().getNumChannels(), 2);
    // Window index 5000 is sample index 5000 - 4079 = 921, inside the 4410 samples and ahead of
    // the end fade.
    EXPECT_NEAR (s.getWindow().getWindow().getSample (1, 5000), 0.2, 1.0e-6);
}

TEST_F (ScratcherTest, MovingTheNeedleMarkerRefillsTheWindowFromMemoryWithUndo)
{
    const auto file = writeSample ("ramp", ramp (44100));
    Scratcher s;
    s.prepare (0, 44100.0);
    load (s, file);

    // Refills come from the samples in memory: the file is not needed any more.
    ASSERT_TRUE (file.deleteFile());

    // Index 4079 is the middle of the window, where the marker's sample lands. The lock keeps the
    // read apart from a refill.
    const auto centreValue = [&s]
    {
        const juce::ScopedLock sl (s.getLock());
        return s.getWindow().getWindow().getSample (0, 4079);
    };

    HistoryOwner owner;
    s.markerPlaced (&owner.child, 0.5);
    // Half of 44100 samples is index 22050, so the centre rises from 0 to 0.2205 once the refill
    // has come through.
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return centreValue() > 0.2f; }));
    EXPECT_NEAR (centreValue(), 22050 * 1.0e-5, 1.0e-6);
    EXPECT_EQ (owner.history.getUndoDescription(), "change marker");

    // The marker is back as soon as undo returns, while the window follows later, to sample 0 of
    // the ramp.
    ASSERT_TRUE (owner.history.undo());
    EXPECT_EQ (s.needleMarker.getPosition(), 0.0);
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return centreValue() == 0.0f; }));

    // Without a history the move applies at once.
    s.markerPlaced (nullptr, 0.25);
    EXPECT_EQ (s.needleMarker.getPosition(), 0.25);

    // The two numbers are the region's ends, not its start and length: 0.2 to 0.6 is stored as a
    // length of 0.4.
    s.regionSelected (&owner.child, 0.2, 0.6);
    EXPECT_EQ (owner.history.getUndoDescription(), "change region");
    EXPECT_FLOAT_EQ (s.playBackRegion.getStart(), 0.2f);
    EXPECT_FLOAT_EQ (s.playBackRegion.getLength(), 0.4f);
    ASSERT_TRUE (owner.history.undo());
    EXPECT_FLOAT_EQ (s.playBackRegion.getLength(), 1.0f);
}

TEST_F (ScratcherTest, ClearingTheSampleSilencesTheWindow)
{
    Scratcher s;
    s.prepare (0, 44100.0);
    load (s, writeSample ("ramp", ramp (44100)));
    const int before = s.getSampleGeneration();

    ASSERT_TRUE (s.sample.setFile ({}, true, true));
    EXPECT_FALSE (s.getSampleData().isPlayable());
    EXPECT_GT (s.getSampleGeneration(), before);
    EXPECT_EQ (s.getWindow().getWindow().getNumSamples(), 0);

    TwoLane frame (0.0);
    // Opens the gain, so that the silence comes from the empty window and not from a closed gate.
    s.setGainTarget (1.0);
    s.render (1, &frame);
    EXPECT_EQ (frame.lane0(), 0.0);
}
