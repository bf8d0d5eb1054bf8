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

void Translate::loadFromFile (const juce::File& file)
{
    table = file.existsAsFile() ? juce::JSON::parse (file) : juce::var();
}

juce::String Translate::lookUp (const juce::String& section, const juce::String& key, const Substitutions& substitutions) const
{
    // An empty name would make an invalid identifier; no entry can have one anyway.
    if (key.isEmpty())
        return {};

    const auto sectionName = section.isEmpty() ? getDefaultSectionName() : section;
    auto* sections = table.getDynamicObject();

    if (sections == nullptr)
        return {};

    auto* entries = sections->getProperty (sectionName).getDynamicObject();

    if (entries == nullptr)
        return {};

    auto text = entries->getProperty (key).toString();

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
    return text.isNotEmpty() ? text : "!! " + section + "." + key + " !!";
}

juce::String Translate::getText (const juce::String& section, int index) const
{
    return getText (section, index, noSubstitutions());
}

juce::String Translate::getText (const juce::String& section, int index, const Substitutions& substitutions) const
{
    return lookUp (section, juce::String (index), substitutions);
}
