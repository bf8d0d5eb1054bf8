/*
 * Checks markers and regions, whose positions are fractions of the part they belong to: how they
 * clamp, snap, send messages, persist, undo, and join or leave a loop. Class messages arrive
 * during the call that causes them and go into a log, while change messages wait until the
 * fixture's message loop is pumped. A part with nothing but a length serves where no audio is
 * needed; the snapping test loads real files through a cache client.
 */
#include "AudioTestSupport.h"
#include "framework/audiodata/CopyableUndoableAction.h"
#include "framework/audiodata/Loop.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
/** A stretch of material of a set length and nothing else. */
struct FixedPart final : public Part
{
    explicit FixedPart (double samples)
        : length (samples)
    {
    }
    double getLength() const override { return length; }
    double length;
};

// Keeps the messages in the order they arrive. It registers itself when it is constructed, so
// where a test declares it decides which earlier edits stay out of the log.
struct MessageLog final : public ClassMessageListener
{
    explicit MessageLog (ClassMessageBroadcaster& b) { b.addClassMessageListener (this); }
    void handleClassMessage (ClassMessageBroadcaster*, int message) override { messages.push_back (message); }
    std::vector<int> messages;
};

class MarkerRegionTest : public MessageLoopTest
{
};
} // namespace

TEST_F (MarkerRegionTest, RegionEndsClampAtTheirPartner)
{
    Region region;
    region.setStartAndLength (true, 0.2f, 0.3f);
    auto& start = region.getStartMarker();
    auto& end = region.getEndMarker();

    struct Case
    {
        const char* what;
        Marker& marker;
        bool clamp;
        double to, expected;
    };
    // Traced from 0.2 to 0.5: the start stops at 0.5, the end stays there, then stops at the
    // start's 0.1; the start goes down to 0 and the end up to 1. The unclamped start then passes
    // the end at 1.2, and a position that is not a number leaves the end at 1.
    const Case cases[] = {
        { "start past the end", start, true, 0.9, 0.5 },
        { "end before the start", end, true, 0.1, 0.5 },
        { "end below zero, start at 0.1", end, true, -1.0, 0.1 },
        { "start below zero", start, true, -0.5, 0.0 },
        { "end past the part", end, true, 1.5, 1.0 },
        { "unclamped start may pass", start, false, 1.2, 1.2 },
        { "not a number", end, true, std::nan (""), 1.0 },
    };

    // Each case starts from the previous one's state; the table reads in order.
    start.setPosition (true, 0.2);
    for (auto& c : cases)
    {
        // Both ends are at 0.5 by now, so the start moves down first to give the end a new lower
        // limit to stop at.
        if (std::string (c.what) == "end below zero, start at 0.1")
            start.setPosition (true, 0.1);

        c.marker.setPosition (c.clamp, c.to);
        EXPECT_NEAR (c.marker.getPosition(), c.expected, 1.0e-6) << c.what;
    }

    Marker plain;
    plain.setPosition (false, 0.9);
    // The table left the start at 1.2. It has to come down first, because the end is clamped at
    // the start and could not take 0.3 otherwise.
    start.setPosition (false, 0.0);
    end.setPosition (true, 0.3);
    start.copyFrom (plain);
    EXPECT_DOUBLE_EQ (start.getPosition(), 0.3) << "a copied position is clamped to the marker's limits";
}

