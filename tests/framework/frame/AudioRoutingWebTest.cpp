/*
 * Tests how the routing web sorts nodes into a render order and renders them. A rebuild counts
 * down the inputs each node waits for and appends nodes as they become ready; prepareBlock then
 * arms one block and render runs through the order. The diamond fixture shares one small graph and
 * one render log among its tests, while the later tests build their own webs to cover a stale
 * order, a missing root, a lone root and the grouping of nodes into chains.
 */
#include "RoutingTestNodes.h"

#include "support/CapturingLogger.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using vrakt::test::CapturingLogger;
using vrakt::test::NodeList;
using vrakt::test::TestNode;

namespace
{
/** R fed by A and B (A first in R's neighbour list), A fed by C. */
class DiamondWebTest : public vrakt::test::MessageLoopTest
{
protected:
    // The nodes share one log, so it records the order across the whole graph and not per node.
    DiamondWebTest()
    {
        for (auto* node : { &c, &a, &b, &r })
            node->renderLog = &rendered;

        // Listed root first, the reverse of a valid order, so a web that merely copied the list
        // would fail.
        source.nodes = { &r, &a, &b, &c };
        web.setNodeSource (&source);
    }

    // C has to precede A, and R comes last. B could stand anywhere before R, but the tests pin
    // this one order.
    juce::Array<RoutingNode*> expectedOrder() { return { &c, &a, &b, &r }; }

    TestNode c { "C", 0, 1 }, a { "A", 1, 1 }, b { "B", 0, 1 }, r { "R", 2, 1 };
    // The connections are declared after the nodes, so they are destroyed while both of their
    // ports still exist.
    AudioConnection bToR { b.out(), r.in (0) };
    AudioConnection aToR { a.out(), r.in (1) };
    AudioConnection cToA { c.out(), a.in() };
    NodeList source;
    AudioRoutingWeb web { &r };
    juce::Array<TestNode*> rendered;
};
} // namespace

TEST_F (DiamondWebTest, OrdersEveryNodeAfterThoseThatFeedIt)
{
    // B is connected first and to port 0, yet A leads the list. The order expected below builds on
    // this, so it is checked up front.
    ASSERT_EQ (r.getInputNodeList(), (juce::Array<RoutingNode*> { &a, &b }));

    web.rebuildOrder();
    EXPECT_EQ (web.getOrder(), expectedOrder());

    // A rebuild uses up the nodes' counters, so the second one succeeds only if they were reset.
    web.rebuildOrder();
    EXPECT_EQ (web.getOrder(), expectedOrder());

    web.prepareBlock (16);
    web.render();
    EXPECT_EQ (rendered, (juce::Array<TestNode*> { &c, &a, &b, &r }));
    EXPECT_EQ (web.getRenderPosition(), 4);

    // Without a new prepareBlock there is nothing left to render, so the log stays at 4 entries.
    web.render();
    EXPECT_EQ (rendered.size(), 4);
}

TEST_F (DiamondWebTest, RebuildsWithoutANodeSourceToo)
{
    web.setNodeSource (nullptr);

    web.rebuildOrder();
    // Repeated because the first rebuild starts from fresh counters; the second shows that they
    // are reset without a node source as well.
    web.rebuildOrder();
    EXPECT_EQ (web.getOrder(), expectedOrder());
}

TEST_F (DiamondWebTest, NodesThatDoNotFeedTheRootStayOut)
{
    TestNode aside ("aside", 1, 0);
    AudioConnection fromC (c.out(), aside.in());
    // Being in the node source does not put a node into the order; it also has to lead to the
    // root.
    source.nodes.add (&aside);

    web.rebuildOrder();
    EXPECT_EQ (web.getOrder(), expectedOrder());
}

TEST_F (DiamondWebTest, ANodeWhoseCounterWasNotResetEndsTheRebuildWithALogLine)
{
    CapturingLogger logger;
    // This first rebuild succeeds and spends the counters, which sets up the failure below.
    web.rebuildOrder();

    // C is left out of the node source, so its counter stays spent and A never becomes ready.
    source.nodes.removeAllInstancesOf (&c);
    web.rebuildOrder();

    // B has no inputs and still gets in. A waits for C and R waits for A, so the rebuild ends
    // there instead of looping.
    EXPECT_EQ (web.getOrder(), (juce::Array<RoutingNode*> { &b }));
    ASSERT_EQ (logger.lines.size(), 1);
    EXPECT_TRUE (logger.lines[0].contains ("no node is ready")) << logger.lines[0];
}

