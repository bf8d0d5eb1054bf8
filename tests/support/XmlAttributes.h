#pragma once

#include <juce_core/juce_core.h>

namespace vrakt::test
{
/** The element's attribute names in the order they were written. */
inline juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;

    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));

    return names;
}
} // namespace vrakt::test
