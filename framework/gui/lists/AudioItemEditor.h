#pragma once

#include "framework/model/AudioItem.h"
#include "framework/model/ListReadInterface.h"

/** A frame without scroll bars that shows the editor component of one item, made by the item and
    owned here; its width and height can follow the content's. Subclasses say which item to show. */
class AudioItemEditor : public juce::Viewport,
                        public juce::ChangeListener
{
public:
    AudioItemEditor (ListReadInterface* list, bool widthFollowsContent, bool heightFollowsContent);
    ~AudioItemEditor() override;

    AudioItem* getShownItem() const { return shownItem.get(); }
    juce::Component* getContent() const { return content.get(); }

    virtual AudioItem* getItemToShow() = 0;

    /** Shows the editor of getItemToShow: a new one only for another item. */
    virtual void update();
    void changeListenerCallback (juce::ChangeBroadcaster*) override { update(); }

    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

protected:
    bool heightFollowsContent;
    bool widthFollowsContent;
    juce::WeakReference<AudioItem> shownItem;
    std::unique_ptr<juce::Component> content;
    juce::WeakReference<ListReadInterface> list;

private:
    void fitToContent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioItemEditor)
};

/** The editor of a list's current item (the last entry of its selection), or "nothing selected". */
class AudioItemListEditorComp : public AudioItemEditor
{
public:
    AudioItemListEditorComp (ListReadInterface* list, bool widthFollowsContent, bool heightFollowsContent);
    ~AudioItemListEditorComp() override;

    AudioItem* getItemToShow() override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioItemListEditorComp)
};
