#pragma once

#include "framework/model/NamedObject.h"

/** The label that shows one namable object's name and renames the object when the user edits it. */
class NamableObjectLabel final : public juce::Label, public juce::ChangeListener
{
public:
    /** Follows the change messages of source, or of the object itself when source is null.
        A source other than the object must outlive the label. */
    NamableObjectLabel (NamableObject* object, juce::ChangeBroadcaster* source = nullptr);
    ~NamableObjectLabel() override;

    void changeListenerCallback (juce::ChangeBroadcaster* broadcaster) override;
    void visibilityChanged() override;

protected:
    void textWasChanged() override;

private:
    juce::ChangeBroadcaster* ownBroadcaster() const;

    juce::ChangeBroadcaster* source;
    juce::WeakReference<NamableObject> object;
    NamableObject* const listeningObject;
    const bool sourceIsObject;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamableObjectLabel)
};
