#pragma once

#include <juce_core/juce_core.h>

#include <functional>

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

/** The text of a state without the ids inside the EQ's analyser views: an instance that reads a
    state while another holds its analysers' ids gives its own analysers fresh ones, so two live
    instances of one state differ there and only there. */
inline juce::String withoutViewIds (const juce::XmlElement& state)
{
    juce::XmlElement copy (state);
    std::function<void (juce::XmlElement&, bool)> strip = [&] (juce::XmlElement& e, bool inView)
    {
        inView = inView || e.getTagName().endsWith ("fennox");

        if (inView)
            e.removeAttribute ("id");

        for (auto* child : e.getChildIterator())
            strip (*child, inView);
    };

    strip (copy, false);
    return copy.toString();
}

/** The same for a state in the binary form of juce::AudioProcessor::copyXmlToBinary. */
inline juce::String withoutViewIds (const juce::MemoryBlock& state)
{
    juce::MemoryInputStream in (state, false);

    if (state.getSize() < 8 || in.readInt() != 0x21324356)
        return state.toBase64Encoding();

    const auto size = juce::jmin ((size_t) juce::jmax (0, in.readInt()), state.getSize() - 8);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) size));
    return xml != nullptr ? withoutViewIds (*xml) : state.toBase64Encoding();
}
} // namespace vrakt::test
