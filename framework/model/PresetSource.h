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

    /** The first of an apply's two phases, outside the render lock: does the heavy work the content
        asks for (files loaded, designs made) and keeps the results for presetLoaded, which runs
        under the lock and only swaps them in. Answers false when the content cannot be applied (a
        sample that does not load): then nothing is applied, and the list tells no listener. */
    virtual bool preparePreset (PresetListBase*, const juce::XmlElement& /* content */, int /* flags */) { return true; }

    /** After the apply, or in place of it, outside the lock: lets go of what preparePreset kept. */
    virtual void releasePreparedPreset() {}

    /** Lists hand their elements only to listeners that answer true. */
    virtual bool acceptsPresets() { return true; }
};
