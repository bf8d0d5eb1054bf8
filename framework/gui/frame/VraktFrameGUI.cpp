#include "framework/gui/frame/VraktFrameGUI.h"

#include "framework/gui/frame/FrameToolbar.h"
#include "framework/gui/help/DocTool.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/MappedImage.h"
#include "framework/gui/widgets/ParameterAnalyzer.h"
#include "framework/gui/widgets/ParameterSlider.h"
#include "framework/model/DialogService.h"
#include "framework/model/MakerFolders.h"
#include "framework/model/ModifierKeysSource.h"

namespace
{
/** The frame's key mappings, tried first along the focused component's chain of command targets
    and, when that chain ends before any target of the command, on the editor itself: a click on a
    control that ends the chain, or on one that has since gone, must not leave the editor's keys dead. */
class EditorCommandKeys final : public juce::KeyListener
{
public:
    EditorCommandKeys (juce::ApplicationCommandTarget& target, VraktFrame* f)
        : editor (target)
        , frame (f)
    {
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        auto* f = frame.get();
        auto* mappings = f != nullptr ? f->getKeyMappings() : nullptr;

        if (mappings == nullptr)
            return false;

        const auto command = mappings->findCommandForKeyPress (key);

        if (command == 0)
            return false;

        return mappings->keyPressed (key, origin) || editor.invokeDirectly (command, false);
    }

private:
    juce::ApplicationCommandTarget& editor;
    juce::WeakReference<VraktFrame> frame;
};
} // namespace

VraktFrameGUI::VraktFrameGUI (VraktFrame* f)
    : juce::AudioProcessorEditor (f)
    , LayoutSlotProvider (f, this)
    , frame (f)
{
    setComponentID ("UI");
    commandIds.addArray ({ saveCommand, saveAsCommand, openCommand, newCommand, undoCommand, redoCommand, quitCommand, preferencesCommand, toggleFullscreenCommand });
    juce::LookAndFeel::setDefaultLookAndFeel (DrommelLook::getInstance());

    if (f != nullptr)
    {
        f->addChangeListener (this);

        // So that the standalone window's keys reach these commands; no two of them share a key.
        f->registerAllCommandsForTarget (this);
    }

    addChildComponent (resizeBorder);
    resizeBorder.setAlwaysOnTop (true);
    resizeBorder.setAlpha (0.2f);

    // Hosts and the standalone window size the editor within the same limits; the corner grip
    // shows where to take hold of it, as a window corner in a host may belong to the host.
    setConstrainer (&constrainer);
    setResizable (true, true);

    setOpaque (true);
    MappedComponentCache::bufferToImage (*this);

    auto* product = getProduct();

    if (product != nullptr)
        helpBar = product->createStatusBar();

    if (helpBar != nullptr)
        addAndMakeVisible (*helpBar);

    if (f != nullptr)
        f->getPowerParameter().addChangeListener (this);

    changeListenerCallback (nullptr);
    setWantsKeyboardFocus (true);

    // Also in hosts, where there is no window of ours to listen on.
    commandKeys = std::make_unique<EditorCommandKeys> (*this, f);
    addKeyListener (commandKeys.get());

    // The hover help sees the mouse over every component inside, those added later too.
    addMouseListener (this, true);

    if (product != nullptr && product->getOpenGLParameter().isOn())
        openGLContext.attachTo (*this);

    if (helpBar != nullptr)
        helpBar->setComponentID ("InlineHelpBar");
}

VraktFrameGUI::~VraktFrameGUI()
{
    openGLContext.detach();

    if (auto* f = frame.get())
    {
        f->getPowerParameter().removeChangeListener (this);
        f->removeChangeListener (this);
    }

    if (helpBar != nullptr)
        helpBar->deleteAllChildren();

    shownHelp = nullptr;
    helpPopup.reset();
    helpText.reset();
    productEditor.reset();
    toolbar.reset();
    forgetWindow();
    helpBar.reset();
    removeKeyListener (commandKeys.get());
}

