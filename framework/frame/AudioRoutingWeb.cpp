#include "framework/frame/AudioRoutingWeb.h"

namespace
{
/** Depth first, the last input first, each node appended when first met and before its upstream. */
void collectUpstream (const RoutingNode& node, const RoutingNode& root, juce::Array<RoutingNode*>& pending)
{
    const auto& inputs = node.getInputNodeList();

    for (int i = inputs.size(); --i >= 0;)
    {
        auto* upstream = inputs.getUnchecked (i);

        // A node met again adds nothing new, so it is not walked again (which also ends cycles).
        if (upstream != &root && ! pending.contains (upstream))
        {
            pending.add (upstream);
            collectUpstream (*upstream, root, pending);
        }
    }
}
} // namespace

AudioRoutingWeb::AudioRoutingWeb (AudioNode* rootNode)
    : root (rootNode)
{
}

AudioRoutingWeb::~AudioRoutingWeb() = default;

void AudioRoutingWeb::setRoot (AudioNode* newRoot)
{
    root = newRoot;
}

AudioNode* AudioRoutingWeb::getRoot() const
{
    return static_cast<AudioNode*> (root.get());
}

void AudioRoutingWeb::rebuildOrder()
{
    auto* rootNode = getRoot();

    if (rootNode == nullptr)
        return;

    const juce::ScopedLock lock (getWebLock());

    order.clear();

    juce::Array<RoutingNode*> pending;
    collectUpstream (*rootNode, *rootNode, pending);
    pending.add (rootNode);

    // Without a node source the nodes known are those upstream of the root, and each of them needs
    // its counter reset, or a second rebuild would find none ready.
    juce::Array<RoutingNode*> allNodes;

    if (auto* source = getNodeSource())
        source->getAllNodes (allNodes);
    else
        allNodes = pending;

    for (int i = allNodes.size(); --i >= 0;)
        allNodes.getUnchecked (i)->resetOrderCounter (pending.contains (allNodes.getUnchecked (i)));

    // Among the nodes ready at once, the one nearest the end of pending goes first.
    const auto findReady = [&pending]
    {
        for (int i = pending.size(); --i >= 0;)
            if (pending.getUnchecked (i)->getOrderCounter() == 0)
                return i;

        return -1;
    };

    while (! pending.isEmpty())
    {
        const auto ready = findReady();

        if (ready < 0)
        {
            juce::Logger::writeToLog ("routing order: no node is ready, " + juce::String (pending.size())
                                      + " node(s) left out (a cycle, or a node the node source does not list)");
            break;
        }

        auto* node = pending.removeAndReturn (ready);
        node->decrementOrderCounters();
        order.add (node);
    }
}
