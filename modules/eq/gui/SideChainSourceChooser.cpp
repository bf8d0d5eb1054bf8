#include "modules/eq/gui/SideChainSourceChooser.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"

SideChainSourceChooser::SideChainSourceChooser (EQSceneBand* bandToShow)
    : band (bandToShow)
{
    setJustificationType (juce::Justification::centred);

    if (auto* b = band.get())
        b->addChangeListener (this);

    changeListenerCallback (nullptr);
}

SideChainSourceChooser::~SideChainSourceChooser()
{
    if (auto* b = band.get())
        b->removeChangeListener (this);
}

void SideChainSourceChooser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    juce::String text ("-");

    if (b->getSideChainSource() != nullptr)
        text = b->getSideChainSourceName();
    else if (b->usesExternalSideChain())
        text = "external";

    setText (text, juce::dontSendNotification);
}

void SideChainSourceChooser::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
    juce::Label::paint (g);
}

void SideChainSourceChooser::mouseUp (const juce::MouseEvent&)
{
    auto* b = band.get();
    auto* scene = b != nullptr ? b->getScene() : nullptr;
    auto* own = scene != nullptr ? scene->getOwner() : nullptr;

    if (own == nullptr || ! isEnabled())
        return;

    auto* current = b->getSideChainSource();
    const bool external = b->usesExternalSideChain();

    // The registry may change while the menu is open: the choice is applied only to an EQ that
    // still lives.
    juce::Array<juce::WeakReference<EQScenes>> offered;
    juce::PopupMenu menu;

    if (own->getParent() != nullptr)
    {
        const auto instances = EQInstanceList::getInstance()->getInstances();

        for (int i = instances.size(); --i >= 0;)
        {
            auto* other = instances.getUnchecked (i);

            if (other == own)
                continue;

            while (offered.size() <= i)
                offered.add (nullptr);

            offered.set (i, other);
            menu.addItem (i + 1, other->getName(), ! other->dependsOn (own), other == current);
        }

        menu.addSeparator();
    }

    if (own->getNumInputChannels() > own->getNumOutputChannels())
    {
        menu.addItem (externalId, "external", true, external);
        menu.addSeparator();
    }

    menu.addItem (noneId, "none", true, current == nullptr && ! external);

    juce::Component::SafePointer<SideChainSourceChooser> self (this);
    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));

    // The chooser's own members are gone with it: look at the band only through a living chooser.
    if (self == nullptr || result == 0)
        return;

    b = band.get();

    if (b == nullptr)
        return;

    if (result == externalId)
    {
        b->setExternalSideChain (true);
    }
    else if (result == noneId)
    {
        b->setSideChainSourceName ({});
        b->setExternalSideChain (false);
    }
    else if (juce::isPositiveAndBelow (result - 1, offered.size()))
    {
        auto* chosen = offered.getReference (result - 1).get();

        if (chosen == nullptr)
            return;

        b->setSideChainSourceName (chosen->getName());
        b->setExternalSideChain (false);
    }
    else
    {
        return;
    }

    b->sendChangeMessage();
    changeListenerCallback (nullptr);
}
