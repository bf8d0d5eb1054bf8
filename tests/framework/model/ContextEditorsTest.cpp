/*
 * Checks how sources enter, leave and reorder the stack of a scene, and when the manager reports a
 * change. The fixture holds one manager with one current scene; the tests bind sources to them,
 * push, suspend or delete, then read the stack back through getSources and isCurrent. The last
 * source in the stack is the current one. Other tests reach the manager through a component tree,
 * or end scenes and managers early to see that sources are left unbound.
 */
#include "framework/model/ContextEditorSource.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

namespace
{
// The tests tell sources apart by address alone, so the editor and the name carry nothing of
// interest.
struct TestSource final : public ContextEditorSource
{
    juce::Component* createContextEditor() override { return new juce::Component(); }
    juce::String getContextEditorName() override { return {}; }
};

/** Stands in for the frame editor: the component that hands out the manager. */
struct ManagerRoot final : public juce::Component,
                           public ContextEditorManager::Source
{
    explicit ManagerRoot (ContextEditorManager& m)
        : manager (m)
    {
    }
    ContextEditorManager* getContextEditorManager() override { return &manager; }
    ContextEditorManager& manager;
};

class ContextEditorsTest : public vrakt::test::MessageLoopTest
{
protected:
    // Declaration order matters: scene takes the address of manager, and destruction runs
    // backwards, so the sources go first, then scene, then manager.
    ContextEditorManager manager;
    ContextEditorManagerScene scene { &manager };
    TestSource a, b, c;

    // Most tests hand activateIn just the manager and then look in scene, so scene has to be the
    // current one before they start.
    void SetUp() override { manager.setCurrentScene (&scene); }
};
} // namespace

TEST_F (ContextEditorsTest, PushMovesTheSourceToTheTopWithoutDuplicates)
{
    for (auto* s : { &a, &b, &c })
        s->activateIn (&manager);

    // The stack is a, b, c here, so pushing a again must give b, c, a: three entries, not four.
    scene.push (&a);

    EXPECT_EQ (scene.getSources(), (juce::Array<ContextEditorSource*> { &b, &c, &a }));
    EXPECT_TRUE (scene.isCurrent (&a));
    EXPECT_FALSE (scene.isCurrent (&c));
}

TEST_F (ContextEditorsTest, SuspendingTheCurrentSourceAndRestoringIt)
{
    a.activateIn (&manager);
    b.activateIn (&manager);

    // True means that b was the current source. It leaves the stack, which uncovers a, but stays
    // marked as pending so that activateIfPending can bring it back.
    EXPECT_TRUE (b.suspendContextEditor());
    EXPECT_TRUE (scene.isCurrent (&a));
    EXPECT_FALSE (scene.getSources().contains (&b));

    b.activateIfPending();
    EXPECT_TRUE (scene.isCurrent (&b));
    EXPECT_FALSE (b.isPendingActivation());
}

TEST_F (ContextEditorsTest, SuspendingASourceBelowTheTopDoesNotRestoreItLater)
{
    a.activateIn (&manager);
    b.activateIn (&manager);

    // a lies below b, so the call returns false and leaves no pending mark, though a still drops
    // out of the stack. The activateIfPending that follows therefore changes nothing.
    EXPECT_FALSE (a.suspendContextEditor());
    a.activateIfPending();

    EXPECT_EQ (scene.getSources(), (juce::Array<ContextEditorSource*> { &b }));
}

TEST_F (ContextEditorsTest, WithoutASceneTheSourceLeavesEverySceneOfItsManager)
{
    ContextEditorManagerScene second (&manager);
    scene.push (&a);
    second.push (&a);
    second.push (&b);

    a.activateIn (nullptr); // bound to neither scene nor manager
    // Without a scene or a manager there is no stack to search, so the entry pushed into scene by
    // hand stays.
    EXPECT_FALSE (a.suspendContextEditor());
    EXPECT_EQ (scene.getSources().size(), 1);

    // One call clears a from both scenes and reports that it found something; the repeat below
    // finds nothing and returns false.
    EXPECT_TRUE (manager.removeFromAllScenes (&a));
    EXPECT_TRUE (scene.getSources().isEmpty());
    EXPECT_EQ (second.getSources(), (juce::Array<ContextEditorSource*> { &b }));
    EXPECT_FALSE (manager.removeFromAllScenes (&a));
}

