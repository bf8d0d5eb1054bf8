/*
 * Supplies the factory that turns a reference entry into its row component, and registers it so
 * that code below the GUI can create rows without including the view classes.
 */
#include "modules/analyser/gui/AnalyserEditorLayer.h"

#include "framework/gui/frame/EditorLayer.h"
#include "framework/model/EditorServices.h"
#include "modules/analyser/AnalyserEditorServices.h"
#include "modules/analyser/gui/StereoAnalyzerReferenceUI.h"

namespace
{
struct ReferenceRows final : public AnalyserEditorServices
{
    std::unique_ptr<juce::Component> createReferenceRow (AnalyserReference& reference) override
    {
        return std::make_unique<AnalyserReferenceGUI> (&reference);
    }

    // The entry comes as a C++ reference because the row's constructor reads its switches and
    // master flag straight away.
    std::unique_ptr<juce::Component> createStereoReferenceRow (StereoAnalyzerReference& reference) override
    {
        return std::make_unique<StereoAnalyzerReference::UI> (&reference);
    }
};
} // namespace

void AnalyserEditorLayer::install()
{
    EditorLayer::install();
    EditorServices::get().install<AnalyserEditorServices> (std::make_unique<ReferenceRows>());
}
