#pragma once

#include "framework/frame/AudioProcessorLight.h"
#include "framework/frame/LayoutStore.h"
#include "framework/frame/Product.h"
#include "framework/model/AudioThreadLocks.h"
#include "framework/model/ContextEditorManager.h"
#include "framework/model/IdObject.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/PropertySource.h"
#include "framework/model/VraktHistory.h"

/** The plug-in processor that a host owns and around which one plug-in instance hangs: it hosts one
    product and owns the instance's undo history on the frame lock, its command manager, its
    context-editor manager, its layout store and the frame parameters "power" and "showHelp". */
class VraktFrame : public AudioProcessorLight,
                   public virtual juce::ChangeBroadcaster,
                   public juce::ChangeListener,
                   public juce::ApplicationCommandManager,
                   public juce::MenuBarModel,
                   public virtual IdObject,
                   public PropertySource,
                   public LayoutStore
{
public:
    /** The accepted bus layouts: configurations "inputs_outputs" separated by "__". */
    static constexpr const char* busLayouts = "2_2__1_1";

    /** Makes the frame's own editor; the editor layer installs it in the EditorServices registry,
        and until it does hosts get JUCE's generic editor. */
    class EditorFactory
    {
    public:
        virtual ~EditorFactory() = default;
        virtual juce::AudioProcessorEditor* createEditor (VraktFrame& frame) = 0;
    };

    static constexpr int defaultEditorWidth = 900;
    static constexpr int defaultEditorHeight = 556;

    VraktFrame();
    ~VraktFrame() override;

    /** Takes ownership; a different product held before is deleted, the same one again changes nothing. */
    void setProduct (Product* newProduct);
    Product* getProduct() const noexcept { return product.get(); }

    VraktHistory* getHistory() noexcept { return &history; }

    /** The render lock: every block renders under it, and so under it only bounded work runs, swaps
        of what was made beforehand (see AudioThreadLocks). Applies prepare first and take it last. */
    juce::CriticalSection& getLock() noexcept { return frameLock; }

    OnOffParameter& getPowerParameter() noexcept { return power; }
    OnOffParameter& getShowHelpParameter() noexcept { return showHelp; }
    bool isBypassed() const;

    ContextEditorManager& getContextEditorManager() noexcept { return contextEditorManager; }
    ContextEditorManagerScene& getFrameScene() noexcept { return frameScene; }

    /** The largest side a stored editor size may have; a larger one is no size a user left. */
    static constexpr int maximumEditorSide = 32768;

    /** The editor's size as the user left it: what the state stores. */
    int getEditorWidth() const noexcept { return editorWidth; }
    int getEditorHeight() const noexcept { return editorHeight; }
    void setEditorSize (int width, int height);

    /** The size a state without a usable one gets, and the size now: products set it as they are made. */
    void setDefaultEditorSize (int width, int height);
    juce::Rectangle<int> getDefaultEditorSize() const noexcept { return defaultEditorSize; }

    /** The stored size as an editor shows it: where a display exists, no larger than its user area (or
        the product's default editor bounds, where those are larger); without one, as stored. Message thread. */
    juce::Rectangle<int> getShownEditorSize() const;

    /** The editor's new size becomes the stored one, unless it is just the stored one as shown. */
    void editorResized (int width, int height);

    bool getEditorFlag() const noexcept { return editorFlag; }
    void toggleEditorFlag();

    /** Resets the product and empties the history, with a synchronous change message before and after. */
    bool resetProduct();

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    std::unique_ptr<juce::XmlElement> createStateXml() override;
    void setStateFromXml (const juce::XmlElement& state) override;

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    //==============================================================================
    /** Whether some configuration of the layout string has exactly these channel counts. */
    static bool isLayoutAccepted (const juce::String& layouts, int inputChannels, int outputChannels);

    /** The default buses from the first configuration: channels / 2 stereo buses per direction,
        named "input1", "input2", ... ("output1", ...), the first of each active. */
    static BusesProperties createDefaultBuses (const juce::String& layouts);

private:
    /** Gives the state's current preset the product's UI state when the product's presets carry none. */
    void addUIStateToCurrentPreset (juce::XmlElement& state, const PresetListBase& presets) const;

    int editorHeight = defaultEditorHeight;
    int editorWidth = defaultEditorWidth;
    juce::Rectangle<int> defaultEditorSize { defaultEditorWidth, defaultEditorHeight };
    bool editorFlag = false;
    std::unique_ptr<Product> product;
    OnOffParameter power { "power", true };
    OnOffParameter showHelp { "showHelp", false };
    ContextEditorManager contextEditorManager;
    ContextEditorManagerScene frameScene { &contextEditorManager };
    juce::CriticalSection frameLock;
    VRAKT_WATCH_AUDIO_LOCK (frameLock)
    VraktHistory history { &frameLock };

    JUCE_DECLARE_WEAK_REFERENCEABLE (VraktFrame)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VraktFrame)
};
