#pragma once

#include "modules/eq/gui/EQBandFill.h"

class ListReadInterface;

/** The layer of band fills: the scene's monitor band first, then one fill per band of the reader,
    rebuilt on every change of the reader. */
class EQBandFills final : public juce::Component,
                          public juce::ChangeListener
{
public:
    EQBandFills (ListReadInterface* reader, EQScenes* instance);
    ~EQBandFills() override;

    int getNumFills() const noexcept { return fills.size(); }
    EQBandFill* getFill (int index) const noexcept { return fills[index]; }

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::WeakReference<ListReadInterface> reader;
    juce::WeakReference<EQScenes> instance;
    juce::OwnedArray<EQBandFill> fills;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandFills)
};
