/*
 * Checks the structure of the routing graph: ports and their ids, connections and neighbour lists,
 * the test against cycles, the XML form of a node and its editor window. Building a connection
 * from an output and an input enters it at both ports, and destroying it takes it out again. Most
 * tests therefore wire up a few local nodes and then ask them about each other. No test here calls
 * processBlock; what counts is the wiring, not the sound.
 */
#include "RoutingTestNodes.h"

#include "framework/model/EditorServices.h"

#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using vrakt::test::TestNode;

namespace
{
// Adds nothing to its base; googletest takes the suite name from this type.
class RoutingNodeTest : public vrakt::test::MessageLoopTest
{
};

// Turns a braced list of TestNode pointers into the array type that the neighbour lists have, so
// the two can be compared directly.
juce::Array<RoutingNode*> nodes (std::initializer_list<RoutingNode*> list)
{
    return juce::Array<RoutingNode*> (list);
}

/** Opens nothing; remembers what a double click asked of it. */
struct RecordingEditorHost final : public RoutingNode::QuickEditorHost
{
    RecordingEditorHost() { scope.provide<RoutingNode::QuickEditorHost> (*this); }

    // True tells the node that its window is already there, in which case open must not follow.
    bool bringToFront (RoutingNode&) override { return hasWindow; }
    // The content is destroyed when this returns, so no window ever appears. The component it was
    // opened near is kept only to compare its address.
    void open (RoutingNode&, std::unique_ptr<juce::Component> content, juce::Component* near) override
    {
        ++opened;
        openedNear = near;
        EXPECT_NE (content, nullptr);
    }
    void closeAll (RoutingNode&) override { ++closed; }

    bool hasWindow = false;
    int opened = 0;
    int closed = 0;
    juce::Component* openedNear = nullptr;
    EditorServices::ScopedOverride scope { EditorServices::ScopedOverride::Start::keepingTheOthers };
};

// A TestNode that has an editor component to offer, unlike the plain one in the double click test.
struct NodeWithEditor final : public TestNode
{
    NodeWithEditor()
        : TestNode ("edited", 0, 1)
    {
    }
    std::unique_ptr<juce::Component> createComponent() override { return std::make_unique<juce::Component>(); }
};
} // namespace

TEST_F (RoutingNodeTest, PortsKnowTheirListsNodesAndKinds)
{
    TestNode node ("node", 1, 1, true, false);

    // Audio comes before MIDI because TestNode adds its ports in that order.
    EXPECT_EQ (node.getInputPorts().getPorts(), (juce::Array<NodePort*> { &node.in(), &node.midiIn() }));
    EXPECT_EQ (node.getOutputPorts().getPorts(), juce::Array<NodePort*> { &node.out() });
    EXPECT_EQ (node.in().getNode(), &node);
    EXPECT_EQ (node.in().getAudioNode(), &node);
    EXPECT_TRUE (node.in().isInput());
    EXPECT_FALSE (node.out().isInput());
    EXPECT_EQ (node.in().getColour(), juce::Colour (0xff000000));
    EXPECT_EQ (node.midiIn().getColour(), juce::Colour (0xff808080));
    EXPECT_EQ (node.in().getIconName(), "jack");
    EXPECT_EQ (node.in().getBuffer().getNumChannels(), 2);
    EXPECT_EQ (node.getAudioInputs(), juce::Array<AudioPort*> { &node.in() });
    EXPECT_EQ (node.getMidiInputs(), juce::Array<MidiPort*> { &node.midiIn() });
    EXPECT_NE (node.in().getId(), node.out().getId());
    EXPECT_EQ (node.getTypeName(), "audionode");
    EXPECT_EQ (node.getNodeTypeName(), "routingnode");
}

TEST_F (RoutingNodeTest, CountersOfANodeWithoutConnections)
{
    TestNode node ("node", 1, 1);

    EXPECT_TRUE (node.getInputNodeList().isEmpty());
    EXPECT_TRUE (node.getOutputNodeList().isEmpty());
    node.prepareBlock (16);
    // With no inputs there is nothing to wait for, so the counter starts at 0. Marking the node
    // takes it to -1, which tells a rendered node from one that is ready.
    EXPECT_EQ (node.getRenderCounter(), 0);
    node.markRendered();
    EXPECT_EQ (node.getRenderCounter(), -1);
}

