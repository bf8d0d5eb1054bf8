/*
 * Exercises the two ways a colour object reports a new colour: direct colourChanged calls to its
 * listeners and the change messages that ChangeCounter counts. Direct calls are checked straight
 * after setColour, while counts are read after pumpPendingMessages has let queued messages arrive.
 * An object can itself listen to another, so a colour passed along a chain and weak references
 * that outlive their object are covered too.
 */
#include "framework/fx/ColorableObject.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
struct RecordingListener final : ColorListener
{
    void colourChanged (juce::Colour c) override { heard.add (c); }
    juce::Array<juce::Colour> heard;
};

const juce::Colour red (200, 10, 10), blue (10, 10, 200);
} // namespace

using ColorableObjectTest = MessageLoopTest;

TEST_F (ColorableObjectTest, AnEqualColourChangesNothing)
{
    SimpleColorableObject object;
    EXPECT_EQ (object.getColour().getARGB(), 0u);

    RecordingListener listener;
    object.addColourListener (&listener);
    object.addColourListener (&listener);
    ChangeCounter changes (object);

    object.setColour (red);
    pumpPendingMessages();
    // The pump between the two calls matters: messages still queued could merge into one, and a
    // count of 1 would then prove nothing.
    object.setColour (red);
    pumpPendingMessages();

    EXPECT_EQ (changes.count, 1);
    ASSERT_EQ (listener.heard.size(), 1) << "entered twice, told once";
    EXPECT_EQ (listener.heard[0], red);
    EXPECT_EQ (object.getColour(), red);

    object.removeColourListener (&listener);
    // One removal undoes both additions, so blue must not reach the listener.
    object.setColour (blue);
    EXPECT_EQ (listener.heard.size(), 1);
}

TEST_F (ColorableObjectTest, AChainFollowsTheFirstColour)
{
    SimpleColorableObject first, second, third;
    first.addColourListener (&second);
    second.addColourListener (&third);
    // A loop back to the start ends where the colours agree.
    third.addColourListener (&first);
    ChangeCounter secondChanges (second), thirdChanges (third);

    // Each follower changes once for red and once for blue. A loop that did not settle would raise
    // the counts or never return.
    first.setColour (red);
    pumpPendingMessages();
    first.setColour (blue);
    pumpPendingMessages();

    EXPECT_EQ (second.getColour(), blue);
    EXPECT_EQ (third.getColour(), blue);
    EXPECT_EQ (secondChanges.count, 2);
    EXPECT_EQ (thirdChanges.count, 2);
}

TEST_F (ColorableObjectTest, ListenersAreToldLastAddedFirst)
{
    SimpleColorableObject object;
    juce::StringArray order;

    struct Named final : ColorListener
    {
        Named (juce::StringArray& o, const char* n)
            : order (o)
            , name (n)
        {
        }
        void colourChanged (juce::Colour) override { order.add (name); }
        // A reference, so both listeners write to the same array and their order shows.
        juce::StringArray& order;
        const char* name;
    } a (order, "a"), b (order, "b");

    object.addColourListener (&a);
    object.addColourListener (&b);
    object.setColour (red);
    EXPECT_EQ (order, juce::StringArray ({ "b", "a" }));
}

TEST_F (ColorableObjectTest, WeakReferencesSeeTheObjectGo)
{
    juce::WeakReference<ColoredObject> colored;
    juce::WeakReference<ColorListener> listener;

    {
        SimpleColorableObject object;
        colored = &object;
        listener = &object;
        // Checked while the object lives, so the nulls below can come only from its destruction.
        EXPECT_NE (colored.get(), nullptr);
    }

    EXPECT_EQ (colored.get(), nullptr);
    EXPECT_EQ (listener.get(), nullptr);
}
