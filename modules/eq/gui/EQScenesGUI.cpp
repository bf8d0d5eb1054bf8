/*
 * Builds the EQ window from five rows: owner row, band editor, master section, references pane and
 * band list, the last two hidden at first. Changes of the band list parameter lead to a new
 * layout. A popup click on the window or the references pane offers to purge stored references.
 * Key and modifier events meet in followAlt(), which monitors the scene for as long as Alt is
 * held.
 */
#include "modules/eq/gui/EQScenesGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ModifierKeysSource.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQWindowParts.h"

EQScenesGUI::EQScenesGUI (EQScenes* eq)
    : SimpleStrecher (true, false)
    , instance (eq)
{
    setComponentID ("EQMainLayout");

    auto* editor = new EditorHolder (eq);
    editor->setComponentID ("SelectedBand");
    editorHolder = editor;

    auto* bandList = new BandListHolder (eq);
    bandList->setComponentID ("BandList");
    bandListHolder = bandList;

    auto* children = eq != nullptr ? eq->getChildren() : nullptr;
    auto master = eq != nullptr ? EQWindowParts::createMasterSection (*eq) : nullptr;
    auto owner = children != nullptr ? EQWindowParts::createOwnerRow (*children) : nullptr;
    auto pane = eq != nullptr ? EQWindowParts::createReferencesPane (*eq) : nullptr;

    // Without an EQ the rows still hold their places.
    if (master == nullptr)
        master = std::make_unique<juce::Component>();

    if (owner == nullptr)
        owner = std::make_unique<juce::Component>();

    if (pane == nullptr)
        pane = std::make_unique<juce::Component>();

    // The row's own area passes clicks on to the window, where mouseUp() can offer its menu; the
    // row's children still get theirs.
    owner->setInterceptsMouseClicks (false, true);
    owner->setComponentID ("EQMasterUI");
    pane->setComponentID ("ReferencesList");
    // These pointers are taken now because release() below empties the unique_ptrs.
    ownerRow = owner.get();
    masterSection = master.get();
    referencesPane = pane.get();

    const double s = DrommelLook::getInstance()->iconSize;
    const auto n = children != nullptr ? children->size() : 0;

    addRow (owner.release(), false, true, 2 * s, 2 * s, 2 * s);
    addRow (editor, false, true, 2 * s, 2 * s, 2 * s);
    addRow (master.release(), true, true, -0.1, -1.0, -0.9);
    // The last size allows one icon size plus two for each child: with 3 children, 7 icon sizes.
    // The count is read here, once, during construction.
    addRow (pane.release(), false, true, -0.1, -1.0, s + 2 * s * n);
    referencesPane->setVisible (false);
    addRow (bandList, false, true, 7 * s, 7 * s, 7 * s);
    bandList->setVisible (false);

    // False limits this to events on the pane itself; clicks on its children aren't forwarded.
    referencesPane->addMouseListener (this, false);

    if (eq != nullptr)
        eq->getBandListParameter().addChangeListener (this);

    // The null constrainer sets no size limits. The border is added hidden and stays so until
    // setResizerVisible (true).
    resizer = std::make_unique<juce::ResizableBorderComponent> (this, nullptr);
    addChildComponent (*resizer);

    changeListenerCallback (nullptr);
    addKeyListener (this);
}

EQScenesGUI::~EQScenesGUI()
{
    removeKeyListener (this);

    if (referencesPane != nullptr)
        referencesPane->removeMouseListener (this);

    if (auto* eq = instance.get())
    {
        eq->getBandListParameter().removeChangeListener (this);

        // A window closed while Alt is held leaves no band sounding alone.
        followAlt (false);
    }
}

void EQScenesGUI::setResizerVisible (bool shouldBeVisible)
{
    resizer->setVisible (shouldBeVisible);
}

void EQScenesGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    resized();
}

void EQScenesGUI::resized()
{
    SimpleStrecher::resized();

    // The constructor makes the resizer after the rows, so a layout that runs before then finds
    // none.
    if (resizer != nullptr)
    {
        resizer->setBounds (getLocalBounds());
        // The border has to lie above the rows to get the mouse at the window's edge; its hit test
        // leaves the middle to the rows beneath.
        resizer->toFront (false);
    }
}

void EQScenesGUI::mouseUp (const juce::MouseEvent& e)
{
    auto* eq = instance.get();

    if (eq == nullptr || ! e.mods.isPopupMenu())
        return;

    // The handler serves both the window and the pane it listens to, so clicks that began on
    // another component are ignored.
    if (e.eventComponent != this && e.eventComponent != referencesPane.getComponent())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "purge stored references");

    if (DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (e.eventComponent)) != 1)
        return;

    // The menu ran modally: the EQ may have gone meanwhile.
    if (instance == nullptr || eq->getChildren() == nullptr)
        return;

    HistorySource::beginTransaction ("purge items", this);
    eq->getChildren()->purgeUnresolvedReferences (HistorySource::findHistory (this));
}

bool EQScenesGUI::keyStateChanged (bool)
{
    // Reads the modifiers' current state, since this callback doesn't say which key changed.
    // Returning false leaves the key to other handlers.
    followAlt (ModifierKeysSource::getCurrent().isAltDown());
    return false;
}

// The KeyListener overload, reached because the constructor registers the window as its own key
// listener; it shares the Component overload's handling.
bool EQScenesGUI::keyStateChanged (bool isKeyDown, juce::Component*)
{
    return EQScenesGUI::keyStateChanged (isKeyDown);
}

void EQScenesGUI::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    followAlt (modifiers.isAltDown());
    SimpleStrecher::modifierKeysChanged (modifiers);
}

void EQScenesGUI::followAlt (bool altDown)
{
    auto* eq = instance.get();

    // Several callbacks may report the same press. Acting only when the state differs keeps
    // repeated reports from starting or stopping the monitoring again.
    if (eq == nullptr || eq->isMonitoring() == altDown)
        return;

    eq->setMonitoring (altDown);

    if (altDown)
        eq->getScene().startMonitoring();
    else
        eq->getScene().stopMonitoring();
}
