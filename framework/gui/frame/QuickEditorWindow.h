#pragma once

#include "framework/model/AudioItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small resizable window showing the editor of an object (a routing node), placed over the
    editor panel that offers layout slots. Open windows are listed per object, so that a window can
    be brought to front instead of opened twice and all of an object's windows closed when it goes;
    the title follows the object's name.

    The list belongs to a deleted-at-shutdown owner, so windows left open close before the
    framework shuts down rather than after it. */
class QuickEditorWindow : public juce::ResizableWindow,
                          public juce::ChangeListener,
                          public juce::ComponentListener,
                          public juce::Button::Listener
{
public:
    ~QuickEditorWindow() override;

    /** Titled prefix + the source's name + suffix; an editor without size gets 100 x 100. The
        editor is not owned (see setOwnedEditor). */
    static QuickEditorWindow* openFor (AudioItem* source, juce::Component* editor, juce::Component* near, const juce::String& titlePrefix, const juce::String& titleSuffix);

    static QuickEditorWindow* create (AudioItem* source, juce::Component* editor, juce::Component* near, const juce::String& title);

    /** Shows the source's most recently opened window in front; whether there was one. */
    static bool bringToFrontFor (AudioItem* source);

    static void closeAllFor (AudioItem* source);

    /** The source's open windows, the most recent last. */
    static juce::Array<QuickEditorWindow*> getWindowsFor (AudioItem* source);

    /** Lets the window delete its editor when it goes (for editors made for it alone). */
    void setOwnedEditor (std::unique_ptr<juce::Component> editor);

    /** The command ID of the last alert button pressed; -1 before any. */
    int result = -1;

    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* b) override;
    void componentBeingDeleted (juce::Component& c) override;
    void buttonClicked (juce::Button* b) override;

private:
    class WindowList;

    QuickEditorWindow (AudioItem* source, const juce::String& title);

    juce::String titlePrefix, titleSuffix;
    const void* sourceKey;
    juce::WeakReference<AudioItem> source;
    juce::ChangeBroadcaster* broadcaster = nullptr;
    juce::Component::SafePointer<juce::Component> editor;
    std::unique_ptr<juce::Component> ownedEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickEditorWindow)
};
