#pragma once

#include "framework/model/NamedObject.h"
#include "framework/model/XmlAble.h"
#include "modules/analyser/AnalyserSettings.h"

/** What the EQ's pair of analyser views share: the analyser settings, whose frequency span the
    scene's graph also uses, and the instance name other EQs show for this one. */
class FennoxSettings : public virtual XmlAble
{
    VRAKT_XMLABLE (FennoxSettings)

    FennoxSettings();
    ~FennoxSettings() override;

    AnalyserSettings& getAnalyserSettings() noexcept { return analyserSettings; }
    SimpleNamableObject& getInstanceName() noexcept { return instanceName; }

    /** The scene's one question to the settings: the span of the logarithmic frequency axis. */
    double queryAnalyserSettings() const { return analyserSettings.getFrequencySpan(); }

    /** "name", then the analyser settings' attributes. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

private:
    AnalyserSettings analyserSettings;
    SimpleNamableObject instanceName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FennoxSettings)
};
