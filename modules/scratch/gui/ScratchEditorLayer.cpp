/*
 * Chooses the panel for a scratch node by its runtime type, and registers that choice in the
 * EditorServices registry after installing the EQ and tagging views.
 */
#include "modules/scratch/gui/ScratchEditorLayer.h"

#include "framework/model/EditorServices.h"
#include "modules/eq/gui/EQEditorLayer.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/gui/ScratcherGUI.h"
#include "modules/scratch/gui/TarnvelProUI.h"
#include "modules/tagging/gui/TaggingViews.h"

namespace
{
struct ScratchPanels final : public ScratcherModule::GUIFactory
{
    std::unique_ptr<juce::Component> createGUI (ScratcherModule& node) override
    {
        // The extended type is tested first: its node arrives as a plain ScratcherModule too and
        // would otherwise get only the engine's panel.
        if (auto* extended = dynamic_cast<ScratcherModuleExtended*> (&node))
            return std::make_unique<TarnvelProUI> (*extended);

        return std::make_unique<ScratcherGUI> (&node.getScratcher());
    }
};
} // namespace

void ScratchEditorLayer::install()
{
    EQEditorLayer::install();
    TaggingViews::install();
    EditorServices::get().install<ScratcherModule::GUIFactory> (std::make_unique<ScratchPanels>());
}
