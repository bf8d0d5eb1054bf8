#pragma once

#include <juce_events/juce_events.h>

/** A change relay: every change message it hears goes out again as its own, coalesced. */
class ChangeTransporter : public juce::ChangeListener,
                          public virtual juce::ChangeBroadcaster
{
public:
    ChangeTransporter() = default;
    ~ChangeTransporter() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChangeTransporter)
};
