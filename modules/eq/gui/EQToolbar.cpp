/*
 * Keeps the toolbar of one EQ window pointed at whichever instance has the focus. A change of the
 * list selection calls changeListenerCallback, which binds the dry, wet and preset controls to the
 * focused instance and lays the bar out again, while the clear button looks that instance up on
 * each click. The reference menu closes the circle: it rewrites the list selection, the focus set
 * and the analyser set, and the toolbar listens to the first of them. The EQ is held weakly, so
 * each handler checks it before use.
 */
#include "modules/eq/gui/EQToolbar.h"

#include "framework/model/DialogService.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

ReferenceDeselector::ReferenceDeselector (EQScenes* eq)
    : instance (eq)
{
}

void ReferenceDeselector::buttonClicked (juce::Button* button)
{
    // Switching the toggle on leaves the selection as it is; only the click that turns it off
    // empties it.
    if (button->getToggleState())
        return;

    if (auto* children = instance != nullptr ? instance->getChildren() : nullptr)
        children->getSelection().deselectAll();
}

//==============================================================================
EQToolbar::EQToolbar (EQScenes* eq, MultiFXChainElement* element)
    : MultiFxToolbar (element != nullptr ? element->getMultiFxProduct() : nullptr, element)
    , referenceDeselector (eq)
    , instance (eq)
{
    if (auto* children = eq != nullptr ? eq->getChildren() : nullptr)
        children->getSelection().addChangeListener (this);

    setComponentID ("GlobalMenu");

    if (eq != nullptr)
    {
        setPowerSlider (std::make_unique<ToolbarSlider> (0, &eq->getScene().getBypassParameter(), juce::String(), false));
        getPowerSlider()->setComponentID ("EQPower");
    }

    addAndMakeVisible (clearButton);
    clearButton.setComponentID ("EQClearButton");

    getSettingsButton().setComponentID ("GlobalSettings");

    if (historyWidget != nullptr)
        historyWidget->setComponentID ("History");

    if (auto* dry = getDrySlider())
        dry->setComponentID ("DryControl");

    if (auto* wet = getWetSlider())
        wet->setComponentID ("WetControl");

    addAndMakeVisible (referencesToggle);
    // With true the toolbar also hears the button nested inside the toggle, so a popup click that
    // lands on that button still reaches mouseUp.
    referencesToggle.addMouseListener (this, true);
    referencesToggle.getButton()->addListener (&ownerRowController);
    referencesToggle.getButton()->addListener (&referenceDeselector);

    for (auto* toggle : { &bandListToggle, &bandEditorToggle, &graphToggle })
        addAndMakeVisible (*toggle);

    if (eq != nullptr)
    {
        phaseSlider = std::make_unique<ToolbarSlider> (0, &eq->getLinPhaseParameter(), juce::String(), false);
        addAndMakeVisible (*phaseSlider);
    }

    addAndMakeVisible (analyserToggle);
    clearButton.addListener (this);

    // Nothing has been broadcast yet, so this first call binds the controls to the instance
    // focused now.
    changeListenerCallback (nullptr);
}

EQToolbar::~EQToolbar()
{
    if (auto* children = instance != nullptr ? instance->getChildren() : nullptr)
        children->getSelection().removeChangeListener (this);

    clearButton.removeListener (this);
    referencesToggle.removeMouseListener (this);
    // Both listener objects are declared after the toggles and so are destroyed before them;
    // taking them off here keeps the button from holding pointers to dead listeners.
    referencesToggle.getButton()->removeListener (&referenceDeselector);
    referencesToggle.getButton()->removeListener (&ownerRowController);
    phaseSlider.reset();
    // The preset bar may show another EQ's list; it goes before that EQ can.
    setPresetBar (nullptr);
}

void EQToolbar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* children = instance != nullptr ? instance->getChildren() : nullptr;
    auto* focused = children != nullptr ? children->getFocusedInstance() : nullptr;

    // With no focused instance the dry, wet and preset controls keep what they showed last. The
    // layout runs either way.
    if (focused != nullptr)
    {
        if (auto* dry = getDrySlider())
            dry->setParameter (&focused->getDryParameter());

        if (auto* wet = getWetSlider())
            wet->setParameter (&focused->getWetParameter());

        auto* list = focused->getPresetList();
        setPresetBar (list != nullptr ? std::make_unique<PresetListGUI> (list, nullptr) : nullptr);
    }

    resized();
    repaint();
}

void EQToolbar::buttonClicked (juce::Button* button)
{
    if (button != &clearButton)
    {
        FrameToolbar::buttonClicked (button);
        return;
    }

    auto* children = instance != nullptr ? instance->getChildren() : nullptr;

    // The focused EQ can be another than the toolbar's own, so the click is passed to the listener
    // of that EQ's scene.
    if (auto* focused = children != nullptr ? children->getFocusedInstance() : nullptr)
        if (auto* listener = focused->getScene().getClearButtonListener())
            listener->buttonClicked (button);
}

