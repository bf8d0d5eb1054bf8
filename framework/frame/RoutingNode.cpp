/*
 * Stores a node's ports, position and minimized flag in XML, searches the graph upstream and
 * counts nodes down for ordering and rendering. updateNeighbours turns the port connections into
 * two node lists. dependsOn and the counter methods read only those lists, so a changed connection
 * reaches them with the next updateNeighbours. The quick editor windows belong to a host that is
 * looked up at each use and may be absent.
 */
#include "framework/frame/RoutingNode.h"

#include "framework/model/EditorServices.h"

RoutingNode::QuickEditorHost* RoutingNode::getQuickEditorHost()
{
    return EditorServices::find<QuickEditorHost>();
}

RoutingNode::RoutingNode (const juce::String& name)
    : AudioItem (name)
{
}

RoutingNode::~RoutingNode()
{
    // The host gets a reference to this node, so its windows must close here, before the ports and
    // the position are destroyed.
    if (auto* host = getQuickEditorHost())
        host->closeAll (*this);

    masterReference.clear();
}

juce::String RoutingNode::getPortIdAttributeName (bool output, int index)
{
    // The third output port is stored under "portid_1_2", the third input port under "portid_0_2".
    // Stored ids find their port by index alone, so reordering a node class's ports would hand old
    // ids to other ports.
    return juce::String ("portid_") + (output ? "1" : "0") + "_" + juce::String (index);
}

void RoutingNode::writeAttributes (juce::XmlElement& element, int flags) const
{
    AudioItem::writeAttributes (element, flags);
    element.setAttribute ("position", position.toString());
    element.setAttribute ("minimized", minimized ? 1 : 0);

    for (int i = outputPorts.size(); --i >= 0;)
        element.setAttribute (getPortIdAttributeName (true, i), outputPorts[i]->getId().toString());

    for (int i = inputPorts.size(); --i >= 0;)
        element.setAttribute (getPortIdAttributeName (false, i), inputPorts[i]->getId().toString());
}

void RoutingNode::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    AudioItem::readAttributes (element, flags, history);
    position.setFromString (element.getStringAttribute ("position"));
    // Unlike a port id, a missing flag does not keep the current value: it reads as false.
    minimized = element.getBoolAttribute ("minimized", false);

    const auto readIds = [&element] (const PortList& ports, bool output)
    {
        for (int i = ports.size(); --i >= 0;)
        {
            const auto name = getPortIdAttributeName (output, i);

            if (element.hasAttribute (name))
                ports[i]->setId (juce::Uuid (element.getStringAttribute (name)));
        }
    };

    readIds (outputPorts, true);
    readIds (inputPorts, false);
}

void RoutingNode::listChanged (List* newList)
{
    AudioItem::listChanged (newList);
    // Null both for no list and for a list of another kind. Either way the windows close below,
    // and resetOrderCounter leaves inOrder false.
    group = dynamic_cast<RoutingNodeGroup*> (newList);

    if (group == nullptr)
        if (auto* host = getQuickEditorHost())
            host->closeAll (*this);
}

void RoutingNode::trashed()
{
    AudioItem::trashed();

    if (auto* host = getQuickEditorHost())
        host->closeAll (*this);
}

bool RoutingNode::dependsOn (const RoutingNode* other) const
{
    // A node counts as depending on itself, so the answer is true even without a connection.
    if (other == this)
        return true;

    // Walked with a visited list, so that even a cycle made without asking canConnectTo ends.
    juce::Array<const RoutingNode*> visited { this };
    juce::Array<const RoutingNode*> toVisit { this };

    while (! toVisit.isEmpty())
    {
        const auto* node = toVisit.removeAndReturn (toVisit.size() - 1);

        for (int i = node->inputNodes.size(); --i >= 0;)
        {
            const auto* upstream = node->inputNodes.getUnchecked (i);

            if (upstream == other)
                return true;

            if (! visited.contains (upstream))
            {
                // Marked when it is queued, not when it is taken out, so a node reached over two
                // paths is expanded once. With A feeding B and B feeding C, C.dependsOn (A) queues
                // B and then finds A.
                visited.add (upstream);
                toVisit.add (upstream);
            }
        }
    }

    return false;
}

void RoutingNode::getAllConnections (juce::Array<NodeConnection*>& out) const
{
    juce::Array<NodePort*> ports;
    getAllPorts (ports);

    for (int p = ports.size(); --p >= 0;)
        for (int c = ports.getUnchecked (p)->getNumConnections(); --c >= 0;)
            out.addIfNotAlreadyThere (ports.getUnchecked (p)->getConnection (c));
}

void RoutingNode::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* host = getQuickEditorHost();

    // bringToFront both asks and acts: when it answers true, the window is already in front and no
    // second editor is made.
    if (host == nullptr || host->bringToFront (*this))
        return;

    if (auto content = createComponent())
        host->open (*this, std::move (content), e.eventComponent);
}

NodePort* RoutingNode::findPortById (const juce::Uuid& id) const
{
    for (auto* list : { &outputPorts, &inputPorts })
        for (int i = list->size(); --i >= 0;)
            if ((*list)[i]->getId() == id)
                return (*list)[i];

    return nullptr;
}

void RoutingNode::getAllPorts (juce::Array<NodePort*>& out) const
{
    out.addArray (inputPorts.getPorts());
    out.addArray (outputPorts.getPorts());
}

void RoutingNode::collectFarNodes (const PortList& ports, juce::Array<RoutingNode*>& out)
{
    for (int p = ports.size(); --p >= 0;)
    {
        auto* port = ports[p];

        // Two connections to the same far node enter it once. The counters therefore count nodes,
        // not connections, which matches the single decrement per neighbour in markRendered.
        for (int c = port->getNumConnections(); --c >= 0;)
            if (auto* far = port->getOtherPort (c)->getNode(); far != nullptr && far->isRoutable())
                out.addIfNotAlreadyThere (far);
    }
}

void RoutingNode::getInputNodes (juce::Array<RoutingNode*>& out) const
{
    collectFarNodes (inputPorts, out);
}

void RoutingNode::getOutputNodes (juce::Array<RoutingNode*>& out) const
{
    collectFarNodes (outputPorts, out);
}

void RoutingNode::updateNeighbours()
{
    // The getters only add to the array they are given, so without clearing, former neighbours
    // would stay.
    inputNodes.clear();
    getInputNodes (inputNodes);
    outputNodes.clear();
    getOutputNodes (outputNodes);
}

void RoutingNode::resetOrderCounter (bool nodeInOrder)
{
    orderCounter = inputNodes.size();
    inOrder = group != nullptr && group->requestsOrder() && nodeInOrder;
}

void RoutingNode::decrementOrderCounters()
{
    // A node with two upstream nodes starts at 2, reaches 0 once both have counted down, and drops
    // to -1 by its own call here.
    --orderCounter;

    for (auto* node : outputNodes)
        --node->orderCounter;
}

void RoutingNode::prepareBlock (int)
{
    // Has to run for the whole graph before the first markRendered of a block, or it would
    // overwrite decrements already made.
    renderCounter = inputNodes.size();
}

void RoutingNode::markRendered() noexcept
{
    --renderCounter;

    for (auto* node : outputNodes)
        --node->renderCounter;
}
