#include "modules/eq/gui/EQOwnerRow.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/EQScenesInstanceReference.h"

namespace
{
/** Holds the row's place while the reference has no view: the look's base with a thin outline. */
class StandIn final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        auto& look = *DrommelLook::getInstance();
        g.fillAll (look.darkColour);
        g.setColour (look.baseColour.brighter (0.2f));
        g.drawRect (getLocalBounds());
    }
};
} // namespace

EQOwnerRow::EQOwnerRow (EQScenesChildren& list)
    : children (&list)
{
    referencesToggle.setComponentID ("ReferenceButton");
    bandListToggle.setComponentID ("BandListButton");
    addAndMakeVisible (referencesToggle);
    addAndMakeVisible (bandListToggle);

    showOwnerReference();
    list.addChangeListener (this);
}

EQOwnerRow::~EQOwnerRow()
{
    if (auto* list = children.get())
        list->removeChangeListener (this);
}

void EQOwnerRow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A read may delete the reference shown, or give the EQ another id than the one it stands for.
    auto* list = dynamic_cast<EQScenesChildren*> (children.get());
    auto* owner = list != nullptr ? list->getOwner() : nullptr;

    if (shown == nullptr || shown->getParentList() != list || (owner != nullptr && shown->getId() != owner->getId()))
        showOwnerReference();
}

void EQOwnerRow::showOwnerReference()
{
    auto* list = dynamic_cast<EQScenesChildren*> (children.get());
    auto* reference = list != nullptr ? list->getOrAddOwnerReference() : nullptr;
    shown = reference;

    if (referenceRow != nullptr)
        removeChildComponent (referenceRow.get());

    referenceRow = reference != nullptr ? reference->createListComponent() : nullptr;

    if (referenceRow == nullptr)
        referenceRow = std::make_unique<StandIn>();

    // As the row it wraps: its own area takes no clicks, so the window's purge menu stays reachable.
    referenceRow->setInterceptsMouseClicks (false, true);
    addAndMakeVisible (*referenceRow);
    resized();
}

void EQOwnerRow::resized()
{
    auto area = getLocalBounds();
    auto column = area.removeFromRight (getHeight() / 2);

    referencesToggle.setBounds (column.removeFromTop (column.getHeight() / 2));
    bandListToggle.setBounds (column);

    if (referenceRow != nullptr)
        referenceRow->setBounds (area);
}
