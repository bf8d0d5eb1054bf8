#pragma once

#include <juce_events/juce_events.h>

class Analyser;

/** The live analysers of one name across every plug-in instance of the process; it keeps their ids
    unique, so that references by id find exactly one. It does not own them. Message thread. */
class AnalyzerList : public juce::ChangeBroadcaster, private juce::ChangeListener, public juce::DeletedAtShutdown
{
public:
    AnalyzerList() = default;
    ~AnalyzerList() override;

    /** The process-wide registry of that name: the live one, else a new one (also after the one
        there was went at shutdown). Message thread. */
    static AnalyzerList* getForName (const juce::String& name);

    /** A newcomer whose id a member holds gets a fresh one first; then it joins (once). */
    void addAnalyser (Analyser* analyser);
    void removeAnalyser (Analyser* analyser);

    int getNumAnalysers() const { return members.size(); }
    Analyser* getAnalyser (int index) const { return members[index].analyser; }
    int indexOf (const Analyser* analyser) const;

private:
    struct Member
    {
        Analyser* analyser = nullptr;
        juce::Uuid lastKnownId;
    };

    /** A member whose id changed to one another member holds gets a fresh id. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool isIdTakenByOther (const Analyser& analyser) const;

    juce::Array<Member> members;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AnalyzerList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerList)
};
