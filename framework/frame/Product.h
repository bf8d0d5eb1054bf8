#pragma once

#include "framework/model/OnOffParameter.h"
#include "framework/model/ParameterList.h"
#include "framework/model/PresetSource.h"
#include "framework/model/PropertySource.h"
#include "framework/model/SimpleParameter.h"
#include "framework/model/XmlAble.h"

class VraktFrame;

/** The content of a plug-in instance that a frame hosts: the frame knows it only through this face.
    Its name names the frame, its one program, its state element, its folders and its presets' type.
    It owns the help delay, the OpenGL switch read from "config.xml", the UI-state element and the
    user's default state "default.xml". */
class Product : public virtual XmlAble,
                public virtual SimpleNamableObject,
                public ParameterSource,
                public virtual PresetSource,
                public virtual PresetListListener,
                public PropertySource
{
    VRAKT_XMLABLE (Product)

    /** What the product asks of the help-text store, which lives in the editor layer and installs
        itself in the EditorServices registry; until it does, products load no help texts. */
    class HelpTexts
    {
    public:
        virtual ~HelpTexts() = default;

        /** Loads the help texts of the product (its "help.txt" files). */
        virtual void loadForProduct (Product& product) = 0;
    };

    /** The base behaviour of the product's editor pieces, which lives in the editor layer and
        installs itself in the EditorServices registry; until it does, a product makes none. */
    class EditorPieces
    {
    public:
        virtual ~EditorPieces() = default;

        virtual std::unique_ptr<juce::Component> createEditor (Product& product) = 0;
        virtual std::unique_ptr<juce::Component> createStatusBar (Product& product) = 0;
        virtual juce::Array<juce::PropertyComponent*> getGlobalSettingsComponents (Product& product) = 0;
        virtual std::unique_ptr<juce::Component> createToolbar (Product& product) = 0;
    };

    /** The settings page's row "save current state as default", which writes "default.xml" of a product
        it holds weakly; a view, so it is defined in the editor layer (framework/gui/frame/SafeDefaultButton.h). */
    class SafeDefaultButton;

    /** The version text of this build (the project's version, which hosts show too), which products
        and presets store as a number. */
    static const char* const versionText;

    /** Reads the settings, help texts and translation table and registers the new product with its
        frame, which owns it from then on. */
    Product (VraktFrame* frame, const juce::String& name);
    ~Product() override;

    virtual float getVersion() const { return juce::String (versionText).getFloatValue(); }

    virtual void prepareToPlay (double sampleRate, int blockSize) = 0;
    virtual void releaseResources() = 0;

    /** Brings the product back to its initial state; the frame clears the history around it. */
    virtual void reset() {}

    /** The product's editor in the middle of the frame's editor; null while none is made. */
    virtual std::unique_ptr<juce::Component> createEditor();

    /** The inline help bar along the bottom of the frame's editor. */
    virtual std::unique_ptr<juce::Component> createStatusBar();

    /** The rows of the settings page, owned by whoever receives them. */
    virtual juce::Array<juce::PropertyComponent*> getGlobalSettingsComponents();

    /** The toolbar across the top of the frame's editor; null while none is made. */
    virtual std::unique_ptr<juce::Component> createToolbar();

    virtual bool hasFixedEditorSize() const { return false; }
    virtual juce::Rectangle<float> getFixedEditorBounds() const { return {}; }

    /** 900 wide, 900 divided by the golden ratio high. */
    virtual juce::Rectangle<float> getDefaultEditorBounds() const { return { 0.0f, 0.0f, 900.0f, 556.2306f }; }

    /** A preset of type getName and version getVersion holding the host parameters (flags 1), the
        OpenGL switch and a copy of the UI state. */
    std::unique_ptr<Preset> createPreset (PresetListBase* list, int flags) override;

    /** Applies a preset: host parameters, UI state (when the preset has one), the OpenGL switch,
        then the product's own attributes, all read from the preset's element. Runs under the frame
        lock after preparePreset, whose results it swaps in. */
    virtual void loadPreset (PresetListBase* list, const juce::XmlElement& preset, VraktHistory* history, int flags);

    /** Copies the preset's UI state aside, for loadPreset to swap in. Products that prepare more
        call this first. */
    bool preparePreset (PresetListBase* list, const juce::XmlElement& content, int flags) override;

    /** Lets go of the prepared UI state and of the one it replaced. */
    void releasePreparedPreset() override;

    /** The hosting frame, or null once it is gone. */
    VraktFrame* getFrame() const;

    /** The lock the audio block renders the product under: the frame's, or the fallback lock once
        the frame is gone. Every change of the product from the message thread holds it. */
    juce::CriticalSection& getFrameLock() const;

    /** The product's list of presets; the base has none. */
    virtual PresetListBase* getPresetList() { return nullptr; }

    /** Writes the current state to "default.xml", asking first when the file exists; answers
        whether it was written. */
    bool saveAsDefault();

    /** Applies "default.xml" when it parses; concrete products call it at the end of construction. */
    void loadDefault();

    /** The product's shared data folder: the common maker folder's child named by the product. */
    juce::File getDataFolder() const;

    /** The user's default state file. */
    juce::File getDefaultFile() const;

    SimpleParameter& getHelpDelayParameter() noexcept { return helpDelay; }
    OnOffParameter& getOpenGLParameter() noexcept { return openGL; }

    /** Whether the settings page offers the OpenGL switch: unless "config.xml" switched it off. */
    bool isOpenGLOffered() const;

    /** The "uistate" element under which editors keep their layout. */
    juce::XmlElement& getUIState() noexcept { return *uiState; }

    /** The settings read from "config.xml", or null. */
    const juce::XmlElement* getConfig() const noexcept { return config.get(); }

    /** The product's own attributes and children, in presets and in the frame's state. A product
        that stores any puts VRAKT_XMLABLE (its class) first, so its own element carries them too. */
    void writeAttributes (juce::XmlElement& element, int flags) const override { XmlAble::writeAttributes (element, flags); }
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override { XmlAble::readAttributes (element, flags, history); }

    //==============================================================================
    int getNumParameters() override { return 0; }
    Parameter* getParameter (int) override { return nullptr; }

    void presetLoaded (PresetListBase* list, const juce::XmlElement& content, VraktHistory* history, int flags) override;

    juce::String getPropertySectionName() const override { return "global settings"; }
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override { return getGlobalSettingsComponents(); }

private:
    void readConfig();
    static std::unique_ptr<juce::XmlElement> copyUIState (const juce::XmlElement& stored);

    SimpleParameter helpDelay { "helpDelay", 0.0, 2.0, 0.2 };
    OnOffParameter openGL { "openGL", false };
    juce::WeakReference<VraktFrame> hostFrame;
    std::unique_ptr<juce::XmlElement> uiState, preparedUIState, replacedUIState;
    std::unique_ptr<juce::XmlElement> config;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Product)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Product)
};