//==============================================================================
int VraktFrameGUI::getHelpBarHeight() const
{
    return getHelpBarHeightFor (productEditor != nullptr ? productEditor->getWidth() : getWidth());
}

int VraktFrameGUI::getHelpBarHeightFor (int width)
{
    const auto iconSize = DrommelLook::getInstance()->iconSize;
    const auto least = 1.2 * iconSize;

    if (width <= 0)
        return (int) least;

    return (int) juce::jmax ((double) (iconSize * (600 / width)), least);
}

int VraktFrameGUI::getToolbarHeight (int width) const
{
    // Width 0 stands for the toolbar's parent's width; a toolbar of another kind keeps its own height.
    if (auto* frameToolbar = dynamic_cast<FrameToolbar*> (toolbar.get()))
        return frameToolbar->getPreferredHeight (width);

    return toolbar != nullptr ? toolbar->getHeight() : 0;
}

void VraktFrameGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* f = frame.get();
    auto* product = f != nullptr ? f->getProduct() : nullptr;

    resizeBorder.setVisible (true);

    if (toolbar == nullptr && product != nullptr)
        if ((toolbar = product->createToolbar()) != nullptr)
            addAndMakeVisible (*toolbar);

    if (productEditor == nullptr && product != nullptr)
    {
        productEditor = product->createEditor();

        if (product->hasFixedEditorSize())
        {
            const auto r = product->getFixedEditorBounds();
            const auto helpBarHeight = helpBar != nullptr ? getHelpBarHeight() : 0;
            f->setEditorSize ((int) r.getWidth(), (int) ((float) helpBarHeight + ((float) getToolbarHeight ((int) r.getWidth()) + r.getHeight())));
        }

        if (productEditor != nullptr)
        {
            addSlot (productEditor.get(), "product");
            addAndMakeVisible (*productEditor);
        }
    }

    if (getParentComponent() != nullptr)
        resized();
    else if (productEditor != nullptr && productEditor->getWidth() > 0 && productEditor->getHeight() > 0)
        ; // the product editor's own size stands
    else if (f != nullptr && ! f->getEditorFlag())
        setSize (juce::jmax (f->getShownEditorSize().getWidth(), constrainer.getMinimumWidth()),
                 juce::jmax (f->getShownEditorSize().getHeight(), constrainer.getMinimumHeight()));

    repaint();
    restoreFromStore();
    resized();
}

void VraktFrameGUI::resized()
{
    const auto width = getWidth();
    auto height = getHeight();
    auto top = 0;

    if (toolbar != nullptr)
    {
        toolbar->setBounds (0, 0, width, getToolbarHeight (0));
        top = toolbar->getHeight();
    }

    if (helpBar != nullptr)
    {
        // Sized for the width the product editor is about to get, not the one it leaves: with its
        // old width a resize would show last layout's bar until the next one.
        const auto barHeight = getHelpBarHeightFor (productEditor != nullptr ? width : getWidth());
        helpBar->setBounds (0, height - barHeight, width, barHeight);

        if (auto* first = helpBar->getChildComponent (0))
            first->setBounds (0, 0, helpBar->getWidth(), barHeight);

        height -= barHeight;
    }

    if (productEditor != nullptr)
    {
        auto* product = getProduct();
        auto productHeight = height - top;

        if (product != nullptr && product->hasFixedEditorSize())
        {
            const auto r = product->getFixedEditorBounds();
            productHeight = r.getWidth() > 0.0f ? (int) ((float) width / r.getWidth() * r.getHeight()) : 0;
        }

        productEditor->setBounds (0, top, width, productHeight);
    }

    resizeBorder.setBounds (getLocalBounds());

    if (auto* f = frame.get())
        f->editorResized (getWidth(), getHeight());

    updateConstrainer();
}

