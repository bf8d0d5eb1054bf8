#pragma once

#include "framework/frame/VraktFrame.h"
#include "framework/gui/dnd/AudioDragAndDropContainer.h"
#include "framework/gui/frame/VraktCommandTarget.h"
#include "framework/gui/help/RichTextComp.h"
#include "framework/gui/layout/LayoutSlotProvider.h"
#include "framework/gui/layout/ProductSource.h"
#include "framework/gui/layout/UIStateSource.h"
#include "framework/model/HelpRenderer.h"
#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"

#include <juce_opengl/juce_opengl.h>

/** The editor of every frame: the toolbar across the top, the product's editor in the middle (the
    layout slot "product") and the help bar along the bottom, under a resize border, veiled while
    "power" is off. It is the root through which the components below it reach the frame. */
class VraktFrameGUI : public juce::AudioProcessorEditor,
                      public juce::Button::Listener,
                      public juce::ChangeListener,
                      public AudioDragAndDropContainer,
                      public VraktCommandTarget,
                      public LayoutSlotProvider,
                      public HistorySource,
                      public LockSource,
                      public HelpRenderer,
                      public ContextEditorManager::Source,
                      public UIStateSource,
                      public ProductSource
{
public:
    explicit VraktFrameGUI (VraktFrame* frame);
    ~VraktFrameGUI() override;

    /** The help bar's height for the product editor's width (the editor's own while there is none):
        whole icon sizes of 600 / width, at least 1.2 icon sizes. */
    int getHelpBarHeight() const;
    static int getHelpBarHeightFor (int productWidth);

    void updateConstrainer();

    juce::ComponentBoundsConstrainer& getSizeConstrainer() noexcept { return constrainer; }
    juce::ResizableBorderComponent& getResizeBorder() noexcept { return resizeBorder; }
    juce::Component* getHelpBar() const noexcept { return helpBar.get(); }
    juce::Component* getToolbar() const noexcept { return toolbar.get(); }
    juce::Component* getProductEditor() const noexcept { return productEditor.get(); }
    juce::DocumentWindow* getWindow() const noexcept { return window.getComponent(); }

    /** The hover help's call-out box and the component whose entry it shows; null while none is up. */
    juce::CallOutBox* getHelpPopup() const noexcept { return helpPopup.get(); }
    RichTextComp* getHelpText() const noexcept { return helpText.get(); }
    juce::Component* getShownHelpComponent() const noexcept { return shownHelp.get(); }

    /** The popup's width for an editor of that width: a third of it, at least 300, at most 80 %. */
    static int getHelpPopupWidthFor (int editorWidth);

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent&) override {}
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;
    void childBoundsChanged (juce::Component*) override {}

    juce::XmlElement* getUIStateElement() override;
    Product* getProduct() override;
    void buttonClicked (juce::Button*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    VraktHistory* getHistory() override;

    /** Undo (9) and redo (10) with the history's descriptions; the frame command table for the rest. */
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    /** Writes the product's element, inside one named after the product, to a file the user chooses. */
    void saveState();

    juce::CriticalSection& getLock() override;
    ContextEditorManager* getContextEditorManager() override;
    void componentBroughtToFront (juce::Component& component) override;

    /** The product's "helpDelay" in milliseconds. */
    int getHelpDelay() const override;

    /** The help bar shows the source's own help view. */
    void showHelp (HelpCompSource* source) override;

    /** The help bar shows the component's own help entry, else its tooltip ("..." when too wide). */
    void helpFor (juce::Component* comp) override;

    /** Opens the text field of the value the help bar shows, when it shows a parameter's row. */
    void editHelp() override;

private:
    void forgetWindow();
    int getToolbarHeight (int width) const;
    bool isInsideHelpBar (const juce::Component* comp) const;

    /** The component itself or its nearest ancestor below the editor whose own help entry explains
        it; null inside a help source, which shows its own help. */
    juce::Component* findDocumented (juce::Component* comp) const;
    void closeHelpPopup();
    bool isStandalone() const;

    juce::OpenGLContext openGLContext;
    juce::WeakReference<VraktFrame> frame;
    std::unique_ptr<juce::Component> helpBar;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ResizableBorderComponent resizeBorder { this, &constrainer };
    juce::Component::SafePointer<juce::DocumentWindow> window;
    std::unique_ptr<juce::KeyListener> commandKeys;
    juce::KeyListener* windowKeys = nullptr;
    std::unique_ptr<juce::Component> toolbar;
    std::unique_ptr<juce::Component> productEditor;
    std::unique_ptr<juce::CallOutBox> helpPopup;
    std::unique_ptr<RichTextComp> helpText;
    juce::WeakReference<juce::Component> shownHelp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VraktFrameGUI)
};