TEST_F (MarkerRegionTest, SetStartAndLengthSendsOneClassMessageForOneEdit)
{
    struct Case
    {
        const char* what;
        float start, length;
        size_t messages;
    };
    // Each row edits what the row before it left, starting from 0.1 to 0.3: the spans become 0.3
    // to 0.5, 0.3 to 0.7, 0.2 to 0.7 twice, then 0.8 to 0.9. In the last row the new start lies
    // past the old end at 0.7, so the start must not be clamped against an end that is about to
    // move.
    const Case cases[] = {
        { "both ends move", 0.3f, 0.2f, 1 },
        { "only the end moves", 0.3f, 0.4f, 1 },
        { "only the start moves", 0.2f, 0.5f, 1 },
        { "nothing moves", 0.2f, 0.5f, 0 },
        { "past the current end", 0.8f, 0.1f, 1 },
    };

    Region region;
    region.setStartAndLength (true, 0.1f, 0.2f);
    // Created after the first edit, whose message is therefore not in the log.
    MessageLog log (region);

    for (auto& c : cases)
    {
        log.messages.clear();
        region.setStartAndLength (true, c.start, c.length);
        EXPECT_EQ (log.messages.size(), c.messages) << c.what;
        EXPECT_FLOAT_EQ (region.getStart(), c.start) << c.what;
        EXPECT_NEAR (region.getLength(), c.length, 1.0e-6) << c.what;
    }

    // An edit that moved nothing leaves nothing pending: the next message gets through.
    log.messages.clear();
    region.getEndMarker().setPosition (true, 0.95);
    EXPECT_EQ (log.messages, std::vector<int> { 0 });

    // A finished gesture on a marker becomes one on the region.
    log.messages.clear();
    region.getStartMarker().sendClassMessage (ClassMessageBroadcaster::gestureFinishedMessage);
    EXPECT_EQ (log.messages, std::vector<int> { 1 });

    ChangeCounter changes (region);
    region.setStartAndLength (true, 0.4f, 0.1f);
    EXPECT_EQ (changes.count, 0) << "the change message is asynchronous";
    // Both ends have moved, but the messages still waiting arrive as a single change.
    pumpPendingMessages();
    EXPECT_EQ (changes.count, 1);
}

TEST_F (MarkerRegionTest, MoveStartToKeepsTheLengthInsideThePart)
{
    // Each row gives the requested start, then the expected start and end of a region that begins
    // as 0.1 to 0.2. A start of 0.95 is pulled back to 0.9, since a length of 0.1 must end by 1;
    // the length is never cut to make it fit.
    const std::pair<float, std::pair<float, float>> cases[] = {
        { 0.5f, { 0.5f, 0.6f } }, // further than its own length to the right
        { 0.95f, { 0.9f, 1.0f } },
        { -1.0f, { 0.0f, 0.1f } },
        { 0.3f, { 0.3f, 0.4f } },
    };

    for (auto& [to, span] : cases)
    {
        Region region;
        region.setStartAndLength (true, 0.1f, 0.1f);
        region.moveStartTo (to);
        EXPECT_NEAR (region.getStart(), span.first, 1.0e-6) << to;
        EXPECT_NEAR (region.getStart() + region.getLength(), span.second, 1.0e-6) << to;
    }
}