void EQToolbar::resized()
{
    const int w = getWidth(), h = getHeight();
    int x = 0;

    auto place = [&x, h] (juce::Component* c, int width)
    {
        if (c != nullptr)
            c->setBounds (x, 0, width, h);

        // The position moves on even for a missing component, so the controls to the right keep
        // their places when, say, there is no preset bar.
        x += width;
    };

    place (&getSettingsButton(), h);
    place (getDrySlider(), h);
    place (getWetSlider(), h);
    place (&clearButton, h);
    place (presetBar.get(), (int) (0.4 * w));

    for (auto* toggle : { &bandListToggle, &bandEditorToggle, &graphToggle, &analyserToggle, &referencesToggle })
        place (toggle, h);

    place (phaseSlider.get(), h);
    // The history takes the slack. With w = 1000 and h = 30 the parts before it end at x = 700, so
    // it gets 1000 - 700 - 60 = 240; the help slider follows at 940, and one more height stays
    // free at the right edge.
    place (historyWidget.get(), juce::jmax (0, w - x - 2 * h));
    place (helpSlider.get(), h);

    // Placed by nobody: the EQ's power lives in the scene row and the owner row.
    if (powerSlider != nullptr)
        powerSlider->setBounds ({});
}

void EQToolbar::paintOverChildren (juce::Graphics& g)
{
    auto* children = instance != nullptr ? instance->getChildren() : nullptr;
    auto* focused = children != nullptr ? children->getFocusedInstance() : nullptr;

    if (focused == nullptr || focused == instance.get() || presetBar == nullptr)
        return;

    g.setColour (focused->getColour().withAlpha (0.2f));
    g.drawRoundedRectangle (juce::Rectangle<int> (0, 0, presetBar->getRight(), getHeight()).toFloat(), 10.0f, 10.0f);
}

void EQToolbar::mouseUp (const juce::MouseEvent& e)
{
    const auto fromToggle = e.eventComponent == &referencesToggle || referencesToggle.isParentOf (e.eventComponent);

    // A plain click on the toggle is left to its button; a popup click opens the menu, and clicks
    // from elsewhere go to the base class.
    if (fromToggle && e.mods.isPopupMenu())
        showReferenceMenu();
    else if (! fromToggle)
        MultiFxToolbar::mouseUp (e);
}

void EQToolbar::showReferenceMenu()
{
    auto* eq = instance.get();
    auto* children = eq != nullptr ? eq->getChildren() : nullptr;

    if (children == nullptr)
        return;

    // The menu runs modally: what it offers is held weakly, and what went meanwhile is skipped.
    juce::Array<juce::WeakReference<EQScenesInstanceReference>> offered;
    juce::PopupMenu editOther, showOther;
    const auto group = children->getReferencesInGroup();

    for (int i = 0; i < group.size(); ++i)
    {
        auto* reference = group.getUnchecked (i);
        // Added before the EQ itself is skipped, so that positions here match those in the group:
        // in { own, A, B } item 1002 leads back to index 2, which is B.
        offered.add (reference);

        if (reference->getReferencedInstance() == eq)
            continue;

        // Edit items count from 1000 and show items from 5000, so the id alone gives both the
        // action and the index. The ranges stay apart for up to 4000 references.
        editOther.addItem (1000 + i, reference->getInstanceName());
        showOther.addItem (5000 + i, reference->getInstanceName());
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("show other", showOther);
    menu.addSubMenu ("edit other", editOther);
    menu.addSeparator();
    menu.addItem (10000, "done");

    const auto choice = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&referencesToggle));

    if (instance == nullptr || eq->getChildren() == nullptr || choice == 0)
        return;

    auto& listSelection = children->getSelection();
    auto& focus = children->getFocusSet();
    auto& analysers = children->getSelectionSet();

    if (choice == 10000)
    {
        listSelection.deselectAll();
        focus.deselectAll();
        analysers.deselectAll();
        return;
    }

    const auto isEdit = choice < 5000;
    const auto index = choice - (isEdit ? 1000 : 5000);
    auto* chosen = juce::isPositiveAndBelow (index, offered.size()) ? offered.getReference (index).get() : nullptr;

    if (chosen == nullptr)
        return;

    auto* owner = children->getOrAddOwnerReference();
    focus.deselectAll();
    analysers.deselectAll();

    // Editing focuses the chosen instance, showing keeps the focus on the owner; the analyser set
    // gets both either way. In each branch the focused one joins the list selection last.
    if (isEdit)
    {
        listSelection.deselectAll();
        focus.addToSelection (chosen);
        analysers.addToSelection (chosen);
        analysers.addToSelection (owner);
        listSelection.addToSelection (owner);
        listSelection.addToSelection (chosen);
    }
    else
    {
        analysers.addToSelection (chosen);
        analysers.addToSelection (owner);
        focus.addToSelection (owner);
        listSelection.addToSelection (chosen);
        listSelection.addToSelection (owner);
    }
}
