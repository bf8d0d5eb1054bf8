#pragma once

#include "framework/audiodata/SalvikFileList.h"

/** One row of the relocation dialog: the file proposed or chosen for one missing file, dark while
    that file is not there. The entry is held weakly, since the list may drop it while the row shows. */
class SalvikFileComponent : public juce::FilenameComponent,
                            public juce::ChangeListener,
                            private juce::FilenameComponentListener
{
public:
    explicit SalvikFileComponent (SalvikFile* entry);
    ~SalvikFileComponent() override;

    SalvikFile* getEntry() const { return entry.get(); }

    /** The entry's file changed: shown without notifying anyone. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void paint (juce::Graphics& g) override;

private:
    /** Edits reach the entry through the row, so that one the list has deleted is never called. */
    void filenameComponentChanged (juce::FilenameComponent* row) override;

    juce::WeakReference<SalvikFile> entry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SalvikFileComponent)
};
