#pragma once

#include <juce_events/juce_events.h>

class ListItem;

/** Decides which items of a list a view shows. It sends a change message whenever its answer may
    have changed, so the views that ask it can refresh. */
class ListItemFilter : public virtual juce::ChangeBroadcaster
{
public:
    ListItemFilter() = default;
    ~ListItemFilter() override;

    /** True when the item is to be shown. */
    virtual bool accepts (ListItem* item) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ListItemFilter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListItemFilter)
};
