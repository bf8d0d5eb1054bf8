#pragma once

#include "framework/model/Preset.h"

class PresetListBase;
class VraktHistory;

/** An object that makes presets of its current state. */
class PresetSource
{
public:
    virtual ~PresetSource() = default;

    /** A new preset owned by the caller; preset lists pass themselves and flags 1. */
    virtual std::unique_ptr<Preset> createPreset (PresetListBase* list, int flags) = 0;

    virtual juce::String getPresetName() { return {}; }
};

/** An object that takes the presets a preset list loads. */
class PresetListListener
{
public:
    virtual ~PresetListListener() = default;

    /** Applies a loaded preset or snapshot: by default an XmlAble listener reads it with its
        readAttributes; any other listener ignores it. */
    virtual void presetLoaded (PresetListBase* list, const juce::XmlElement& content, VraktHistory* history, int flags);

    /** Lists hand their elements only to listeners that answer true. */
    virtual bool acceptsPresets() { return true; }
};
