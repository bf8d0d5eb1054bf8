#pragma once

#include "framework/frame/PresetListBase.h"

/** A preset list whose presets are of the given preset class. */
template <class PresetType>
class PresetList final : public PresetListBase
{
public:
    /** Presets of the type in the sub-folders below the maker's folders; "init.xml" of the factory
        folder becomes the current preset. */
    PresetList (const juce::String& listType, const juce::String& presetFolder, const juce::String& baseFolder)
        : PresetListBase (listType, presetFolder, baseFolder)
    {
        loadInitPreset();
    }

    /** The product's list. */
    explicit PresetList (Product* product)
        : PresetListBase (product)
    {
        loadInitPreset();
    }

    ~PresetList() override = default;

    std::unique_ptr<Preset> createPresetFromFile (const juce::File& file) override
    {
        return std::make_unique<PresetType> (file);
    }

    std::unique_ptr<Preset> createPresetFromXml (const juce::XmlElement& element) override
    {
        return std::make_unique<PresetType> (element);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetList)
};
