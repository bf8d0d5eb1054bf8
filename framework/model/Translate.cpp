/*
 * Looks texts up by section and key in a parsed JSON table and fills in their placeholders. Every
 * getText overload ends in lookUp, which notes the misses; the string-key overloads turn a miss
 * into a visible marker, while the index ones return it empty. missedLock guards only the list of
 * misses, so the table must not be replaced while another thread looks something up.
 */
#include "framework/model/Translate.h"

JUCE_IMPLEMENT_SINGLETON (Translate)

namespace
{
const Translate::Substitutions& noSubstitutions()
{
    static const Translate::Substitutions none;
    return none;
}
} // namespace

Translate::~Translate()
{
    // Resets the singleton pointer, so that it does not go on pointing at a deleted object.
    clearSingletonInstance();
}

juce::String Translate::getDefaultSectionName()
{
    return "default";
}

juce::String Translate::getFileName()
{
    return "translation.json";
}

void Translate::setTable (const juce::var& newTable)
{
    table = newTable;
    const juce::ScopedLock sl (missedLock);
    missed.clear();
}

void Translate::loadFromFile (const juce::File& file)
{
    setTable (file.existsAsFile() ? juce::JSON::parse (file) : juce::var());
}

juce::StringArray Translate::getMissedKeys() const
{
    const juce::ScopedLock sl (missedLock);
    return missed;
}

juce::String Translate::lookUp (const juce::String& section, const juce::String& key, const Substitutions& substitutions) const
{
    // An empty name would make an invalid identifier; no entry can have one anyway.
    if (key.isEmpty())
        return {};

    const auto sectionName = section.isEmpty() ? getDefaultSectionName() : section;
    juce::String text;

    // A void table or a section that is no JSON object gives null here and ends as a miss.
    if (auto* sections = table.getDynamicObject())
        if (auto* entries = sections->getProperty (sectionName).getDynamicObject())
            text = entries->getProperty (key).toString();

    // An entry with an empty text counts as missed too. The section is noted as passed, so an
    // empty one gives ".key", not "default.key".
    if (text.isEmpty())
    {
        const juce::ScopedLock sl (missedLock);
        missed.addIfNotAlreadyThere (section + "." + key);
        return {};
    }

    // Each pass works on the result of the one before: with name set to Bass, "$name$ on" becomes
    // "Bass on". A value that itself holds a placeholder may be expanded too, depending on the
    // map's order.
    for (Substitutions::Iterator i (substitutions); i.next();)
        text = text.replace ("$" + i.getKey() + "$", i.getValue());

    return text;
}

juce::String Translate::getText (const juce::String& section, const juce::String& key) const
{
    return getText (section, key, noSubstitutions());
}

juce::String Translate::getText (const juce::String& section, const juce::String& key, const Substitutions& substitutions) const
{
    const auto text = lookUp (section, key, substitutions);

    // The missed key "12" stays empty, while an empty key gives "!! section. !!" and is not noted
    // as missed.
    if (text.isNotEmpty() || (key.isNotEmpty() && key.containsOnly ("0123456789")))
        return text;

    return "!! " + section + "." + key + " !!";
}

juce::String Translate::getText (const juce::String& section, int index) const
{
    return getText (section, index, noSubstitutions());
}

juce::String Translate::getText (const juce::String& section, int index, const Substitutions& substitutions) const
{
    return lookUp (section, juce::String (index), substitutions);
}
