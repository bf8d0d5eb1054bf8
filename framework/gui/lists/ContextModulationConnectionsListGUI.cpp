/*
 * Builds rows for the modulation links of a source and makes its own height the sum of the row
 * heights, at construction and on each change message of the source.
 */
#include "framework/gui/lists/ContextModulationConnectionsListGUI.h"

#include "framework/model/ModulationConnection.h"

ContextModulationConnectionsListGUI::ContextModulationConnectionsListGUI (ModulationConnectionSource* s)
    : source (s)
{
    if (s != nullptr)
        s->addChangeListener (this);

    setSize (getWidth(), 0);
    changeListenerCallback (s);
}

ContextModulationConnectionsListGUI::~ContextModulationConnectionsListGUI()
{
    if (auto* s = source.get())
        s->removeChangeListener (this);
}

void ContextModulationConnectionsListGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* s = source.get();
    const auto links = s != nullptr ? s->getConnections() : juce::Array<ModulationLink*>();

    // Compares pointers in order, so links that only changed places rebuild the rows too. A source
    // that is gone counts as one without links.
    if (links == shownLinks)
        return;

    shownLinks = links;
    rows.clear();
    int height = 0;

    for (auto* link : links)
    {
        auto* connection = dynamic_cast<ModulationConnection*> (link);
        auto row = connection != nullptr ? connection->createListComponent() : nullptr;

        if (row == nullptr)
            continue;

        height += juce::jmax (row->getHeight(), minimumRowHeight);
        addAndMakeVisible (*rows.add (row.release()));
    }

    // Rows of 8 and 20 pixels give 12 + 20 = 32. If the old rows took 32 as well, setSize would
    // not call resized and the new rows would not be placed.
    if (height == getHeight())
        resized();
    else
        setSize (getWidth(), height);
}

void ContextModulationConnectionsListGUI::resized()
{
    int y = 0;

    for (auto* row : rows)
    {
        const int h = juce::jmax (row->getHeight(), minimumRowHeight);
        row->setBounds (0, y, getWidth(), h);
        y += h;
    }
}
