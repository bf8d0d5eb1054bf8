#pragma once

#include "framework/model/NamedObject.h"

/** A stored state of an object: the preset is its own XML element, and it knows its display name, the
    file it came from and the type of object it belongs to. */
class Preset : public juce::XmlElement, public NamableObject
{
public:
    /** A deep copy of the element, with no file and no type. */
    explicit Preset (const juce::XmlElement& element);
    ~Preset() override;

    /** "presetName" when the element has one, else "name". */
    juce::String getName() const override;

    /** Sets "name". */
    void setName (const juce::String& name) override;

    void setFile (const juce::String& path) { filePath = path; }
    juce::String getFile() const { return filePath; }

    void setType (const juce::String& newType) { type = newType; }
    juce::String getType() const { return type; }

private:
    juce::String filePath, type;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Preset)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
