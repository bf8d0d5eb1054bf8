#pragma once

#include <juce_core/juce_core.h>

/** The one way XML from outside the program (host states, presets, settings files, drops) is parsed.

    JUCE's parser recurses once per element level, so a crafted document nested deep enough overflows
    the stack of whatever thread reads it. The text is scanned first, without recursion, and refused when
    it nests deeper than maxDepth; anything else is left to JUCE's parser as before. */
class GuardedXml final
{
public:
    /** Far above what any state of the system nests (about a dozen levels), far below what a 256 KB
        thread stack survives in JUCE's parser. */
    static constexpr int maxDepth = 128;

    /** The document element, or null with the reason in error (when given). */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* error = nullptr);

    /** The same for a file's text (its encoding detected as JUCE does); a missing or unreadable file is null. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file, juce::String* error = nullptr);

    /** Whether no element of the text lies deeper than the given number of levels. */
    static bool isNestingWithin (const juce::String& text, int depthLimit);

    GuardedXml() = delete;
};