TEST_F (RoutingNodeTest, ConnectionsKeepNeighboursCurrentAndLeaveWithTheirPorts)
{
    TestNode a ("a", 0, 1), c ("c", 1, 0);
    // On the heap, so that it can go before its neighbours and before the connection ab, which
    // stays alive to the end.
    auto b = std::make_unique<TestNode> ("b", 1, 1);

    AudioConnection ab (a.out(), b->in());
    auto bc = std::make_unique<AudioConnection> (b->out(), c.in());

    EXPECT_EQ (b->getInputNodeList(), nodes ({ &a }));
    EXPECT_EQ (b->getOutputNodeList(), nodes ({ &c }));
    EXPECT_EQ (a.getOutputNodeList(), nodes ({ b.get() }));
    EXPECT_TRUE (b->hasSingleInputAndOutput());
    EXPECT_EQ (b->getFirstOutputNode(), &c);

    juce::Array<NodeConnection*> all;
    b->getAllConnections (all);
    // Connections of the output ports are listed before those of the input ports.
    EXPECT_EQ (all, (juce::Array<NodeConnection*> { bc.get(), &ab }));

    // Removing a connection has to update the neighbour lists at both of its ends.
    bc.reset();
    EXPECT_TRUE (c.getInputNodeList().isEmpty());
    EXPECT_TRUE (b->getOutputNodeList().isEmpty());

    // A node that goes takes its connections out of the ports left behind.
    b.reset();
    EXPECT_EQ (a.out().getNumConnections(), 0);
    EXPECT_TRUE (a.getOutputNodeList().isEmpty());
    EXPECT_EQ (ab.getSourcePort(), nullptr);
    // The connection outlives the node it led to. With its ports cleared, a push must do nothing
    // and not reach for the destroyed buffer.
    ab.push();
}

TEST_F (RoutingNodeTest, DependsOnIgnoresActivity)
{
    struct SwitchableNode final : public TestNode
    {
        using TestNode::TestNode;
        bool isActive() const override { return active; }
        bool active = true;
    };

    TestNode a ("a", 0, 1);
    SwitchableNode b ("b", 1, 1);
    TestNode c ("c", 1, 1);
    AudioConnection ab (a.out(), b.in());
    AudioConnection bc (b.out(), c.in());

    EXPECT_TRUE (c.dependsOn (&a));
    // A node counts as depending on itself, which is what rules out feeding its own input.
    EXPECT_TRUE (a.dependsOn (&a));
    EXPECT_FALSE (a.dependsOn (&c));

    // Switching the middle node off must not open a way round the cycle test.
    b.active = false;
    EXPECT_TRUE (b.dependsOn (&b));
    EXPECT_TRUE (c.dependsOn (&a));
    // The chain is a to b to c, so a connection from c back to b would close a loop. It must be
    // refused whichever end is asked.
    EXPECT_FALSE (c.out().canConnectTo (&b.in()));
    EXPECT_FALSE (b.in().canConnectTo (&c.out()));
}

