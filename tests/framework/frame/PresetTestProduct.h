#pragma once

#include "framework/frame/SimpleProduct.h"
#include "framework/model/SimpleParameter.h"

/** A product with a preset list, one host parameter "level" and one attribute of its own, "colour",
    that its presets carry as well. It is named like the instrument, so its folders are the
    instrument's. */
class PresetTestProduct final : public SimpleProduct<Preset>
{
    VRAKT_XMLABLE (PresetTestProduct)

    explicit PresetTestProduct (VraktFrame* frame)
        : SimpleProduct<Preset> (frame, "TarnvelPro")
    {
        frame->getPluginParameters().addParameter (&level, {});
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    std::unique_ptr<Preset> createPreset (PresetListBase* list, int flags) override
    {
        auto preset = SimpleProduct<Preset>::createPreset (list, flags);
        writeAttributes (*preset, flags);
        return preset;
    }

    void writeAttributes (juce::XmlElement& element, int flags) const override
    {
        SimpleProduct<Preset>::writeAttributes (element, flags);
        element.setAttribute ("colour", colour);
    }

    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override
    {
        SimpleProduct<Preset>::readAttributes (element, flags, history);
        colour = element.getStringAttribute ("colour", colour);
    }

    SimpleParameter level { "level", 0.0, 1.0, 0.5 };
    juce::String colour = "red";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTestProduct)
};
