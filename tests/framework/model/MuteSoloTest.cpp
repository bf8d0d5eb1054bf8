/*
 * Checks which members of a set are audible: if at least one is soloed, the soloed ones, otherwise
 * those that are not muted. The fixture joins three members to one set and records what the set
 * reports to its listener. A changed flag makes the set work out audibility again and then tell
 * its members and listeners, either at once or later through the message loop. Tests compare the
 * flags with both the members' own state and the recorded list, so the two cannot drift apart
 * unnoticed.
 */
#include "framework/model/MuteSoloItem.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

namespace
{
// Counts its notifications, so a test can tell that a member was told even when its own audibility
// stayed the same.
struct Member final : public MuteSoloItem
{
    using MuteSoloItem::MuteSoloItem;
    void audibilityChanged() override { ++audibilityCalls; }
    int audibilityCalls = 0;
};

struct RecordingListener final : public MuteSoloSet::Listener
{
    void audibleItemsChanged (const juce::Array<MuteSoloItem*>& audible) override
    {
        // Keeps a copy, so the list can still be compared after the callback has returned.
        last = audible;
        ++calls;
    }
    juce::Array<MuteSoloItem*> last;
    int calls = 0;
};

// Builds on the message loop fixture because delayed notifications and change messages arrive once
// messages are pumped.
class MuteSoloTest : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override
    {
        // The listener is added before the members join. Their joining is then already reported,
        // and the recorded list is right before a test changes a flag.
        set.addListener (&listener);
        for (auto& m : members)
            m = std::make_unique<Member> (&set);
    }

    /** "ABC" style text of the audible members, in member order. */
    juce::String audibleText() const
    {
        juce::String text;
        // Slots may be empty, since some tests destroy a member. The letter follows the slot, so
        // with the middle one gone the others still read "AC".
        for (int i = 0; i < (int) members.size(); ++i)
            if (members[(size_t) i] != nullptr && members[(size_t) i]->isAudible())
                text << juce::String::charToString ((juce::juce_wchar) ('A' + i));
        return text;
    }

    /** Checks the rule on the current flags and that the listener was handed the same audible items. */
    void expectRuleHolds() const
    {
        // Solo has to be looked up over the whole set first, because one soloed item changes what
        // is expected of the others.
        bool anySoloed = false;
        for (auto* item : set.getItems())
            anySoloed = anySoloed || item->isSoloed();

        for (auto* item : set.getItems())
        {
            const bool expected = anySoloed ? item->isSoloed() : ! item->isMuted();
            EXPECT_EQ (item->isAudible(), expected);
            EXPECT_EQ (listener.last.contains (item), expected);
        }
    }

    // Declared first and so destroyed last: the members leave while the set and its listener still
    // exist.
    MuteSoloSet set;
    RecordingListener listener;
    std::array<std::unique_ptr<Member>, 3> members;
};
} // namespace

TEST_F (MuteSoloTest, AudibilityFollowsMuteAndSolo)
{
    // Steps build on each other. The expected text holds after the step and all those before it,
    // so moving or removing one changes what the later ones should give.
    struct Step
    {
        int member;
        char what; // 'm' mute, 'u' unmute, 's' solo, 'x' unsolo
        const char* audible;
    };

    const Step steps[] = {
        { 1, 'm', "AC" }, // muting the second leaves the first and third
        { 1, 's', "B" }, // a soloed muted item is audible, alone
        { 1, 'x', "AC" }, // unsoloed again: the muted one stays silent
        { 0, 's', "A" },
        { 2, 's', "AC" }, // two soloed: both, and only them
        { 0, 'm', "AC" }, // mute does not matter while solo decides
        { 0, 'x', "C" },
        { 2, 'x', "C" }, // no solo left: the unmuted only
        { 0, 'u', "AC" },
        { 1, 'u', "ABC" },
    };

    EXPECT_EQ (audibleText(), "ABC");

    for (const auto& step : steps)
    {
        // The second member stays muted from the first step to the last. That is why ending the
        // last solo leaves "C": the first was muted two steps earlier, and the second still is.
        auto& m = *members[(size_t) step.member];
        switch (step.what)
        {
            case 'm':
                m.setMuted (true);
                break;
            case 'u':
                m.setMuted (false);
                break;
            case 's':
                m.setSoloed (true);
                break;
            default:
                m.setSoloed (false);
                break;
        }
        // Names the failing step by member and letter, for example "1m" for muting the second
        // member.
        SCOPED_TRACE (juce::String (step.member) + step.what);
        EXPECT_EQ (audibleText(), step.audible);
        expectRuleHolds();
    }
}

TEST_F (MuteSoloTest, RuleHoldsThroughRandomChangesAndMembership)
{
    MuteSoloSet other;
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    juce::Random random (42);

    for (int i = 0; i < 400; ++i)
    {
        auto& m = *members[(size_t) random.nextInt (3)];
        switch (random.nextInt (4))
        {
            case 0:
                m.setMuted (! m.isMuted());
                break;
            case 1:
                m.setSoloed (! m.isSoloed());
                break;
            case 2:
                // Moves the member between the two sets. A soloed member that leaves must stop
                // silencing those left behind, and one that joins must start to.
                m.setMuteSoloSet (m.getMuteSoloSet() == &set ? &other : &set);
                break;
            default:
                m.setMuteSoloSet (&set);
                break; // rejoining moves it to the end, once
        }

        // A member appears once in the set it belongs to and not at all after moving away, however
        // often it has rejoined.
        int occurrences = 0;
        for (auto* item : set.getItems())
            occurrences += item == &m ? 1 : 0;
        EXPECT_EQ (occurrences, m.getMuteSoloSet() == &set ? 1 : 0);
        expectRuleHolds();
    }
}