TEST_F (MarkerRegionTest, RegionXmlIsSinglePrecisionAndReadsSafely)
{
    Region region;
    region.setStartAndLength (true, 0.1f, 0.25f);
    const auto xml = region.createXml();
    EXPECT_EQ (xml->getTagName(), "region");
    EXPECT_NEAR (xml->getDoubleAttribute ("start"), (double) 0.1f, 1.0e-15);
    // As a double, 0.1f is about 0.1000000015, which is 1.5e-9 away from 0.1 and so just beyond
    // the threshold.
    EXPECT_GT (std::abs (xml->getDoubleAttribute ("start") - 0.1), 1.0e-9) << "the float's value, not 0.1";
    EXPECT_EQ (region.createXml ("playBackRegion")->getTagName(), "playBackRegion");

    struct Case
    {
        const char* xml;
        float start, length;
    };
    // Missing attributes give the whole part. A length is cut to the room after the start, so 9
    // from 0.75 leaves 0.25, and a negative one becomes 0; a start that is not a number reads as
    // 0.
    const Case cases[] = {
        { "<region/>", 0.0f, 1.0f },
        { "<region start=\"0.25\" length=\"0.5\"/>", 0.25f, 0.5f },
        { "<region start=\"-3\" length=\"0.5\"/>", 0.0f, 0.5f },
        { "<region start=\"0.75\" length=\"9\"/>", 0.75f, 0.25f },
        { "<region start=\"0.5\" length=\"-1\"/>", 0.5f, 0.0f },
        { "<region start=\"nan\" length=\"inf\"/>", 0.0f, 1.0f },
    };

    for (auto& c : cases)
    {
        Region read;
        // Neither 0.4 nor 0.2 is expected in its field by any row, so a field that the read leaves
        // untouched shows up.
        read.setStartAndLength (true, 0.4f, 0.2f);
        MessageLog log (read);
        read.restoreFromXml (*juce::parseXML (c.xml));
        EXPECT_FLOAT_EQ (read.getStart(), c.start) << c.xml;
        EXPECT_NEAR (read.getLength(), c.length, 1.0e-6) << c.xml;
        EXPECT_LE (log.messages.size(), 1u) << c.xml;
    }

    Loop loop;
    // The children are mixed on purpose: regions and markers are collected by tag, each kind in
    // document order, and the unknown element is passed over.
    loop.readFromXml (*juce::parseXML ("<loop><region/><marker position=\"0.5\"/><region start=\"0.2\" length=\"0.3\"/><other/></loop>"));
    ASSERT_EQ (loop.getNumRegions(), 2);
    EXPECT_EQ (loop.getRegion (0)->getStart(), 0.0f);
    // This differs from restoreFromXml, where the same bare element gives 0 to 1 in the first row
    // above.
    EXPECT_EQ (loop.getRegion (0)->getLength(), 0.0f) << "a region element without attributes is empty at 0";
    EXPECT_FLOAT_EQ (loop.getRegion (1)->getLength(), 0.3f);
    ASSERT_EQ (loop.getNumMarkers(), 1);
    EXPECT_EQ (loop.getMarker (0)->getPosition(), 0.5);
    EXPECT_EQ (loop.getMarker (0)->getPart(), &loop);
}

TEST_F (MarkerRegionTest, MarkersAndRegionsMeasureTheirPart)
{
    // Held by pointer so that it can be destroyed below while the region still refers to it.
    auto part = std::make_unique<FixedPart> (48000.0);
    Region region (part.get());
    region.setStartAndLength (true, 0.25f, 0.5f);
    EXPECT_EQ (region.getLengthInSamples(), 24000);
    EXPECT_EQ (region.getStartMarker().getSamplePosition(), 12000.0);

    // 4800 of 48000 samples are a tenth of the part, so the requested 0.01 is raised to 0.1.
    region.setMinimumLength (4800.0);
    region.setLength (true, 0.01f);
    EXPECT_FLOAT_EQ (region.getLength(), 0.1f);

    MessageLog log (region);
    part.reset();
    EXPECT_EQ (region.getLengthInSamples(), 0);
    EXPECT_EQ (region.getStartMarker().getSamplePosition(), 0.25) << "without a part the bare position";
    region.setLength (true, 0.01f);
    EXPECT_FLOAT_EQ (region.getLength(), 0.01f) << "no minimum without a part";

    log.messages.clear();
    // The part is already gone, yet setting none still sends one message.
    region.setPart (nullptr);
    EXPECT_EQ (log.messages, std::vector<int> { 0 });
}