TEST_F (RoutingNodeTest, CanConnectToTable)
{
    TestNode a ("a", 1, 1, true, true), b ("b", 1, 1, true, true);
    // Belongs to no port list and so to no node, which leaves no cycle to look for.
    AudioPort loose (nullptr, NodePort::outputDirection);
    AudioConnection ab (a.out(), b.in());

    // The only connection is audio from a to b. MIDI from b back to a is refused all the same,
    // since the cycle test looks at nodes and not at kinds of ports, while MIDI from a to b may
    // run beside the audio.
    const struct
    {
        const char* what;
        NodePort* from;
        NodePort* to;
        bool allowed;
    } cases[] = {
        { "null", &a.in(), nullptr, false },
        { "audio to midi", &a.in(), &b.midiOut(), false },
        { "input to input", &a.in(), &b.in(), false },
        { "output to output", &a.out(), &b.out(), false },
        { "already connected", &b.in(), &a.out(), false },
        { "closes a cycle (asked by the output)", &b.out(), &a.in(), false },
        { "closes a cycle (asked by the input)", &a.in(), &b.out(), false },
        { "feeds itself", &a.out(), &a.in(), false },
        { "a port without a list into an input", &b.in(), &loose, true },
        { "midi downstream", &a.midiOut(), &b.midiIn(), true },
        { "midi downstream, asked by the input", &b.midiIn(), &a.midiOut(), true },
        { "midi closing a cycle", &b.midiOut(), &a.midiIn(), false },
        { "midi closing a cycle, asked by the input", &a.midiIn(), &b.midiOut(), false },
        { "midi to audio", &a.midiOut(), &b.in(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.from->canConnectTo (c.to), c.allowed) << c.what;
}

TEST_F (RoutingNodeTest, FindPortByIdPrefersOutputs)
{
    TestNode node ("node", 2, 1);

    EXPECT_EQ (node.findPortById (juce::Uuid()), nullptr);
    EXPECT_EQ (node.findPortById (node.in (1).getId()), &node.in (1));

    // Gives an input the output's id on purpose, so that two ports match and the order of the
    // search decides.
    node.in (0).setId (node.out().getId());
    EXPECT_EQ (node.findPortById (node.out().getId()), &node.out());
}

TEST_F (RoutingNodeTest, WritesPositionMinimizedAndPortIdsInOrder)
{
    TestNode node ("node", 2, 1);
    node.getPosition().setFromString ("10 20 300 40");
    node.setMinimized (true);

    juce::XmlElement parent ("parent");
    node.writeXmlElement (parent, 0);
    const auto* element = parent.getChildByName ("audionode");
    ASSERT_NE (element, nullptr);

    juce::StringArray names;
    for (int i = 0; i < element->getNumAttributes(); ++i)
        names.add (element->getAttributeName (i));

    // Compares only from "position" on, so attributes written before it may change without
    // breaking this test.
    const auto tail = juce::StringArray (names.begin() + names.indexOf ("position"), names.size() - names.indexOf ("position"));
    // The first number is 1 for outputs and 0 for inputs, the second is the port's index. Outputs
    // come first and indices run downwards: with two inputs, portid_0_1 stands before portid_0_0.
    EXPECT_EQ (tail, juce::StringArray ({ "position", "minimized", "portid_1_0", "portid_0_1", "portid_0_0" }));
    EXPECT_EQ (element->getStringAttribute ("position"), "10 20 300 40");
    EXPECT_EQ (element->getStringAttribute ("minimized"), "1");
    EXPECT_EQ (element->getStringAttribute ("portid_0_1"), node.in (1).getId().toString());
    EXPECT_EQ (element->getStringAttribute ("type"), "audionode");
}

TEST_F (RoutingNodeTest, ReadsItsAttributesBackAndKeepsIdsThatAreMissing)
{
    TestNode written ("written", 2, 1);
    // Commas, semicolons and tabs separate the numbers as well as spaces do.
    written.getPosition().setFromString ("1,2;3\t4");
    juce::XmlElement parent ("parent");
    written.writeXmlElement (parent, 0);

    auto* element = parent.getChildByName ("audionode");
    // What is missing is not treated alike: a port without a stored id keeps the one it has, while
    // minimized falls back to false although it was set to true before reading.
    element->removeAttribute ("portid_0_0");
    element->removeAttribute ("minimized");

    TestNode read ("read", 2, 1);
    read.setMinimized (true);
    const auto keptId = read.in (0).getId();
    read.readXmlElement (parent, 0, nullptr);

    EXPECT_EQ (read.getPosition(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_FALSE (read.isMinimized());
    EXPECT_EQ (read.out().getId(), written.out().getId());
    EXPECT_EQ (read.in (1).getId(), written.in (1).getId());
    EXPECT_EQ (read.in (0).getId(), keptId);

    element->removeAttribute ("position");
    read.readXmlElement (parent, 0, nullptr);
    // A missing position resets the rectangle to empty instead of keeping 1, 2, 3, 4.
    EXPECT_EQ (read.getPosition(), juce::Rectangle<int>());
}

TEST_F (RoutingNodeTest, OutputPortsSortTheirConnectionsByTheDestinationsFanIn)
{
    TestNode source ("source", 0, 1), x ("x", 1, 0), y ("y", 1, 0), other ("other", 0, 2);
    AudioConnection toX (source.out(), x.in());
    AudioConnection toY (source.out(), y.in());
    AudioConnection otherToY (other.out (0), y.in());
    AudioConnection otherToY2 (other.out (1), y.in());

    EXPECT_EQ (source.out().getTypedConnection (0), &toX);
    // x has one incoming connection and y has three, so sorting moves toY to the front although
    // toX was made first.
    source.out().sortConnections();
    EXPECT_EQ (source.out().getTypedConnection (0), &toY);
}

TEST_F (RoutingNodeTest, DoubleClickOpensTheNodesComponentOnceAndWindowsCloseWithTheNode)
{
    // Declared before the nodes, so it is still there to be told when they are destroyed.
    RecordingEditorHost host;
    juce::Component clicked;
    // A hand-made double click: 2 is the number of clicks, and the component given is the one the
    // editor should open near.
    const auto click = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &clicked, &clicked, juce::Time(), {}, juce::Time(), 2, false);

    TestNode plain ("plain", 0, 1);
    plain.mouseDoubleClick (click);
    // A node without a component must not open an empty window.
    EXPECT_EQ (host.opened, 0);

    {
        NodeWithEditor node;
        node.mouseDoubleClick (click);
        EXPECT_EQ (host.opened, 1);
        EXPECT_EQ (host.openedNear, &clicked);

        // From here on the host claims to have a window, so a second double click has to leave the
        // count at 1.
        host.hasWindow = true;
        node.mouseDoubleClick (click);
        EXPECT_EQ (host.opened, 1);
        // Reset right before the scope ends, so that the count below comes from the node's
        // destruction alone.
        host.closed = 0;
    }

    EXPECT_EQ (host.closed, 1);
}
