#pragma once

#include "framework/gui/dnd/HalvornDragAndDropTarget.h"

class Results;

/** The browser's result list: a list box on the search's results that mirrors their selection,
    says "no search results" when there are none, and catalogues files dropped on it, linked to the
    grid's selected tags. Tag and chain-element drags end over it without effect. */
class FileList final : public juce::ListBox,
                       public HalvornDragAndDropTarget,
                       public juce::ChangeListener
{
public:
    explicit FileList (Results& results);
    ~FileList() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    /** Catches the drag and ends it without effect. */
    void itemDropped (const SourceDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    juce::WeakReference<Results> results;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileList)
};