TEST_F (DiamondWebTest, ACycleBuiltPastTheCycleTestEndsTheRebuild)
{
    CapturingLogger logger;
    TestNode loop ("loop", 1, 1);
    AudioConnection rToLoop (r.out(), loop.in());
    AudioConnection loopToA { loop.out(), a.in() };
    source.nodes.add (&loop);

    web.rebuildOrder();
    // A waits for loop, loop for R and R for A. C and B lie outside the cycle and are still
    // placed.
    EXPECT_EQ (web.getOrder(), (juce::Array<RoutingNode*> { &c, &b }));
    EXPECT_EQ (logger.lines.size(), 1);
}

TEST (AudioRoutingWebTest, AnOrderOlderThanTheNeighbourListsStillRendersEveryNode)
{
    TestNode a ("a", 0, 1), root ("root", 1, 0);
    AudioConnection aToRoot (a.out(), root.in());
    AudioRoutingWeb web (&root);
    // Fixes the order as a, root, before the second input exists.
    web.rebuildOrder();

    // The root now waits for a node that is not in the order, so its count never reaches 0.
    TestNode late ("late", 0, 1);
    AudioConnection lateToRoot (late.out(), root.in());
    web.prepareBlock (8);
    web.render();

    // The root waits for two inputs and gets one, but must still be processed once instead of
    // stalling the block.
    EXPECT_EQ (root.processCount, 1);
    EXPECT_EQ (late.processCount, 0);
}

TEST (AudioRoutingWebTest, AWebWithoutARootKeepsItsOrderEmptyAndRendersNothing)
{
    AudioRoutingWeb web;
    web.rebuildOrder();
    EXPECT_TRUE (web.getOrder().isEmpty());

    web.prepareBlock (64);
    web.render();
    EXPECT_EQ (web.getRenderPosition(), 0);
}

TEST (AudioRoutingWebTest, ALoneRootIsPreparedAndRenderedOncePerBlock)
{
    TestNode root ("root", 0, 1, true);
    AudioRoutingWeb web (&root);
    web.rebuildOrder();
    EXPECT_EQ (web.getOrder(), juce::Array<RoutingNode*> { &root });

    web.prepareBlock (64);
    web.render();
    EXPECT_EQ (root.prepareCount, 1);
    EXPECT_EQ (root.processCount, 1);
    // One below the 0 at which a node becomes ready.
    EXPECT_EQ (root.getRenderCounter(), -1);

    web.setEnabled (false);
    web.prepareBlock (64);
    web.render();
    // A disabled web renders nothing, so the count from the first block stays.
    EXPECT_EQ (root.processCount, 1);
}

TEST (AudioRoutingWebTest, GroupChainsFollowsSingleInputAndOutputRuns)
{
    // head -> x -> y -> tail, and a side node feeding tail: the run x, y is one chain.
    TestNode head ("head", 0, 1), x ("x", 1, 1), y ("y", 1, 1), side ("side", 0, 1), tail ("tail", 2, 0);
    AudioConnection hx (head.out(), x.in());
    AudioConnection xy (x.out(), y.in());
    AudioConnection yt (y.out(), tail.in (0));
    AudioConnection st (side.out(), tail.in (1));

    AudioRoutingWeb web;
    juce::OwnedArray<RoutingWebRenderer::NodeChainGroup> groups;
    // Works on the list it is given, so the web needs no root here. The nodes are passed from tail
    // to head, while the chain must still come out as x, y.
    web.groupChains ({ &tail, &side, &y, &x, &head }, groups);

    ASSERT_GE (groups.size(), 2);
    // Flattens the groups, because the test pins the chains but not which group holds them.
    juce::Array<juce::Array<RoutingNode*>> chains;

    for (auto* group : groups)
        for (auto* chain : group->chains)
            chains.add (*chain);

    EXPECT_TRUE (chains.contains (juce::Array<RoutingNode*> { &head }));
    EXPECT_TRUE (chains.contains (juce::Array<RoutingNode*> { &side }));
    EXPECT_TRUE (chains.contains (juce::Array<RoutingNode*> { &x, &y }));

    juce::OwnedArray<RoutingWebRenderer::NodeChainGroup> single;
    web.groupChains ({ &head }, single);
    ASSERT_EQ (single.size(), 1);
    // A single node still yields one group, but with no chain in it.
    EXPECT_TRUE (single[0]->chains.isEmpty());
}
