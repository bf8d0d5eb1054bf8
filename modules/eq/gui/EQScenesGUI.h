#pragma once

#include "framework/gui/layout/SimpleStrecher.h"
#include "modules/eq/gui/BandListHolder.h"

class EQScenes;

/** The EQ's window, a stack of five rows: the EQ's own reference row, the selected band's editor,
    the master section with graph and analysers, the references pane and the band list. The last
    two start hidden; the toolbar's toggles show them, and the UI state keeps what was shown.
    Holding Alt while the window has the keyboard focus sounds the scene's monitor band. */
class EQScenesGUI : public juce::ChangeListener,
                    public SimpleStrecher,
                    public juce::KeyListener
{
public:
    explicit EQScenesGUI (EQScenes* instance);
    ~EQScenesGUI() override;

    void setResizerVisible (bool shouldBeVisible);

    juce::Component* getOwnerRow() const { return ownerRow.getComponent(); }
    EditorHolder* getEditorHolder() const { return editorHolder.getComponent(); }
    BandListHolder* getBandListHolder() const { return bandListHolder.getComponent(); }
    juce::Component* getMasterSection() const { return masterSection.getComponent(); }
    juce::Component* getReferencesPane() const { return referencesPane.getComponent(); }
    juce::ResizableBorderComponent& getResizer() noexcept { return *resizer; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void resized() override;
    /** A popup click on the window's own area or the references pane's offers the purge. */
    void mouseUp (const juce::MouseEvent& e) override;
    /** Never consumes a key: the host's and the frame's shortcuts keep working. */
    bool keyPressed (const juce::KeyPress&) override { return false; }
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    bool keyStateChanged (bool isKeyDown) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

private:
    /** Monitors while Alt is down; acts only when that changes. */
    void followAlt (bool altDown);

    juce::WeakReference<EQScenes> instance;
    juce::Component::SafePointer<juce::Component> ownerRow;
    juce::Component::SafePointer<EditorHolder> editorHolder;
    juce::Component::SafePointer<BandListHolder> bandListHolder;
    juce::Component::SafePointer<juce::Component> masterSection;
    juce::Component::SafePointer<juce::Component> referencesPane;
    std::unique_ptr<juce::ResizableBorderComponent> resizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQScenesGUI)
};
