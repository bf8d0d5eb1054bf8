/*
 * Connects the model side to its editors: each struct here implements an interface that model code
 * looks up in EditorServices, so that code can ask for icons, settings rows, help texts, quick
 * editors or a frame editor without naming a GUI class. EditorLayer::install registers one object
 * per interface and hands over its ownership. The adapters keep no data of their own; each call is
 * passed on to a singleton, a static function or a newly made component.
 */
#include "framework/gui/EditorLayer.h"

#include "framework/frame/RoutingNode.h"
#include "framework/gui/DocTool.h"
#include "framework/gui/FrameToolbar.h"
#include "framework/gui/QuickEditorWindow.h"
#include "framework/gui/SVGIcon.h"
#include "framework/gui/SafeDefaultButton.h"
#include "framework/gui/StatusBar.h"
#include "framework/gui/VraktFrameGUI.h"
#include "framework/model/EditorServices.h"
#include "framework/model/IconProvider.h"
#include "framework/model/ParameterEditorServices.h"

namespace
{
// Each call goes to the current sheet, which shutdown may have deleted and a later call made anew.
struct SheetIcons final : public IconProvider
{
    std::unique_ptr<juce::Drawable> createIcon (const juce::String& id, bool highlighted) override
    {
        return std::unique_ptr<juce::Drawable> (SVGIcon::getInstance()->createIcon (id, highlighted));
    }

    bool hasIcon (const juce::String& id) override { return SVGIcon::getInstance()->hasIcon (id); }
};

struct BaseEditorPieces final : public Product::EditorPieces
{
    // The parameter list editor comes with the parameter views.
    std::unique_ptr<juce::Component> createEditor (Product&) override { return nullptr; }
    std::unique_ptr<juce::Component> createStatusBar (Product&) override { return std::make_unique<StatusBar>(); }

    // Builds the rows in display order: power, safe default, show help, help delay, OpenGL.
    // Without a frame the power and show help rows drop out, while the safe default button is
    // still added.
    juce::Array<juce::PropertyComponent*> getGlobalSettingsComponents (Product& product) override
    {
        juce::Array<juce::PropertyComponent*> rows;
        auto* frame = product.getFrame();

        const auto addRow = [&rows] (Parameter& parameter)
        {
            // The service is looked up for each row; if none is installed, or it returns no
            // component, the row is left out and the array never holds a null. The release passes
            // ownership to whoever receives the array.
            if (auto* services = EditorServices::find<ParameterEditorServices>())
                if (auto row = services->createPropertyComponent (parameter))
                    rows.add (row.release());
        };

        if (frame != nullptr)
            addRow (frame->getPowerParameter());

        rows.add (new Product::SafeDefaultButton (&product));

        if (frame != nullptr)
            addRow (frame->getShowHelpParameter());

        addRow (product.getHelpDelayParameter());

        if (product.isOpenGLOffered())
            addRow (product.getOpenGLParameter());

        return rows;
    }

    std::unique_ptr<juce::Component> createToolbar (Product& product) override { return std::make_unique<FrameToolbar> (product.getFrame()); }
};

// The store is deleted at shutdown and made again by a later load; the registry outlives it.
struct DocToolHelpTexts final : public Product::HelpTexts
{
    void loadForProduct (Product& product) override { DocTool::getInstance()->loadForProduct (&product); }
};

struct QuickEditors final : public RoutingNode::QuickEditorHost
{
    bool bringToFront (RoutingNode& node) override { return QuickEditorWindow::bringToFrontFor (&node); }

    void open (RoutingNode& node, std::unique_ptr<juce::Component> content, juce::Component* near) override
    {
        // The window first gets a bare pointer, and ownership follows only once a window has come
        // back. If openFor returns null, the content is still owned here and is deleted on return.
        if (auto* window = QuickEditorWindow::openFor (&node, content.get(), near, {}, {}))
            window->setOwnedEditor (std::move (content));
    }

    void closeAll (RoutingNode& node) override { QuickEditorWindow::closeAllFor (&node); }
};

struct FrameEditors final : public VraktFrame::EditorFactory
{
    juce::AudioProcessorEditor* createEditor (VraktFrame& frame) override { return new VraktFrameGUI (&frame); }
};
} // namespace

void EditorLayer::install()
{
    // The registry keeps the first service of each hook, so every instance's entry may call this.
    auto& services = EditorServices::get();
    services.install<IconProvider> (std::make_unique<SheetIcons>());
    services.install<Product::EditorPieces> (std::make_unique<BaseEditorPieces>());
    services.install<Product::HelpTexts> (std::make_unique<DocToolHelpTexts>());
    services.install<RoutingNode::QuickEditorHost> (std::make_unique<QuickEditors>());
    services.install<VraktFrame::EditorFactory> (std::make_unique<FrameEditors>());
}
