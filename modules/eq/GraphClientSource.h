#pragma once

#include "modules/analyser/AnalyzerClient.h"

/** Something that hands a graph the curves to draw. Its change messages mean that the curves should
    be fetched again; views hold it by weak reference, which empties when it goes. */
class GraphClientSource : public virtual juce::ChangeBroadcaster
{
public:
    GraphClientSource() = default;
    virtual ~GraphClientSource();

    /** The curves, owned by the source. */
    virtual juce::Array<AnalyzerClient*> getGraphClients() = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (GraphClientSource)
    JUCE_DECLARE_NON_COPYABLE (GraphClientSource)
};