void VraktFrameGUI::updateConstrainer()
{
    auto* product = getProduct();

    if (product == nullptr)
        return;

    if (product->hasFixedEditorSize())
    {
        // A missing toolbar or help bar counts as 0 high.
        const auto r = product->getFixedEditorBounds();
        const auto w = (double) getWidth();
        const auto helpBarHeight = helpBar != nullptr ? helpBar->getHeight() : 0;
        const auto total = (double) (toolbar != nullptr ? toolbar->getHeight() : 0) + helpBarHeight + (r.getWidth() > 0.0f ? w * r.getHeight() / r.getWidth() : 0.0);
        const auto ratio = total > 0.0 ? w / total : 0.0;
        constrainer.setFixedAspectRatio (juce::jmax (0.0, ratio));
        return;
    }

    const auto bounds = product->getDefaultEditorBounds();
    constrainer.setMinimumSize ((int) bounds.getWidth(), (int) bounds.getHeight());
}

//==============================================================================
void VraktFrameGUI::parentHierarchyChanged()
{
    // JUCE's standalone window puts the editor inside a content component of its own, so the
    // window is the nearest enclosing one rather than the direct parent. A window the editor has
    // left keeps no key listener of a frame it no longer shows.
    auto* enclosing = findParentComponentOfClass<juce::DocumentWindow>();

    if (enclosing == window.getComponent())
        return;

    forgetWindow();
    auto* f = frame.get();

    if (enclosing == nullptr || f == nullptr)
        return;

    window = enclosing;
    window->addComponentListener (this);
    windowKeys = commandKeys.get();
    window->addKeyListener (windowKeys);
}

void VraktFrameGUI::forgetWindow()
{
    if (auto* w = window.getComponent())
    {
        w->removeComponentListener (this);

        if (windowKeys != nullptr)
            w->removeKeyListener (windowKeys);
    }

    window = nullptr;
    windowKeys = nullptr;
}

void VraktFrameGUI::componentBroughtToFront (juce::Component& component)
{
    auto* f = frame.get();

    if (&component == window.getComponent() && f != nullptr && f->getEditorFlag())
        toFront (true);
}

void VraktFrameGUI::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
}

void VraktFrameGUI::paintOverChildren (juce::Graphics& g)
{
    auto* f = frame.get();

    if (f != nullptr && f->getPowerParameter().getValue() == 0.0)
        g.fillAll (DrommelLook::getInstance()->veilColour);
}

//==============================================================================
juce::XmlElement* VraktFrameGUI::getUIStateElement()
{
    auto* product = getProduct();
    return product != nullptr ? &product->getUIState() : nullptr;
}

Product* VraktFrameGUI::getProduct()
{
    auto* f = frame.get();
    return f != nullptr ? f->getProduct() : nullptr;
}

VraktHistory* VraktFrameGUI::getHistory()
{
    auto* f = frame.get();
    return f != nullptr ? f->getHistory() : nullptr;
}

juce::CriticalSection& VraktFrameGUI::getLock()
{
    auto* f = frame.get();
    return f != nullptr ? f->getLock() : LockSource::getFallbackLock();
}

ContextEditorManager* VraktFrameGUI::getContextEditorManager()
{
    auto* f = frame.get();
    return f != nullptr ? &f->getContextEditorManager() : nullptr;
}

//==============================================================================
int VraktFrameGUI::getHelpDelay() const
{
    auto* f = frame.get();
    auto* product = f != nullptr ? f->getProduct() : nullptr;
    return product != nullptr ? (int) (product->getHelpDelayParameter().getValue() * 1000.0) : HelpRenderer::getHelpDelay();
}

bool VraktFrameGUI::isInsideHelpBar (const juce::Component* comp) const
{
    return helpBar != nullptr && (comp == helpBar.get() || helpBar->isParentOf (comp));
}

