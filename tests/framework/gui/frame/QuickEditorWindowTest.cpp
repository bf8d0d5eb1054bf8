/*
 * Opens editor windows for routing nodes and checks their place, title, lookup and end. Windows
 * are grouped by the source they were opened for: several may exist for one node, and closing by
 * node, deleting an editor or destroying the node removes the whole group. An editor stays with
 * the caller unless it is handed over, either by setOwnedEditor or through the node's host, so the
 * tests use editors on the stack as well as ones given away. Titles and button results arrive by
 * message and are read after pumping.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/frame/RoutingNode.h"
#include "framework/gui/frame/QuickEditorWindow.h"
#include "framework/gui/layout/LayoutSlotProvider.h"
#include "support/MessageLoopFixture.h"

namespace
{
struct Node final : public RoutingNode
{
    using RoutingNode::RoutingNode;
    void renderBlock() override {}
};

// The store is a base before the provider, so the provider refers to a store that is already built.
struct StoreHolder
{
    LayoutStore layoutStore;
};

struct Panel final : public juce::Component,
                     public StoreHolder,
                     public LayoutSlotProvider
{
    Panel()
        : LayoutSlotProvider (&layoutStore, this)
    {
        setSize (800, 600);
        // The windows are opened with this child as their starting point, yet they become children
        // of the panel, because the search goes up to the nearest provider.
        addAndMakeVisible (inner);
        inner.setBounds (10, 10, 100, 100);
    }

    juce::Component inner;
};

struct Editor final : public juce::Component
{
    // The flag is optional. When given, it has to outlive the editor, whose destructor writes to
    // it.
    explicit Editor (bool* gone = nullptr)
        : deleted (gone)
    {
    }
    ~Editor() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }
    bool* deleted;
};

class QuickEditorWindowTest : public vrakt::test::GuiTest
{
protected:
    // Delivers what is still queued while the panel exists, since members are destroyed after this
    // body.
    ~QuickEditorWindowTest() override { vrakt::test::pumpPendingMessages(); }

    Panel panel;
};
} // namespace

TEST_F (QuickEditorWindowTest, TwoOpensGiveTwoWindowsCentredInTheProvidersOwnerAndCloseAllDeletesBoth)
{
    Node node ("Delay");
    // Both live on the stack, so the windows must never delete them. Only the second gets a size,
    // which leaves the first to show the fallback.
    Editor first, second;
    second.setSize (200, 150);

    auto* a = QuickEditorWindow::openFor (&node, &first, &panel.inner, "Edit ", " now");
    auto* b = QuickEditorWindow::openFor (&node, &second, &panel.inner, "Edit ", " now");
    ASSERT_NE (a, b);
    EXPECT_EQ (QuickEditorWindow::getWindowsFor (&node), (juce::Array<QuickEditorWindow*> { a, b }));
    EXPECT_EQ (first.getWidth(), 100) << "an editor without size gets 100 x 100";
    EXPECT_EQ (a->getName(), "Edit Delay now");
    EXPECT_EQ (a->getParentComponent(), &panel);
    EXPECT_EQ (b->getBounds().getCentre(), panel.getLocalBounds().getCentre());
    EXPECT_EQ (b->getContentComponent(), &second);

    // The title is built from prefix, node name and suffix, and is built again when the node is
    // renamed: "Edit " + "Echo" + " now".
    node.setName ("Echo", false);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (a->getName(), "Edit Echo now");
    EXPECT_EQ (b->getName(), "Edit Echo now");

    EXPECT_TRUE (QuickEditorWindow::bringToFrontFor (&node));
    Node other ("Other");
    EXPECT_FALSE (QuickEditorWindow::bringToFrontFor (&other));

    // Has to come before the end of the test, while the node and both editors still exist.
    QuickEditorWindow::closeAllFor (&node);
    EXPECT_TRUE (QuickEditorWindow::getWindowsFor (&node).isEmpty());
    EXPECT_EQ (panel.getNumChildComponents(), 2) << "only the slot child and the backdrop are left";
    EXPECT_TRUE (first.isShowing() == false && first.getParentComponent() == nullptr) << "the editor is not owned";
}

TEST_F (QuickEditorWindowTest, AlertButtonsSetTheResultAndADeletedEditorClosesItsWindows)
{
    Node node ("Alert");
    auto alert = std::make_unique<juce::AlertWindow> ("Sure?", "Really", juce::MessageBoxIconType::NoIcon);
    alert->addButton ("Yes", 7);
    alert->addButton ("No", 3);
    auto* window = QuickEditorWindow::openFor (&node, alert.get(), nullptr, {}, {});
    EXPECT_EQ (window->result, -1);

    for (int i = 0; i < alert->getNumChildComponents(); ++i)
        if (auto* button = dynamic_cast<juce::TextButton*> (alert->getChildComponent (i)); button != nullptr && button->getButtonText() == "Yes")
            button->triggerClick();

    // triggerClick only posts the click, so the result is still -1 until the messages have been
    // delivered.
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (window->result, 7);
    EXPECT_EQ (QuickEditorWindow::getWindowsFor (&node).size(), 1) << "the window stays open";

    // A second window of the same node, whose editor is handed to it in the next line. Deleting
    // the alert then closes this window too, although its own editor is still alive.
    auto* extra = QuickEditorWindow::openFor (&node, new Editor(), nullptr, {}, {});
    extra->setOwnedEditor (std::unique_ptr<juce::Component> (extra->getContentComponent()));
    alert.reset();
    EXPECT_TRUE (QuickEditorWindow::getWindowsFor (&node).isEmpty()) << "every window of the source goes with the editor";
}

TEST_F (QuickEditorWindowTest, TheNodesHostOpensBringsToFrontAndClosesWithTheNode)
{
    auto* host = RoutingNode::getQuickEditorHost();
    ASSERT_NE (host, nullptr);
    bool editorGone = false;

    {
        // The inner scope ends the node's life before the flag is read, and the flag is declared
        // outside it so that the editor can still write to it.
        Node node ("Hosted");
        host->open (node, std::make_unique<Editor> (&editorGone), &panel.inner);
        EXPECT_TRUE (host->bringToFront (node));
        EXPECT_EQ (QuickEditorWindow::getWindowsFor (&node).size(), 1);
    }

    EXPECT_TRUE (editorGone) << "the node's end closes its window, which deletes the editor it was given";
}

TEST_F (QuickEditorWindowTest, AWindowLeftOpenClosesAtShutdown)
{
    // Left open on purpose: the list's owner closes it before the framework shuts down.
    auto* window = QuickEditorWindow::openFor (nullptr, new Editor(), nullptr, "left open", {});
    ASSERT_NE (window, nullptr);
    // Gives the window the editor, so that closing the window also deletes it and nothing here has
    // to.
    window->setOwnedEditor (std::unique_ptr<juce::Component> (window->getContentComponent()));
    // Without a source there is no name to insert, so the title is the prefix alone.
    EXPECT_EQ (window->getName(), "left open");
}
