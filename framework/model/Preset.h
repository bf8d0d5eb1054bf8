#pragma once

#include "framework/model/NamedObject.h"

/** A stored state of an object: the preset is its own XML element, and it knows its display name, the
    file it came from and the type of object it belongs to. */
class Preset : public juce::XmlElement, public NamableObject
{
public:
    /** The largest preset file that is read: anything bigger is not a preset of ours. */
    static constexpr juce::int64 maximumFileSize = 16 * 1024 * 1024;

    /** Reads the file's root element and takes its "type"; a file that is missing, unreadable or not
        XML leaves an empty "tmp" element without a type. The path is remembered either way. */
    explicit Preset (const juce::File& file);

    /** A deep copy of the element, with no file and no type. */
    explicit Preset (const juce::XmlElement& element);

    /** An element "preset" with "type" and "version". */
    Preset (const juce::String& type, double version);

    ~Preset() override;

    /** A deep copy that also keeps the file and the type. */
    std::unique_ptr<Preset> duplicate() const;

    /** "presetName" when the element has one, else "name". */
    juce::String getName() const override;

    /** Sets "name". */
    void setName (const juce::String& name) override;

    void setFile (const juce::String& path) { filePath = path; }
    juce::String getFile() const { return filePath; }

    void setType (const juce::String& newType) { type = newType; }
    juce::String getType() const { return type; }

    /** Same state: the elements match (see elementsMatch) once "name" is left out of both. */
    bool isEqualTo (const Preset& other) const;
    bool differsFrom (const Preset& other) const { return ! isEqualTo (other); }

    /** Writes the element as a preset file (UTF-8, lines wrapped at 60) through a temporary file. A
        failure is logged and, when the user asked for the write, shown to the user. */
    bool writeToFile (const juce::File& file, bool userCaused) const;

    /** Whether two elements hold the same values: the same attribute count, every attribute of a
        except "id" and "refid" present in b with a matching value, and the children matching pairwise
        in order. Tags are not compared. Numeric values match to nine decimal places. */
    static bool elementsMatch (const juce::XmlElement& a, const juce::XmlElement& b);

    /** A version as presets and states store it: 20 significant digits, general notation. */
    static juce::String versionToText (double version);

    /** Whether a file may be read as a preset: a regular file of at most maximumFileSize bytes. */
    static bool isReadableFile (const juce::File& file);

private:
    juce::String filePath, type;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Preset)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