void VraktFrameGUI::mouseDown (const juce::MouseEvent&)
{
    // Controls that take no focus leave it where it was; when nothing inside holds it, the editor
    // takes it, so that its keys arrive.
    if (isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void VraktFrameGUI::mouseEnter (const juce::MouseEvent& e)
{
    auto* comp = e.eventComponent;

    if (comp == this || helpBar == nullptr || isInsideHelpBar (comp))
        return;

    // Help sources arm the renderer themselves, with their own help view.
    if (dynamic_cast<HelpCompSource*> (comp) != nullptr)
        return;

    // What has no tooltip but a help entry (its own or its control's) explains itself as well.
    auto* client = dynamic_cast<juce::TooltipClient*> (comp);
    const auto explained = (client != nullptr && client->getTooltip().isNotEmpty()) || findDocumented (comp) != nullptr;

    if (client != nullptr || explained)
        setHoveredComponent (explained ? comp : nullptr);
}

juce::Component* VraktFrameGUI::findDocumented (juce::Component* comp) const
{
    // A control explains the parts it is made of (a search box's field, a row's labels), the editor
    // itself nothing: its entry is the general note. Inside a help source the source speaks.
    auto* docs = DocTool::getInstance();

    for (auto* c = comp; c != nullptr && c != this; c = c->getParentComponent())
    {
        if (dynamic_cast<HelpCompSource*> (c) != nullptr)
            return nullptr;

        if (c->getComponentID().isNotEmpty() && docs->getHelpText (c).trim().isNotEmpty())
            return c;
    }

    return nullptr;
}

void VraktFrameGUI::helpFor (juce::Component* comp)
{
    if (helpBar == nullptr || comp == nullptr)
        return;

    juce::String text;

    // Entries end in a line break, which would lift a one-line label's text off its centre.
    if (comp->getComponentID().isNotEmpty())
        text = DocTool::getInstance()->getHelpText (comp).trim();

    if (text.isEmpty())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (comp))
            text = client->getTooltip();

    if (text.isEmpty())
        if (auto* documented = findDocumented (comp))
            text = DocTool::getInstance()->getHelpText (documented).trim();

    if (text.isEmpty())
        return;

    helpBar->deleteAllChildren();

    // A text the bar cannot hold whole is not squeezed or cut: the bar says there is more to read.
    auto* look = DrommelLook::getInstance();
    const auto font = look->getFontForHeight ((float) look->iconSize);

    if (font.getStringWidthFloat (text) > (float) helpBar->getWidth())
        text = "...";

    auto* label = new juce::Label ({}, {});
    label->setFont (font);
    label->setMinimumHorizontalScale (1.0f);
    label->setJustificationType (juce::Justification::centred);
    label->setBounds (0, 0, helpBar->getWidth(), helpBar->getHeight());
    label->setText (text, juce::dontSendNotification);
    helpBar->addAndMakeVisible (label);
}

void VraktFrameGUI::showHelp (HelpCompSource* source)
{
    if (helpBar == nullptr)
        return;

    helpBar->deleteAllChildren();

    if (source == nullptr)
        return;

    if (auto comp = source->createHelpComponent())
    {
        comp->setBounds (0, 0, helpBar->getWidth(), helpBar->getHeight());
        helpBar->addAndMakeVisible (comp.release());
    }
}

void VraktFrameGUI::editHelp()
{
    if (helpBar == nullptr)
        return;

    if (auto* row = dynamic_cast<ParameterAnalyzer*> (helpBar->getChildComponent (0)))
        if (auto* value = row->getEditor())
            value->showEditor();
}

//==============================================================================
int VraktFrameGUI::getHelpPopupWidthFor (int editorWidth)
{
    return (int) juce::jmin ((double) juce::jmax (editorWidth / 3, 300), editorWidth * 0.8);
}

void VraktFrameGUI::closeHelpPopup()
{
    helpPopup.reset();
    shownHelp = nullptr;
}

void VraktFrameGUI::mouseMove (const juce::MouseEvent& e)
{
    auto* comp = e.eventComponent;
    auto* f = frame.get();
    const auto keys = ModifierKeysSource::getCurrent();
    const auto asked = (keys.isCtrlDown() && keys.isAltDown()) || (f != nullptr && f->getShowHelpParameter().getValue() != 0.0);

    if (comp == nullptr || (dynamic_cast<juce::TooltipClient*> (comp) == nullptr && findDocumented (comp) == nullptr) || ! asked)
    {
        // Alt keeps the popup while the mouse travels, onto the popup itself for one.
        if (! keys.isAltDown())
            closeHelpPopup();

        return;
    }

    auto* documented = DocTool::getInstance()->findHelpComponent (comp, false);

    if (documented == nullptr || documented == shownHelp.get())
        return;

    shownHelp = documented;
    auto text = DocTool::getInstance()->renderHelp (documented);
    text.setJustification (juce::Justification::centred);
    auto newText = std::make_unique<RichTextComp> (text, getHelpPopupWidthFor (getWidth()));

    helpPopup.reset();
    helpText = std::move (newText);

    const auto area = getLocalArea (documented, documented->getLocalBounds());
    helpPopup = std::make_unique<juce::CallOutBox> (*helpText, area, this);
    helpPopup->setAlwaysOnTop (true);

    // Taking the focus would end (and commit) a value being typed, in the help bar's row say.
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    toFront (dynamic_cast<const juce::TextEditor*> (focused) == nullptr);
}

//==============================================================================
bool VraktFrameGUI::isStandalone() const
{
    auto* f = frame.get();
    return f != nullptr && f->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void VraktFrameGUI::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    auto* history = getHistory();
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    if (id == undoCommand || id == redoCommand)
    {
        const auto isUndo = id == undoCommand;
        const auto step = history == nullptr ? juce::String()
                          : isUndo           ? history->getUndoDescription()
                                             : history->getRedoDescription();
        const auto name = (isUndo ? "undo: " : "redo: ") + step;

        info.setInfo (name, name, "edit", 0);
        info.addDefaultKeypress (isUndo ? 'z' : 'y', ctrl);
        info.setActive (history != nullptr && (isUndo ? history->canUndo() : history->canRedo()));
        return;
    }

    fillFrameCommandInfo (id, info);

    // Inside a host, quitting is the host's business.
    if (id == quitCommand)
        info.setActive (isStandalone());
}

bool VraktFrameGUI::perform (const InvocationInfo& info)
{
    auto* f = frame.get();

    switch (info.commandID)
    {
        case saveCommand:
            saveState();
            return true;

        case saveAsCommand:
        case openCommand:
        case preferencesCommand:
            return true;

        case newCommand:
            if (f != nullptr)
                f->resetProduct();
            return true;

        case undoCommand:
        case redoCommand:
        {
            auto* history = getHistory();

            if (history == nullptr)
                return true;

            // The audio block renders under the frame lock, as it does for the undo buttons.
            if (info.commandID == undoCommand)
                history->undoUnder (getLock());
            else
                history->redoUnder (getLock());

            return true;
        }

        case quitCommand:
            // The application's own way out saves the state; a reset would lose it.
            if (isStandalone())
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            return true;

        case toggleFullscreenCommand:
            if (f != nullptr)
                f->toggleEditorFlag();
            return true;

        default:
            return performOnNextTarget (info);
    }
}

void VraktFrameGUI::saveState()
{
    auto* product = getProduct();

    if (product == nullptr)
        return;

    juce::XmlElement root (product->getName());
    product->writeXmlElement (root, 0);

    DialogService::FileRequest request;
    request.kind = DialogService::FileRequest::Kind::saveFile;
    request.title = "save";
    request.patterns = "*.xml";
    request.warnAboutOverwriting = true;

    const auto chosen = DialogService::getCurrent().chooseFile (request);

    if (chosen == juce::File())
        return;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    if (! replaceFileWhole (chosen, [&] (juce::OutputStream& out)
                            { root.writeTo (out, format); return true; }))
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "save", "Couldn't write to the specified file!", this);
}
