/*
 * Checks how an object with a name reports changes and how NamableObjectLabel follows them. Change
 * messages are delivered later by the message loop, so the tests pump pending messages before they
 * read a count or a label's text. An edit in a label travels the other way at once, and other
 * labels of the same object catch up with the next pump.
 */
#include "framework/gui/widgets/NamableObjectLabel.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

namespace
{
/** A plain name holder with a broadcaster of its own. */
class Named final : public SimpleNamableObject
{
};

using vrakt::test::ChangeCounter;
using vrakt::test::pumpPendingMessages;

class Names : public vrakt::test::MessageLoopTest
{
};
} // namespace

TEST_F (Names, SetNameNotifiesOnlyForANewNameUnlessForced)
{
    Named n;
    n.setName ("kick");
    // Delivers the first rename before the counter is attached; a message still pending would be
    // counted below.
    pumpPendingMessages();

    ChangeCounter counter (n);
    n.setName ("kick");
    n.setNameIfChanged ("kick");
    pumpPendingMessages();
    EXPECT_EQ (counter.count, 0);

    n.setName ("kick", true);
    pumpPendingMessages();
    EXPECT_EQ (counter.count, 1);

    n.setName ("snare");
    pumpPendingMessages();
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (n.getName(), "snare");
}

TEST_F (Names, SetNameReadOnlyAlwaysNotifies)
{
    Named n;
    ChangeCounter counter (n);
    // The name of a new object is already editable, so this call changes nothing and still has to
    // notify.
    n.setNameReadOnly (false);
    pumpPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_FALSE (n.isNameReadOnly());
}

TEST_F (Names, LabelShowsTheNameAndFollowsRenamesAndTheReadOnlyFlag)
{
    Named n;
    n.setName ("hat");
    NamableObjectLabel label (&n, nullptr);
    EXPECT_EQ (label.getName(), "name");
    EXPECT_EQ (label.getText(), "hat");
    EXPECT_TRUE (label.isEditableOnDoubleClick());
    EXPECT_FALSE (label.isEditableOnSingleClick());

    n.setName ("ride");
    n.setNameReadOnly (true);
    pumpPendingMessages();
    EXPECT_EQ (label.getText(), "ride");
    EXPECT_FALSE (label.isEditableOnDoubleClick());

    n.setNameReadOnly (false);
    pumpPendingMessages();
    EXPECT_TRUE (label.isEditableOnDoubleClick());
}

TEST_F (Names, EditingTheLabelRenamesTheObjectAndItsOtherLabels)
{
    Named n;
    NamableObjectLabel edited (&n, nullptr), other (&n, nullptr);

    // The synchronous notification runs inside setText, so the object has its new name before any
    // message is pumped.
    edited.setText ("crash", juce::sendNotificationSync);
    EXPECT_EQ (n.getName(), "crash");

    pumpPendingMessages();
    EXPECT_EQ (other.getText(), "crash");
}

TEST_F (Names, LabelOfADeletedObjectKeepsItsTextAndCanStillBeEdited)
{
    auto n = std::make_unique<Named>();
    n->setName ("tom");
    NamableObjectLabel label (n.get(), nullptr);
    n.reset();

    pumpPendingMessages();
    EXPECT_EQ (label.getText(), "tom");

    // There is no object left to rename, so the edit must stay within the label.
    label.setText ("edited", juce::sendNotificationSync);
    EXPECT_EQ (label.getText(), "edited");
}

TEST_F (Names, LabelWithASeparateSourceFollowsThatSource)
{
    Named n;
    juce::ChangeBroadcaster source;
    // With a source given, the label listens to that source instead of the object, and so misses
    // the rename until the source sends a message.
    NamableObjectLabel label (&n, &source);

    n.setName ("bell");
    pumpPendingMessages();
    EXPECT_EQ (label.getText(), "");

    source.sendChangeMessage();
    pumpPendingMessages();
    EXPECT_EQ (label.getText(), "bell");
}

TEST_F (Names, PendingRenameOpensTheEditorOfTheNextLabelThatBecomesVisible)
{
    Named n;
    NamableObjectLabel label (&n, nullptr);
    label.setVisible (false);
    n.setRenamePending (true);

    // Becoming visible opens the editor and takes back the pending flag, so the request is used up
    // by one label.
    label.setVisible (true);
    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_FALSE (n.isRenamePending());
    // Passing true discards the open edit, so closing the editor renames nothing.
    label.hideEditor (true);
}