TEST_F (MarkerRegionTest, SnappingLandsOnAZeroCrossingOfTheSample)
{
    formats();
    TempFolder folder;
    juce::ReferenceCountedObjectPtr<ResourceManager> cache (new ResourceManager());
    // Ten samples make each index a tenth of the part, so position 0.7 is sample 7. The sign
    // changes on arriving at samples 2, 3, 8 and 9, and 8 is the nearest to 7.
    const float signal[] = { 0.5f, 0.4f, -0.3f, 0.2f, 0.3f, 0.6f, 0.7f, 0.8f, -0.1f, 0.3f };
    PartClient client (cache.get());
    client.load (writeWav (folder.getFile ("snap.wav"), makeBuffer (1, 10, [&] (int, int i)
                                                                    { return signal[i]; })));
    ASSERT_NE (client.getPart(), nullptr);

    Marker marker (client.getPart(), "NeedleMarker");
    marker.setSnapToPart (true);
    marker.setPosition (true, 0.7);
    EXPECT_DOUBLE_EQ (marker.getPosition(), 0.8) << "sample 7 snaps forward to the crossing at 8";

    // With false the client also accepts a part whose samples are not in memory. The constant
    // signal has no crossing either, so the position must stay in both situations.
    PartClient overviewOnly (cache.get(), false);
    overviewOnly.load (writeWav (folder.getFile ("dc.wav"), makeBuffer (1, 10, [] (int, int)
                                                                        { return 0.5f; })));
    ASSERT_NE (overviewOnly.getPart(), nullptr);
    marker.setPart (overviewOnly.getPart());
    marker.setPosition (true, 0.45);
    EXPECT_DOUBLE_EQ (marker.getPosition(), 0.45) << "without samples nothing crosses: the position stays";

    // Snapping is still switched on, but this part has no audio to search, so 0.33 is kept.
    FixedPart plain (10.0);
    marker.setPart (&plain);
    marker.setPosition (true, 0.33);
    EXPECT_DOUBLE_EQ (marker.getPosition(), 0.33);
}

TEST_F (MarkerRegionTest, LoopsHoldMarkersAndRegionsOnceAndForgetTheGone)
{
    FixedPart owner (1000.0);
    auto loop = std::make_unique<Loop> (&owner);
    // The loop has no length of its own here and answers that of its owner.
    EXPECT_EQ (loop->getLength(), 1000.0);

    auto marker = std::make_unique<Marker> ("NeedleMarker");
    // The region measures itself against the loop, and joins it as a member further down; the two
    // links are separate.
    auto region = std::make_unique<Region> (loop.get());

    loop->addMarker (marker.get());
    loop->addMarker (marker.get());
    loop->addRegion (region.get());
    loop->addRegion (region.get());
    EXPECT_EQ (loop->getNumMarkers(), 1);
    EXPECT_EQ (loop->getNumRegions(), 1);
    EXPECT_EQ (marker->getLoop(), loop.get());
    EXPECT_EQ (region->getLoop(), loop.get());

    Marker stranger;
    loop->removeMarker (&stranger, true);
    EXPECT_EQ (loop->getNumMarkers(), 1) << "removing what is not there does nothing";

    marker.reset();
    EXPECT_EQ (loop->getNumMarkers(), 0) << "a destroyed marker leaves its loop";

    MessageLog log (*region);
    // The region loses the loop both as its part and as its container. Both links must clear, with
    // one message in all, and the region itself lives on.
    loop.reset();
    EXPECT_EQ (region->getPart(), nullptr);
    EXPECT_EQ (region->getLoop(), nullptr);
    EXPECT_EQ (log.messages, std::vector<int> { 0 });
    EXPECT_EQ (region->getLengthInSamples(), 0);

    Loop second;
    second.addRegion (region.get());
    region.reset();
    EXPECT_EQ (second.getNumRegions(), 0) << "a destroyed region leaves its loop";
}

