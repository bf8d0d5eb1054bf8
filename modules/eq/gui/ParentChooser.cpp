/*
 * Follows the registry of EQs to keep the parent's name current, and sets a new parent from a
 * menu. The menu blocks while it is open, so the EQ and this label are both checked again before
 * the choice is applied.
 */
#include "modules/eq/gui/ParentChooser.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScenes.h"

ParentChooser::ParentChooser (EQScenes* eq)
    : instance (eq)
{
    setJustificationType (juce::Justification::centred);
    EQInstanceList::getInstance()->addChangeListener (this);
    changeListenerCallback (nullptr);
}

ParentChooser::~ParentChooser()
{
    // Asks without creating, so that a late destructor does not bring the registry back to life.
    if (auto* list = EQInstanceList::getInstanceWithoutCreating())
        list->removeChangeListener (this);
}

void ParentChooser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* eq = instance.get())
    {
        auto* parent = eq->getParent();
        setText (parent != nullptr ? parent->getName() : juce::String ("-"), juce::dontSendNotification);
    }
}

void ParentChooser::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
}

void ParentChooser::mouseUp (const juce::MouseEvent&)
{
    auto* eq = instance.get();

    if (eq == nullptr)
        return;

    // The registry can change while the menu is open, so the choice is kept by reference, not index.
    const auto registered = EQInstanceList::getInstance()->getInstances();
    juce::Array<juce::WeakReference<EQScenes>> offered;
    auto* parent = eq->getParent();
    juce::PopupMenu menu;

    for (int i = registered.size(); --i >= 0;)
    {
        auto* other = registered.getUnchecked (i);

        if (other == nullptr || other == eq)
            continue;

        // Ids start at 2, as 0 means dismissed and 1 means "none". EQs this one depends on are
        // greyed out, the present parent is ticked.
        menu.addItem (i + 2, other->getName(), ! eq->dependsOn (other), other == parent);
    }

    // Takes every entry, even those the menu skipped, so that indices agree: of { A, own, B }, B
    // has id 4 and is found at 4 - 2 = 2.
    for (auto* other : registered)
        offered.add (other);

    menu.addSeparator();
    menu.addItem (1, "none", true, parent == nullptr);

    juce::Component::SafePointer<juce::Component> self (this);
    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));

    if (result <= 0 || self == nullptr || (eq = instance.get()) == nullptr)
        return;

    if (result == 1)
    {
        eq->setParent (nullptr);
        return;
    }

    if (auto* chosen = offered[result - 2].get())
        eq->setParent (chosen);
}
