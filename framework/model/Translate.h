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

    /** The text of a word key; a missing entry shows as "!! section.key !!" so it stands out. A key
        written in decimal digits is a number key, whichever overload asks for it. */
    juce::String getText (const juce::String& section, const juce::String& key) const;
    juce::String getText (const juce::String& section, const juce::String& key, const Substitutions& substitutions) const;

    /** The text of a number key; a missing entry gives an empty text. */
    juce::String getText (const juce::String& section, int index) const;
    juce::String getText (const juce::String& section, int index, const Substitutions& substitutions) const;

    /** Replaces the table as a whole, and forgets the keys the old one lacked. */
    void setTable (const juce::var& newTable);
    const juce::var& getTable() const { return table; }

    /** Replaces the table by the JSON of a file; a missing or malformed file leaves a void table. */
    void loadFromFile (const juce::File& file);

    /** The section an empty section name stands for. */
    static juce::String getDefaultSectionName();

    /** The name of the translation file inside a product's data folder. */
    static juce::String getFileName();

    /** Every "section.key" looked up since the table was last replaced that it lacked, in the order
        first missed: what the shipped texts still owe, number keys included, whose miss shows nothing. */
    juce::StringArray getMissedKeys() const;

private:
    juce::String lookUp (const juce::String& section, const juce::String& key, const Substitutions& substitutions) const;

    juce::var table;
    mutable juce::StringArray missed;
    juce::CriticalSection missedLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Translate)
};
