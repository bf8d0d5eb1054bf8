/*
 * Supplies EQ views to code that knows only the EQEditorServices interface. install() registers a
 * single EQEditors object, and its hooks each wrap a model object, passed by reference, in a new
 * component. The view comes back as a unique_ptr, so the caller owns the view while the model
 * stays with its own owner.
 */
#include "modules/eq/gui/EQEditorLayer.h"

#include "framework/model/EditorServices.h"
#include "modules/analyser/gui/AnalyserEditorLayer.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/gui/EQBandEditorGUI.h"
#include "modules/eq/gui/EQBandListGUI.h"
#include "modules/eq/gui/EQSceneComp.h"
#include "modules/eq/gui/EQSceneReferenceGUI.h"
#include "modules/eq/gui/EQScenesGUI.h"
#include "modules/eq/gui/EQToolbar.h"
#include "modules/eq/gui/FennoxIOUI.h"
#include "modules/eq/gui/ReferenceGUI.h"

namespace
{
struct EQEditors final : public EQEditorServices
{
    std::unique_ptr<juce::Component> createPanel (EQScenes& eq, bool withResizer) override
    {
        auto window = std::make_unique<EQScenesGUI> (&eq);
        // The window creates its resizer hidden, so a draggable border appears only for a caller
        // that passes true.
        window->setResizerVisible (withResizer);
        return window;
    }

    std::unique_ptr<juce::Component> createToolbar (EQScenes& eq) override
    {
        return std::make_unique<EQToolbar> (&eq, &eq);
    }

    std::unique_ptr<juce::Component> createFennoxEditor (Fennox& view) override
    {
        return std::make_unique<FennoxUI> (&view);
    }

    std::unique_ptr<juce::Component> createFennoxIOEditor (FennoxIO& views) override
    {
        return std::make_unique<FennoxIOUI> (&views);
    }

    std::unique_ptr<juce::Component> createBandListComponent (EQSceneBand& band) override
    {
        return std::make_unique<EQBandListGUI> (&band);
    }

    std::unique_ptr<juce::Component> createBandEditor (EQSceneBand& band) override
    {
        return std::make_unique<EQBandEditorGUI> (&band);
    }

    std::unique_ptr<juce::Component> createSceneComponent (EQScene& scene) override
    {
        return std::make_unique<EQSceneComp> (&scene);
    }

    std::unique_ptr<juce::Component> createReferenceRow (EQScenesInstanceReference& reference) override
    {
        return std::make_unique<ReferenceGUI> (&reference);
    }

    // The settings may be null: the view then collects no clients and starts no timer, so it draws
    // nothing.
    std::unique_ptr<juce::Component> createSceneReferenceGUI (GraphClientSource& source, AnalyserSettings* settings) override
    {
        return std::make_unique<EQSceneReferenceGUI> (&source, settings);
    }
};
} // namespace

void EQEditorLayer::install()
{
    AnalyserEditorLayer::install();
    // The template argument registers the object under the interface; EQEditors itself is local to
    // this file and can't be named elsewhere.
    EditorServices::get().install<EQEditorServices> (std::make_unique<EQEditors>());
}