TEST_F (MarkerRegionTest, LoopListenersHearGesturesLastFirst)
{
    struct Listener final : public LoopListener
    {
        Listener (std::vector<juce::String>& l, juce::String n)
            : log (l)
            , name (std::move (n))
        {
        }
        // The listener's name leads each entry, so one shared log shows the order of listeners as
        // well as that of events.
        void regionSelected (juce::Component*, double start, double end) override { log.push_back (name + " region " + juce::String (start) + ".." + juce::String (end)); }
        void markerPlaced (juce::Component*, double position) override { log.push_back (name + " marker " + juce::String (position)); }
        std::vector<juce::String>& log;
        juce::String name;
    };

    std::vector<juce::String> log;
    Listener first (log, "first"), second (log, "second");
    Loop loop;
    loop.addListener (&first);
    loop.addListener (&second);
    loop.notifyRegionSelected (nullptr, 0.25, 0.5);
    loop.notifyMarkerPlaced (nullptr, 0.75);

    EXPECT_EQ (log, (std::vector<juce::String> { "second region 0.25..0.5", "first region 0.25..0.5", "second marker 0.75", "first marker 0.75" }));
}

TEST_F (MarkerRegionTest, UndoStepsRestoreCopiesWhileTheTargetLives)
{
    juce::UndoManager history;
    auto region = std::make_unique<Region>();
    region->setName ("PlayBackRegion");
    region->setStartAndLength (true, 0.1f, 0.2f);

    // Snapshots are taken on both sides of the edit, because the undo step works from whole copies
    // and not from differences.
    Region before;
    before.copyFrom (*region);
    region->setStartAndLength (true, 0.5f, 0.3f);
    region->setName ("Moved");
    Region after;
    after.copyFrom (*region);

    history.beginNewTransaction ("region change");
    // The undo manager owns the action from here on and performs it at once, on a region that
    // already has the values of after; that first run must therefore be harmless to repeat.
    history.perform (new CopyableUndoableAction<Region> (*region, before, after));
    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (region->getStart(), 0.1f);
    EXPECT_FLOAT_EQ (region->getLength(), 0.2f);
    EXPECT_EQ (region->getName(), "PlayBackRegion");
    ASSERT_TRUE (history.redo());
    EXPECT_FLOAT_EQ (region->getStart(), 0.5f);
    EXPECT_EQ (region->getName(), "Moved");

    Marker marker;
    marker.setPosition (true, 0.2);
    Marker markerBefore, markerAfter;
    markerBefore.copyFrom (marker);
    markerAfter.setPosition (true, 0.6);
    // Here the marker is still at 0.2, so perform visibly moves it, unlike the region above.
    CopyableUndoableAction<Marker> markerChange (marker, markerBefore, markerAfter);
    EXPECT_EQ (markerChange.getSizeInUnits(), 10);
    ASSERT_TRUE (markerChange.perform());
    EXPECT_DOUBLE_EQ (marker.getPosition(), 0.6);
    ASSERT_TRUE (markerChange.undo());
    EXPECT_DOUBLE_EQ (marker.getPosition(), 0.2);

    // The action is built while the region lives and outlasts it; both directions must then report
    // failure rather than reach for the target.
    CopyableUndoableAction<Region> orphan (*region, before, after);
    region.reset();
    EXPECT_FALSE (orphan.perform());
    EXPECT_FALSE (orphan.undo());
}

TEST_F (MarkerRegionTest, MarkerPersistsAsAMarkerElement)
{
    Marker marker ("NeedleMarker");
    // 0.375 is exact in binary (1/4 + 1/8), so the comparisons below can ask for equality after
    // the trip through text.
    marker.setPosition (true, 0.375);
    juce::XmlElement parent ("parent");
    marker.writeXmlElement (parent, 0);

    auto* element = parent.getChildByName ("marker");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "marker");
    EXPECT_EQ (element->getStringAttribute ("id"), marker.getId().toString());
    EXPECT_EQ (element->getStringAttribute ("name"), "NeedleMarker");
    EXPECT_EQ (element->getDoubleAttribute ("value"), 0.375);

    Marker read;
    read.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (read.getPosition(), 0.375);
    // The reading marker was created on its own and must take over the stored id.
    EXPECT_EQ (read.getId(), marker.getId());
    EXPECT_EQ (read.getTagName(), "marker") << "a read name does not change the element's tag";
    EXPECT_EQ (read.getLoadState(), XmlAble::idleLoadState);
}
