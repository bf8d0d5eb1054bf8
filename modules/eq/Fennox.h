#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "framework/model/ManagedFile.h"
#include "framework/model/PropertySource.h"
#include "framework/model/UISource.h"
#include "framework/model/XmlAble.h"
#include "modules/analyser/AnalyserReferences.h"
#include "modules/analyser/AnalyzerList.h"
#include "modules/analyser/StereoAnalyzer.h"

class FennoxSettings;

/** One spectrum view of an EQ ("pre" or "post"): its stereo analyser, registered in the process-wide
    registry of the view's name so that every EQ's view of that name can show it, the reference curves
    it draws from that registry, and a background image. */
class Fennox : public virtual XmlAble, public virtual PropertySource, public virtual UISource
{
public:
    /** The settings outlive the view. */
    Fennox (const juce::String& name, FennoxSettings& settings);
    ~Fennox() override;

    //==============================================================================
    /** Sizes the feed for blocks of up to maximumFrames, so that pushAudio allocates nothing. */
    void prepare (int maximumFrames);

    /** Audio thread: the block as stereo frames, channel 1 in the first lane and channel 0 in the
        second (channel 0 in both for a one-channel block). Copies only; a block longer than the
        prepared size goes in pieces. */
    void pushAudio (const juce::AudioBuffer<float>& block) noexcept;

    /** The rate of the frames the view is fed. */
    void setSampleRate (double rate);

    //==============================================================================
    StereoAnalyzer& getAnalyser() noexcept { return *analyser; }
    AnalyserReferences& getReferences() noexcept { return *references; }
    AnalyzerList* getRegistry() const { return registry.get(); }
    AnalyserSettings* getSettings() const { return settings.get(); }
    ManagedFile& getBackgroundImage() noexcept { return backgroundImage; }
    /** The path "bgimage" held, written back as it was read. */
    const juce::String& getBackgroundImagePath() const noexcept { return backgroundImagePath; }
    NamableObject* getInstanceNameObject() const;

    //==============================================================================
    /** The shared "refreshRate". */
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;
    /** The view's editor through the EQ editor's hook; null until it is installed. */
    std::unique_ptr<juce::Component> createEditor() override;

    //==============================================================================
    juce::String getTypeName() const override { return "fennox"; }
    juce::String getTagName() const override { return (viewName + "fennox").toLowerCase(); }
    std::unique_ptr<juce::XmlElement> createXmlElement() const override;
    const juce::XmlElement* findXmlChild (const juce::XmlElement& parent) const override { return parent.getChildByName (Fennox::getTagName()); }
    void writeXmlElement (juce::XmlElement& parent, int flags) const override;
    void readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history) override;
    /** "bgimage", then the analyser's element and the references' element. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    const juce::String& getViewName() const noexcept { return viewName; }

private:
    const juce::String viewName;
    ManagedFile backgroundImage;
    juce::String backgroundImagePath;
    juce::WeakReference<AnalyserSettings> settings;
    juce::WeakReference<AnalyzerList> registry;
    std::unique_ptr<StereoAnalyzer> analyser;
    std::unique_ptr<AnalyserReferences> references;
    SSE2Buffer frames;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Fennox)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fennox)
};
