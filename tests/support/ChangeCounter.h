#pragma once

#include <juce_events/juce_events.h>

namespace vrakt::test
{
/** Counts the change messages one broadcaster delivers while it listens (pump the loop to deliver). */
class ChangeCounter final : public juce::ChangeListener
{
public:
    explicit ChangeCounter (juce::ChangeBroadcaster& b)
        : broadcaster (b)
    {
        broadcaster.addChangeListener (this);
    }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    int count = 0;

private:
    juce::ChangeBroadcaster& broadcaster;

    JUCE_DECLARE_NON_COPYABLE (ChangeCounter)
};
} // namespace vrakt::test
