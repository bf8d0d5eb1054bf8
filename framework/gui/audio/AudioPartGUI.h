#pragma once

#include "framework/audiodata/AudioPart.h"
#include "framework/gui/audio/AudioLoopGUI.h"
#include "framework/gui/dnd/HalvornDragAndDropTarget.h"

/** The view of a sample slot: its wave, a drop target for audio files and a right-click menu that
    loads or clears the sample. It brings up the relocation dialog whenever files are missing. */
class AudioPartGUI : public juce::Component,
                     public HalvornDragAndDropTarget,
                     public juce::ChangeListener
{
public:
    enum MenuItems
    {
        loadItem = 1,
        clearItem = 2
    };

    explicit AudioPartGUI (AudioPart* slot);
    ~AudioPartGUI() override;

    AudioLoopGUI& getWaveView() noexcept { return waveView; }
    AudioPart* getSlot() const { return slot.get(); }

    /** Shows the relocation dialog when files are missing, then the slot's current overview. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Drags that carry at least one audio file. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** The browser's file drags too, which the drop target leaves to the list views otherwise. */
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** The program's own drags that hold an audio file: dragged files, or browser rows. */
    bool acceptsDrag (HalvornTreeItemDragAndDropComponent* drag) override;

    /** Loads the first audio file of the drop as "load sample", then tells the drop listeners. */
    void dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    /** The right button alone, without a drag: "load sample" and "clear". */
    void mouseUp (const juce::MouseEvent& e) override;

    void resized() override;
    void parentHierarchyChanged() override;
    void paintOverChildren (juce::Graphics& g) override { paintDropZones (g); }

    /** Loads the file into the slot in a transaction of that name; nothing for a file that is not
        there. Answers whether the slot took it. */
    bool loadFile (const juce::File& file, const juce::String& transactionName);

private:
    void showOverviewOfSlot();

    AudioLoopGUI waveView;
    juce::WeakReference<AudioPart> slot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPartGUI)
};
