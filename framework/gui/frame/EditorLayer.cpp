/*
 * Connects the interfaces of the model layers with the GUI classes that serve them: each small
 * struct turns a call from below into a component, a window or a drag. install hands one instance
 * of each to the EditorServices registry. The structs keep no state; products, nodes and elements
 * come in as arguments, and singletons such as the icon sheet are asked for again on each call.
 */
#include "framework/gui/frame/EditorLayer.h"

#include "framework/frame/RoutingNode.h"
#include "framework/fx/MultiFXEditorServices.h"
#include "framework/gui/audio/AudioFilePlayerGUI.h"
#include "framework/gui/chains/MultiFXChainElemtGUI.h"
#include "framework/gui/chains/MultiFXEditorII.h"
#include "framework/gui/chains/MultiFXGUI.h"
#include "framework/gui/dnd/AudioDragAndDropContainer.h"
#include "framework/gui/frame/FrameToolbar.h"
#include "framework/gui/frame/QuickEditorWindow.h"
#include "framework/gui/frame/SafeDefaultButton.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/help/DocTool.h"
#include "framework/gui/help/StatusBar.h"
#include "framework/gui/lists/AudioItemComp.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/SVGIcon.h"
#include "framework/gui/widgets/ParameterPropertyComp.h"
#include "framework/gui/widgets/ParameterSlider.h"
#include "framework/gui/widgets/ParameterSourceGUI.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/EditorServices.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/IconProvider.h"
#include "framework/model/ParameterEditorServices.h"

namespace
{
// Each call goes to the current sheet, which shutdown may have deleted and a later call made anew.
struct SheetIcons final : public IconProvider
{
    std::unique_ptr<juce::Drawable> createIcon (const juce::String& id, bool highlighted) override
    {
        // The raw drawable is wrapped at once, so the caller becomes its owner.
        return std::unique_ptr<juce::Drawable> (SVGIcon::getInstance()->createIcon (id, highlighted));
    }

    bool hasIcon (const juce::String& id) override { return SVGIcon::getInstance()->hasIcon (id); }
};

// The standard editor parts of a product. They also work for a product without a frame, which then
// gets fewer settings rows and a reduced toolbar.
struct BaseEditorPieces final : public Product::EditorPieces
{
    std::unique_ptr<juce::Component> createEditor (Product& product) override { return std::make_unique<ParameterSourceGUI> (&product); }
    std::unique_ptr<juce::Component> createStatusBar (Product&) override { return std::make_unique<StatusBar>(); }

    // Returns raw pointers because that is the form in which a JUCE PropertyPanel takes over its
    // rows. With a frame and OpenGL on offer there are five rows: power, safe default, show help,
    // help delay, OpenGL. With neither there are two: safe default and help delay.
    juce::Array<juce::PropertyComponent*> getGlobalSettingsComponents (Product& product) override
    {
        juce::Array<juce::PropertyComponent*> rows;
        auto* frame = product.getFrame();

        // The power and show-help parameters belong to the frame. The frame is tested separately
        // for each, which keeps the safe-default row between them.
        if (frame != nullptr)
            rows.add (new ParameterPropertyComp (&frame->getPowerParameter()));

        rows.add (new Product::SafeDefaultButton (&product));

        if (frame != nullptr)
            rows.add (new ParameterPropertyComp (&frame->getShowHelpParameter()));

        rows.add (new ParameterPropertyComp (&product.getHelpDelayParameter()));

        if (product.isOpenGLOffered())
            rows.add (new ParameterPropertyComp (&product.getOpenGLParameter()));

        return rows;
    }

    // The frame may be null here; FrameToolbar then builds only its gear button.
    std::unique_ptr<juce::Component> createToolbar (Product& product) override { return std::make_unique<FrameToolbar> (product.getFrame()); }
};

// The store is deleted at shutdown and made again by a later load; the registry outlives it.
struct DocToolHelpTexts final : public Product::HelpTexts
{
    void loadForProduct (Product& product) override { DocTool::getInstance()->loadForProduct (&product); }
};

// The node's address is the key to its quick editor windows: the same pointer is used to open
// them, to raise one and to close them all.
struct QuickEditors final : public RoutingNode::QuickEditorHost
{
    bool bringToFront (RoutingNode& node) override { return QuickEditorWindow::bringToFrontFor (&node); }

    void open (RoutingNode& node, std::unique_ptr<juce::Component> content, juce::Component* near) override
    {
        // The content is only lent to openFor, and ownership moves to the window once there is
        // one. If openFor returns null, content still owns the component and deletes it on return.
        if (auto* window = QuickEditorWindow::openFor (&node, content.get(), near, {}, {}))
            window->setOwnedEditor (std::move (content));
    }

