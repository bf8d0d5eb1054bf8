#pragma once

#include "framework/gui/layout/ContentSizedComponent.h"

class PresetListBase;

/** The numbered strip of a preset list's snapshots, the oldest at the left: a click loads one, an
    Alt-click deletes it. */
class SnapshotListGUI : public ContentSizedComponent,
                        public juce::ChangeListener
{
public:
    explicit SnapshotListGUI (PresetListBase* list);
    ~SnapshotListGUI() override;

    PresetListBase* getPresetList() const;

    /** Rebuilds the buttons when the strip's height, which is their size, has changed. */
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void rebuild();

    juce::WeakReference<PresetListBase> presetList;
    int buttonSize = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotListGUI)
};
