/*
 * Renders a block by walking a list of nodes from front to back on one thread, and can split a set
 * of nodes into groups of chains. The class itself never adds to the order; it is protected, so a
 * subclass can fill it. prepareBlock has to come before each block, because render goes on from
 * the stored position.
 */
#include "framework/frame/RoutingWebRenderer.h"

RoutingWebRenderer::RoutingWebRenderer() = default;

RoutingWebRenderer::~RoutingWebRenderer() = default;

void RoutingWebRenderer::rebuildOrder()
{
    const juce::ScopedLock lock (webLock);
    order.clear();
}

void RoutingWebRenderer::reserveBlockSize (int maxBlockSize)
{
    for (auto* node : order)
        node->reserveBlockSize (maxBlockSize);
}

void RoutingWebRenderer::prepareBlock (int numSamples)
{
    blockLength = numSamples;
    // render leaves the position at the end of the order, so without this reset the next block
    // would render nothing.
    renderPosition = 0;

    for (int i = order.size(); --i >= 0;)
        order.getUnchecked (i)->prepareBlock (numSamples);
}

void RoutingWebRenderer::render()
{
    if (! enabled)
        return;

    while (renderPosition < order.size())
    {
        auto* node = order.getUnchecked (renderPosition);

        // On one thread every upstream node has rendered by now; a count still above 0 means the
        // order is older than the neighbour lists, and the node renders rather than wait for ever.
        const juce::ScopedLock lock (node->getNodeLock());
        // Moved on before the node renders, so getRenderPosition already names the next one
        // meanwhile.
        ++renderPosition;
        node->renderBlock();
    }
}

void RoutingWebRenderer::groupChains (const juce::Array<RoutingNode*>& nodes, juce::OwnedArray<NodeChainGroup>& groups)
{
    auto remaining = nodes;
    juce::Array<RoutingNode*> placed, done;
    auto* group = groups.add (new NodeChainGroup (*this));

    const auto isStart = [&done] (RoutingNode* node)
    {
        const auto& inputs = node->getInputNodeList();

        // A node without inputs can start a chain in whichever group is open. Others need all
        // their inputs in done, which grows only when a group closes.
        if (inputs.isEmpty())
            return true;

        if (done.isEmpty())
            return false;

        for (auto* input : inputs)
            if (! done.contains (input))
                return false;

        return true;
    };

    while (remaining.size() >= 2)
    {
        RoutingNode* start = nullptr;

        for (int i = remaining.size(); --i >= 0 && start == nullptr;)
            if (isStart (remaining.getUnchecked (i)))
                start = remaining.getUnchecked (i);

        // Nodes in a cycle never become a start, so each pass would add one more empty group for
        // ever; this limit ends the loop.
        if (groups.size() > maxChainGroups)
            return;

        if (start == nullptr)
        {
            // Closing the group makes its nodes count as rendered for the chains of the next one.
            done.addArray (placed);
            placed.clear();
            group = groups.add (new NodeChainGroup (*this));
            continue;
        }

        auto* chain = new juce::Array<RoutingNode*>();

        for (auto* node = start; node != nullptr;)
        {
            chain->addIfNotAlreadyThere (node);
            remaining.removeAllInstancesOf (node);
            placed.addIfNotAlreadyThere (node);

            // The chain goes on only while both this node and the next have one input and one
            // output, so it stops before a node that mixes or splits. The contains check ends a
            // ring.
            auto* next = node->hasSingleInputAndOutput() ? node->getFirstOutputNode() : nullptr;
            node = (next != nullptr && next->hasSingleInputAndOutput() && ! chain->contains (next)) ? next : nullptr;
        }

        group->chains.add (chain);
    }
}
