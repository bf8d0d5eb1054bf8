/*
 * Keeps small always-on-top windows, each showing an editor component for an audio item, in one
 * list that owns them. openFor builds a window through create, which also adds it to the list, and
 * then follows the item's change messages to keep the title current. Windows are found by the
 * item's address, which is only compared here. A window goes when closeAllFor is called, when its
 * editor is deleted elsewhere, or at shutdown.
 */
#include "framework/gui/frame/QuickEditorWindow.h"

#include "framework/gui/layout/LayoutSlotProvider.h"

/** Owns the open windows; deleted at shutdown, before the framework goes. */
class QuickEditorWindow::WindowList final : public juce::DeletedAtShutdown
{
public:
    ~WindowList() override
    {
        // Cleared first, so that code run while the windows are deleted gets null from
        // getInstanceWithoutCreating and cannot reach this half-emptied list.
        clearSingletonInstance();

        while (! windows.isEmpty())
            delete windows.removeAndReturn (windows.size() - 1);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (WindowList)

    juce::Array<QuickEditorWindow*> windows;
};

JUCE_IMPLEMENT_SINGLETON (QuickEditorWindow::WindowList)

QuickEditorWindow::QuickEditorWindow (AudioItem* s, const juce::String& title)
    : juce::ResizableWindow (title, true)
    , sourceKey (s)
    , source (s)
{
}

QuickEditorWindow::~QuickEditorWindow()
{
    if (broadcaster != nullptr && source != nullptr)
        broadcaster->removeChangeListener (this);

    // The order matters: stop listening, detach the content, then delete an owned editor.
    // Otherwise its deletion would call componentBeingDeleted on a window already being destroyed.
    if (auto* e = editor.getComponent())
        e->removeComponentListener (this);

    clearContentComponent();
    ownedEditor.reset();
}

QuickEditorWindow* QuickEditorWindow::openFor (AudioItem* s, juce::Component* e, juce::Component* near, const juce::String& prefix, const juce::String& suffix)
{
    if (e == nullptr)
        return nullptr;

    // The window takes its size from the editor, so an editor of 0 by 300 becomes 100 by 100
    // rather than opening without a width.
    if (e->getWidth() < 1 || e->getHeight() < 1)
        e->setSize (100, 100);

    auto* window = create (s, e, near, prefix + (s != nullptr ? s->getName() : juce::String()) + suffix);
    window->titlePrefix = prefix;
    window->titleSuffix = suffix;

    if (s != nullptr)
    {
        window->broadcaster = s;
        s->addChangeListener (window);
    }

    return window;
}

QuickEditorWindow* QuickEditorWindow::create (AudioItem* s, juce::Component* e, juce::Component* near, const juce::String& title)
{
    auto* window = new QuickEditorWindow (s, title);
    window->addToDesktop();
    window->setAlwaysOnTop (true);

    // An alert's buttons are listened to so that buttonClicked can store the command id of the one
    // pressed.
    if (dynamic_cast<juce::AlertWindow*> (e) != nullptr)
        for (int i = e->getNumChildComponents(); --i >= 0;)
            if (auto* b = dynamic_cast<juce::Button*> (e->getChildComponent (i)))
                b->addListener (window);

    window->editor = e;
    window->setContentNonOwned (e, true);
    e->addComponentListener (window);

    // Before centring: the border changes the window's size.
    window->setResizable (true, false);

    if (auto* provider = LayoutSlotProvider::findFor (near))
    {
        if (auto* owner = provider->getOwnerComponent())
        {
            // Becoming a child takes the window off the desktop, so the centre below is in the
            // owner's coordinates.
            owner->addAndMakeVisible (window);
            window->setCentrePosition (owner->getLocalBounds().getCentre());
        }
    }

    WindowList::getInstance()->windows.add (window);
    return window;
}

// Returns a copy in opening order; a null item matches the windows made without one.
juce::Array<QuickEditorWindow*> QuickEditorWindow::getWindowsFor (AudioItem* s)
{
    juce::Array<QuickEditorWindow*> found;

    if (auto* list = WindowList::getInstanceWithoutCreating())
        for (auto* w : list->windows)
            if (w->sourceKey == s)
                found.add (w);

    return found;
}

bool QuickEditorWindow::bringToFrontFor (AudioItem* s)
{
    const auto windows = getWindowsFor (s);

    if (windows.isEmpty())
        return false;

    // The last in the list is the one opened most recently.
    auto* window = windows.getLast();
    window->setVisible (true);
    window->toFront (true);
    return true;
}

void QuickEditorWindow::closeAllFor (AudioItem* s)
{
    auto* list = WindowList::getInstanceWithoutCreating();

    if (list == nullptr)
        return;

    // Walks the copy, since the loop shortens the real list; each window leaves that list before
    // it is deleted.
    for (auto* w : getWindowsFor (s))
    {
        list->windows.removeFirstMatchingValue (w);
        delete w;
    }
}

void QuickEditorWindow::setOwnedEditor (std::unique_ptr<juce::Component> e)
{
    ownedEditor = std::move (e);
}

void QuickEditorWindow::changeListenerCallback (juce::ChangeBroadcaster* b)
{
    if (b == broadcaster && source != nullptr)
        setName (titlePrefix + source->getName() + titleSuffix);
}

void QuickEditorWindow::componentBeingDeleted (juce::Component& c)
{
    if (&c != editor.getComponent())
        return;

    // With the listener removed and the pointer cleared, the window's destructor no longer touches
    // the dying editor.
    c.removeComponentListener (this);
    editor = nullptr;
    clearContentComponent();

    // This window goes too: nothing of it is touched once the loop has begun.
    const auto key = sourceKey;

    if (auto* list = WindowList::getInstanceWithoutCreating())
        for (int i = list->windows.size(); --i >= 0;)
            if (list->windows[i]->sourceKey == key)
                delete list->windows.removeAndReturn (i);
}

void QuickEditorWindow::buttonClicked (juce::Button* b)
{
    result = b->getCommandID();
}
