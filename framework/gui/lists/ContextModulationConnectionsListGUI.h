#pragma once

#include "framework/model/ModulationNode.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The rows of the modulation links of one object (an effect element), stacked from the top; as high
    as its rows, so 0 without links. */
class ContextModulationConnectionsListGUI final : public juce::Component,
                                                  public juce::ChangeListener
{
public:
    explicit ContextModulationConnectionsListGUI (ModulationConnectionSource* source);
    ~ContextModulationConnectionsListGUI() override;

    /** Rebuilds the rows unless the links are the ones they were built from. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void resized() override;

    int getNumRows() const { return rows.size(); }

    /** Half the icon size: no row is drawn smaller. */
    static constexpr int minimumRowHeight = 12;

private:
    juce::WeakReference<ModulationConnectionSource> source;
    juce::OwnedArray<juce::Component> rows;
    juce::Array<ModulationLink*> shownLinks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextModulationConnectionsListGUI)
};