TEST_F (ContextEditorsTest, ChangeMessagesFollowStackAndSceneChangesOnly)
{
    vrakt::test::ChangeCounter counter (manager);
    vrakt::test::pumpPendingMessages();
    // SetUp has already set a scene, so the loop is drained and the count zeroed to keep that
    // change out of the figures below.
    counter.count = 0;

    // Setting the scene that is already current must send nothing.
    manager.setCurrentScene (&scene);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (counter.count, 0);

    scene.push (&a);
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return counter.count == 1; }));

    ContextEditorManagerScene other (&manager);
    manager.setCurrentScene (&other);
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return counter.count == 2; }));
    EXPECT_EQ (manager.getCurrentScene(), &other);
}

TEST_F (ContextEditorsTest, PendingSourceBecomesCurrentWhenItsRowIsPlacedUnderTheEditor)
{
    ManagerRoot editor (manager);
    juce::Component panel, row;
    editor.addAndMakeVisible (panel);

    a.activateIn (&manager);
    b.setPendingActivation();
    // row has no parent yet, so b can find no manager through it and stays pending.
    row.addComponentListener (&b);

    // This completes the chain row, panel, editor. b hears of it as a listener of row and finds
    // the manager by way of ManagerRoot.
    panel.addAndMakeVisible (row);

    EXPECT_TRUE (scene.isCurrent (&b));
    EXPECT_EQ (b.getContextEditorManager(), &manager);
    EXPECT_EQ (b.getContextEditorScene(), &scene);
    EXPECT_FALSE (b.isPendingActivation());
    row.removeComponentListener (&b);
}

TEST_F (ContextEditorsTest, APressOnAComponentShowingTheSourceMakesItCurrent)
{
    ManagerRoot editor (manager);
    juce::Label nameLabel;
    editor.setBounds (0, 0, 100, 100);
    editor.addAndMakeVisible (nameLabel);
    nameLabel.addMouseListener (&a, false);

    const auto now = juce::Time::getCurrentTime();
    // The event is built by hand and passed straight to mouseDown, so no window is needed. a was
    // never given a manager and has to find it above nameLabel, the component of the event.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &nameLabel, &nameLabel, now, {}, now, 1, false);
    a.mouseDown (press);

    EXPECT_TRUE (scene.isCurrent (&a));
    nameLabel.removeMouseListener (&a);
}

TEST_F (ContextEditorsTest, DeletedPartnersLeaveSourcesUnbound)
{
    auto other = std::make_unique<ContextEditorManagerScene> (&manager);
    a.activateInScene (other.get());
    other.reset();

    EXPECT_EQ (a.getContextEditorScene(), nullptr);
    a.activateIfPending();
    EXPECT_FALSE (a.suspendContextEditor()); // falls back to the manager: in no stack

    ContextEditorManagerScene orphan (nullptr);
    // A scene without a manager takes no sources, whether it never had one, as here, or outlived
    // it, as below.
    orphan.push (&b);
    EXPECT_TRUE (orphan.getSources().isEmpty());

    auto lonelyManager = std::make_unique<ContextEditorManager>();
    ContextEditorManagerScene outlived (lonelyManager.get());
    lonelyManager.reset();
    outlived.push (&c);
    EXPECT_EQ (outlived.getManager(), nullptr);
    EXPECT_TRUE (outlived.getSources().isEmpty());
}

TEST_F (ContextEditorsTest, ADeletedSourceLeavesItsStacks)
{
    a.activateIn (&manager);
    {
        // The destructor of transient runs at the closing brace and has to take it off the stack,
        // or scene would keep a dangling pointer.
        TestSource transient;
        transient.activateIn (&manager);
        EXPECT_TRUE (scene.isCurrent (&transient));
    }

    EXPECT_EQ (scene.getSources(), (juce::Array<ContextEditorSource*> { &a }));
}
