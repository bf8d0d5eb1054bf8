#pragma once

#include <juce_core/juce_core.h>

/** The one way XML from outside the program (host states, presets, settings files, drops) is parsed.

    JUCE's parser recurses once per element level, so a crafted document nested deep enough overflows
    the stack of whatever thread reads it. The text is walked first, without recursion and step for step
    the way JUCE's parser will read it, and refused when it would nest deeper than maxDepth; anything else
    is left to JUCE's parser as before.

    Also refused, because JUCE's parser cannot read them safely: documents whose type declaration
    declares entities (their expansion builds elements the markup does not show), text that ends inside
    a hexadecimal character reference (the parser steps past the end of the text), and an entity
    reference without its closing ';' in element text (the parser walks to the end of the text for every
    such '&' and then reports unmatched tags). */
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

    /** The document element of a file with its attributes and no children, read from the file's start
        only, as lists of files read them to know what each one is. */
    static std::unique_ptr<juce::XmlElement> parseOuterElement (const juce::File& file, juce::String* error = nullptr);

    /** Whether JUCE's parser would read the text without going deeper than the given number of element
        levels and without meeting any of the other refusals. */
    static bool isNestingWithin (const juce::String& text, int depthLimit);

    GuardedXml() = delete;
};