TEST_F (MuteSoloTest, MembersAreToldAfterEveryRecompute)
{
    // Joining has already caused calls, so the test counts from here rather than from zero.
    const int before = members[0]->audibilityCalls;
    members[2]->setMuted (true);
    // The first member was audible before and still is; it is told all the same, because the call
    // follows the recompute and not a change of its own state.
    EXPECT_EQ (members[0]->audibilityCalls, before + 1);
    EXPECT_EQ (listener.last.size(), 2);
    EXPECT_EQ (listener.last.getFirst(), members[1].get()); // last member first
}

TEST_F (MuteSoloTest, DestroyingASoloedMemberGivesTheOthersBack)
{
    members[1]->setSoloed (true);
    EXPECT_EQ (audibleText(), "B");
    // Destruction takes the member out of the set and triggers a recompute. Without that its solo
    // would go on silencing the other two.
    members[1].reset();
    EXPECT_EQ (audibleText(), "AC");
    EXPECT_EQ (set.getItems().size(), 2);
}

TEST_F (MuteSoloTest, ExclusiveSoloTakesTheSoloFromTheOthers)
{
    set.setExclusiveSolo (true);
    members[0]->setSoloed (true);
    members[2]->setSoloed (true);
    // The earlier solo flag is really cleared, not just overruled.
    EXPECT_FALSE (members[0]->isSoloed());
    EXPECT_EQ (audibleText(), "C");
    expectRuleHolds();

    set.setExclusiveSolo (false);
    // With exclusive solo off, a new solo joins the existing one: C kept its flag, so both are
    // heard.
    members[0]->setSoloed (true);
    EXPECT_EQ (audibleText(), "AC");
}

TEST_F (MuteSoloTest, WithoutNotifyTheFlagsChangeAtOnceAndTheListenersLater)
{
    const int calls = listener.calls;
    // The second argument puts off the listener call, not the change: audibility is already right
    // when setMuted returns.
    members[0]->setMuted (true, false);
    EXPECT_FALSE (members[0]->isAudible());
    EXPECT_EQ (listener.calls, calls);

    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (listener.calls, calls + 1);
    expectRuleHolds();
}

TEST_F (MuteSoloTest, AnUnchangedValueSendsNoSecondChangeMessage)
{
    // Change messages are sent through the message loop, so the count is read after pumping.
    vrakt::test::ChangeCounter counter (*members[0]);

    members[0]->setMuted (true);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (counter.count, 1);

    // The value is already set, so no message is queued and the count stays at 1.
    members[0]->setMuted (true);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (counter.count, 1);
}

TEST_F (MuteSoloTest, MuteIsUndoableAndTheActionFailsOnceTheItemIsGone)
{
    juce::UndoManager undo;

    undo.beginNewTransaction ("toggle mute");
    // The undo manager takes ownership of the action, hence the plain new.
    undo.perform (new UndoAbleMutoSoloChange (members[1].get()));
    EXPECT_TRUE (members[1]->isMuted());
    EXPECT_EQ (audibleText(), "AC");

    EXPECT_TRUE (undo.undo());
    EXPECT_FALSE (members[1]->isMuted());
    EXPECT_EQ (audibleText(), "ABC");

    EXPECT_TRUE (undo.redo());
    EXPECT_TRUE (members[1]->isMuted());

    // Held by the test rather than the undo manager, so it can be run directly after its item is
    // gone. Both directions then report failure instead of reaching for the item.
    UndoAbleMutoSoloChange orphan (members[2].get(), true);
    members[2].reset();
    EXPECT_FALSE (orphan.perform());
    EXPECT_FALSE (orphan.undo());
}

TEST_F (MuteSoloTest, AttributesReadAndWrite)
{
    juce::XmlElement written ("e");
    members[0]->setSoloed (true);
    members[0]->writeAttributes (written, 0);
    EXPECT_EQ (written.getAttributeName (0), "muted");
    EXPECT_EQ (written.getStringAttribute ("muted"), "0");
    EXPECT_EQ (written.getAttributeName (1), "soloed");
    EXPECT_EQ (written.getStringAttribute ("soloed"), "1");

    // Muted beforehand to show that a missing attribute does not mean "leave as is": reading an
    // element without "muted" clears the flag.
    members[1]->setMuted (true);
    juce::XmlElement onlySolo ("e");
    onlySolo.setAttribute ("soloed", "1");
    members[1]->readAttributes (onlySolo, 0, nullptr);
    EXPECT_TRUE (members[1]->isSoloed());
    EXPECT_FALSE (members[1]->isMuted());

    juce::XmlElement words ("e");
    // The word "true" is read like the "1" that writing produces.
    words.setAttribute ("muted", "true");
    members[2]->readAttributes (words, 0, nullptr);
    EXPECT_TRUE (members[2]->isMuted());
    EXPECT_FALSE (members[2]->isSoloed());
}

// Audibility is worked out by a set. Without one, the mute flag changes but the item keeps the
// audible state it started with.
TEST (MuteSoloItemAlone, KeepsItsFlagsAndLastAudibility)
{
    Member item;
    item.setMuted (true);
    EXPECT_TRUE (item.isMuted());
    EXPECT_TRUE (item.isAudible());
}
