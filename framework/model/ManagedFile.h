#pragma once

#include "framework/model/FileReciever.h"

#include <juce_events/juce_events.h>

/** A file that tells its listeners whenever it is set. It holds the file rather than being one,
    since juce::File cannot be derived from. */
class ManagedFile final : public virtual juce::ChangeBroadcaster, public FileReciever
{
public:
    ManagedFile() = default;
    ~ManagedFile() override { masterReference.clear(); }

    /** Replaces the file and sends a change message, also when it is the same file. */
    void setFile (const juce::File& newFile) override;
    juce::File getFile() const override { return file; }

private:
    juce::File file;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ManagedFile)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManagedFile)
};
