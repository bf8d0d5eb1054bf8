#include "modules/eq/gui/EQWindowParts.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/eq/EQScenesInstanceReference.h"
#include "modules/eq/gui/EQMasterGUI.h"
#include "modules/eq/gui/EQOwnerRow.h"
#include "modules/eq/gui/ReferencesPane.h"

namespace
{
/** Holds a row's place while its view is not built: the look's base with a thin outline. */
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

std::unique_ptr<juce::Component> EQWindowParts::createOwnerRow (EQScenesInstanceReference& ownerReference)
{
    if (auto row = ownerReference.createListComponent())
        return std::make_unique<EQOwnerRow> (std::move (row));

    return std::make_unique<StandIn>();
}

std::unique_ptr<juce::Component> EQWindowParts::createMasterSection (EQScenes& eq)
{
    return std::make_unique<EQMasterGUI> (&eq);
}

std::unique_ptr<juce::Component> EQWindowParts::createReferencesPane (EQScenes& eq)
{
    return std::make_unique<ReferencesPane> (&eq);
}
