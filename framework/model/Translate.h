#pragma once

#include <juce_events/juce_events.h>

/** The process-wide translation table: a JSON object of sections, each mapping keys to texts.
    The product replaces it when it is constructed; otherwise it is only read, without a lock. */
class Translate final : public juce::DeletedAtShutdown
{
public:
    /** Names between dollar signs in a found text and what replaces them. */
    using Substitutions = juce::HashMap<juce::String, juce::String>;

    Translate() = default;
    ~Translate() override;

    JUCE_DECLARE_SINGLETON (Translate, false)

    /** The text of a word key; a missing entry shows as "!! section.key !!" so it stands out. */
    juce::String getText (const juce::String& section, const juce::String& key) const;
    juce::String getText (const juce::String& section, const juce::String& key, const Substitutions& substitutions) const;

    /** The text of a number key; a missing entry gives an empty text. */
    juce::String getText (const juce::String& section, int index) const;
    juce::String getText (const juce::String& section, int index, const Substitutions& substitutions) const;

    /** Replaces the table as a whole. */
    void setTable (const juce::var& newTable) { table = newTable; }
    const juce::var& getTable() const { return table; }

    /** Replaces the table by the JSON of a file; a missing or malformed file leaves a void table. */
    void loadFromFile (const juce::File& file);

    /** The section an empty section name stands for. */
    static juce::String getDefaultSectionName();

    /** The name of the translation file inside a product's data folder. */
    static juce::String getFileName();

private:
    juce::String lookUp (const juce::String& section, const juce::String& key, const Substitutions& substitutions) const;

    juce::var table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Translate)
};