    void closeAll (RoutingNode& node) override { QuickEditorWindow::closeAllFor (&node); }
};

// Nothing is remembered between calls: each one makes a new panel for the given player.
struct PlayerPanels final : public AudioFilePlayer::EditorFactory
{
    std::unique_ptr<juce::Component> createEditor (AudioFilePlayer& player) override { return std::make_unique<AudioFilePlayerGUI> (player); }
};

// Offers a parameter in two forms: a slider that stands on its own and a row for a property panel.
struct ParameterEditors final : public ParameterEditorServices
{
    std::unique_ptr<juce::Component> createParameterEditor (Parameter& parameter) override
    {
        return std::make_unique<ParameterSlider> (0, &parameter, juce::String(), false);
    }

    std::unique_ptr<juce::PropertyComponent> createPropertyComponent (Parameter& parameter) override
    {
        return std::make_unique<ParameterPropertyComp> (&parameter);
    }
};

// The image goes with the drag of the window's outermost container, which its targets listen to.
struct ContainerDrags final : public HalvornTreeItemDragAndDropComponent::DragStarter
{
    // True means that a drag is really running. Without a container above the component, or with a
    // drag already active in it, the answer is false before an image is made.
    bool startDrag (HalvornTreeItemDragAndDropComponent& drag, juce::Component* from) override
    {
        auto* container = AudioDragAndDropContainer::findOutermost (from);

        // The container overwrites its stored description and source at each start, so a second
        // start would spoil those of the running drag.
        if (container == nullptr || container->isDragAndDropActive())
            return false;

        // This description makes targets look into the drag object for the content, and makes the
        // container offer its files when the drag leaves the window.
        container->startDrag (DragDescriptions::source, from, drag.createDragImage (DrommelLook::getInstance()->iconSize));

        // JUCE starts nothing outside a mouse gesture; that is no started drag.
        return container->isDragAndDropActive();
    }
};

// Items, modulation-link rows among them, are shown as the framework's item rows.
struct ItemRows final : public AudioItem::ListComponentFactory
{
    std::unique_ptr<juce::Component> createListComponent (AudioItem& item) override { return std::make_unique<AudioItemComp> (&item); }
};

// Chain elements are shown as chain rows, edited in the full editor and summed up in the compact panel.
struct ChainElementViews final : public MultiFXEditorServices
{
    std::unique_ptr<juce::Component> createElementRow (MultiFXChainElement& element) override { return std::make_unique<MultiFXChainElemtGUI> (&element); }

    // The caller gives up the parameter editor: it comes in by value and is moved on into the new
    // editor. The element is passed only by address.
    std::unique_ptr<juce::Component> createFullEditor (MultiFXChainElement& element, std::unique_ptr<juce::Component> parameterEditor) override
    {
        return std::make_unique<MultiFXEditorII> (&element, std::move (parameterEditor));
    }

    std::unique_ptr<juce::Component> createCompactPanel (MultiFXChainElement& element) override { return std::make_unique<MultiFXGUI> (&element); }
};

// Returns a raw pointer like JUCE's AudioProcessor::createEditor, whose caller has to delete the
// editor.
struct FrameEditors final : public VraktFrame::EditorFactory
{
    juce::AudioProcessorEditor* createEditor (VraktFrame& frame) override { return new VraktFrameGUI (&frame); }
};
} // namespace

void EditorLayer::install()
{
    // The registry keeps the first service of each hook, so every instance's entry may call this.
    auto& services = EditorServices::get();
    // The template arguments name the interfaces, because the layers below cannot name the structs
    // of this unnamed namespace. Installing touches no GUI object: the icon sheet, help store and
    // look are reached only when a service is called, so the order of these lines does not matter.
    // A repeated call builds all ten services again, and since they hold no state, nothing is lost
    // with those the registry does not keep.
    services.install<IconProvider> (std::make_unique<SheetIcons>());
    services.install<Product::EditorPieces> (std::make_unique<BaseEditorPieces>());
    services.install<Product::HelpTexts> (std::make_unique<DocToolHelpTexts>());
    services.install<RoutingNode::QuickEditorHost> (std::make_unique<QuickEditors>());
    services.install<VraktFrame::EditorFactory> (std::make_unique<FrameEditors>());
    services.install<ParameterEditorServices> (std::make_unique<ParameterEditors>());
    services.install<HalvornTreeItemDragAndDropComponent::DragStarter> (std::make_unique<ContainerDrags>());
    services.install<AudioFilePlayer::EditorFactory> (std::make_unique<PlayerPanels>());
    services.install<AudioItem::ListComponentFactory> (std::make_unique<ItemRows>());
    services.install<MultiFXEditorServices> (std::make_unique<ChainElementViews>());
}
