#pragma once

#include "modules/eq/Fennox.h"
#include "modules/eq/FennoxSettings.h"

/** The EQ's pair of spectrum views, "pre" and "post", over one set of shared analyser settings and
    the instance name other EQs show for this one.

    Its editor operation has UISource's signature without the base: the EQ, its one subclass,
    already is a UISource through its chain element, and answers with this editor there. */
class FennoxIO : public virtual XmlAble, public virtual PropertySource
{
    VRAKT_XMLABLE (FennoxIO)

    FennoxIO();
    ~FennoxIO() override;

    /** The rate of the frames both views are fed: the settings first, then "pre", then "post". */
    void setSampleRate (double rate);

    /** Sizes both views' feeds for blocks of up to maximumFrames. */
    void prepareViews (int maximumFrames);

    FennoxSettings& getFennoxSettings() noexcept { return fennoxSettings; }
    Fennox& getPreView() noexcept { return *preView; }
    Fennox& getPostView() noexcept { return *postView; }

    /** The shared "refreshRate" and "order". */
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;
    /** The pair's editor through the EQ editor's hook; null until it is installed. */
    virtual std::unique_ptr<juce::Component> createEditor();

    /** The settings' attributes, then the "pre" and the "post" view's element. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    /** Settings values that are not numbers or lie outside their range keep what they were (logged
        once per read); a missing or broken view element leaves that view as it is. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

private:
    FennoxSettings fennoxSettings;
    std::unique_ptr<Fennox> postView, preView;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FennoxIO)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FennoxIO)
};
