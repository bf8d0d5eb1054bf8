#include "GuardedXml.h"

#include <vector>

namespace
{
using juce::CharacterFunctions;
using CharPointer = juce::String::CharPointerType;
using Ascii = juce::CharPointer_ASCII;

// JUCE's parser reads this many bytes of a file when it wants the outer element only.
constexpr int outerElementBytes = 8192;

bool isIdentifierChar (juce::juce_wchar c) noexcept
{
    // As JUCE's table has it: nothing from 128 to 159 names anything.
    if (c >= 128 && c < 160)
        return false;

    return CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

CharPointer findEndOfToken (CharPointer p) noexcept
{
    while (isIdentifierChar (*p))
        ++p;

    return p;
}

/** Walks text the way JUCE 7's XmlDocument parses it, branch for branch, building nothing.

    A simpler scan of the markup is not enough: the parser carries on after most errors, takes a tag's end
    where comments and quotes say, and parses elements out of the names of unknown entities, so text that
    looks shallow to a plain scan can still send it down a hundred thousand levels. Its recursion becomes
    an explicit stack of levels here, so the walk itself needs no stack of its own. */
class ParseWalk
{
public:
    ParseWalk (const juce::String& textToWalk, int depthLimitToUse)
        : text (textToWalk)
        , depthLimit (depthLimitToUse)
        , input (text.getCharPointer())
    {
    }

    /** An empty text when the parser can be given the text, else the reason it must not be. */
    juce::String walk (bool outerElementOnly)
    {
        if (text.isEmpty() || ! skipHeader() || ! skipDocumentType())
            return refusal;

        const auto root = readElementHead (! outerElementOnly);

        if (root == Head::withChildren)
            pushLevel();

        while (! frames.empty() && refusal.isEmpty())
        {
            if (frames.back().isEntity)
                stepEntity();
            else
                stepLevel();
        }

        return refusal;
    }

private:
    enum class Head
    {
        none,
        element,
        withChildren
    };

    /** One element whose children are being read, or the text of an entity being read as markup. */
    struct Frame
    {
        bool isEntity = false;
        bool inText = false;
        juce::String entityText;
        const char* resumeAt = nullptr;
        bool resumeOutOfData = false;
    };

    juce::juce_wchar readNextChar() noexcept
    {
        const auto c = input.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --input;
        }

        return c;
    }

    void skipNextWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (*input == '<' && input[1] == '!' && input[2] == '-' && input[3] == '-')
            {
                input += 4;
                const auto close = input.indexOf (Ascii ("-->"));

                if (close < 0)
                {
                    outOfData = true;
                    return;
                }

                input += close + 3;
                continue;
            }

            if (*input == '<' && input[1] == '?')
            {
                input += 2;
                const auto close = input.indexOf (Ascii ("?>"));

                if (close < 0)
                {
                    outOfData = true;
                    return;
                }

                input += close + 2;
                continue;
            }

            return;
        }
    }

    bool skipHeader()
    {
        skipNextWhiteSpace();

        if (CharacterFunctions::compareUpTo (input, Ascii ("<?xml"), 5) == 0)
        {
            const auto headerEnd = CharacterFunctions::find (input, Ascii ("?>"));

            if (headerEnd.isEmpty())
                return false;

            input = headerEnd + 2;
            skipNextWhiteSpace();
        }

        return true;
    }

    bool skipDocumentType()
    {
        if (CharacterFunctions::compareUpTo (input, Ascii ("<!DOCTYPE"), 9) != 0)
            return true;

        input += 9;
        const auto start = input;

        for (int open = 1; open > 0;)
        {
            const auto c = readNextChar();

            if (outOfData)
                return false;

            if (c == '<')
                ++open;
            else if (c == '>')
                --open;
        }

        if (juce::String (start, input).containsIgnoreCase ("<!entity"))
            refusal = "XML declares entities, which are not read";

        return refusal.isEmpty();
    }

    /** Answers what the reference expands to, as far as it matters: only a name can expand to markup. */
    juce::String readEntity()
    {
        ++input;

        for (auto* builtIn : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (builtIn);

            if (input.compareIgnoreCaseUpTo (Ascii (builtIn), length) == 0)
            {
                input += length;
                return "&";
            }
        }

        if (*input == '#')
        {
            ++input;

            if (*input == 'x' || *input == 'X')
            {
                ++input;

                for (int digits = 0; input[0] != ';'; ++input)
                {
                    if (CharacterFunctions::getHexDigitValue (input[0]) < 0 || ++digits > 8)
                    {
                        // The parser steps over whatever stopped it, the end of the text included.
                        if (*input == 0)
                            refusal = "XML ends inside a character reference";

                        break;
                    }
                }

                ++input;
            }
            else if (input[0] >= '0' && input[0] <= '9')
            {
                for (int digits = 0;; ++input)
                {
                    const auto c = input[0];

                    if (c == 0)
                        return "#";

                    if (c == ';' || ++digits > 12)
                        break;
                }

                ++input;
            }

            return "#";
        }

        const auto nameStart = input;
        const auto semicolon = input.indexOf ((juce::juce_wchar) ';');

        if (semicolon < 0)
        {
            outOfData = true;
            return "&";
        }

        input += semicolon + 1;

        // With no entities declared (refused before), an unknown name expands to itself.
        return juce::String (nameStart, (size_t) semicolon);
    }

    void readQuotedString()
    {
        const auto quote = readNextChar();

        while (! outOfData && refusal.isEmpty())
        {
            const auto c = readNextChar();

            if (c == quote)
                return;

            --input;

            if (c == '&')
            {
                readEntity();
                continue;
            }

            for (;;)
            {
                const auto character = *input;

                if (character == quote)
                {
                    ++input;
                    return;
                }

                if (character == '&')
                    break;

                if (character == 0)
                {
                    outOfData = true;
                    break;
                }

                ++input;
            }
        }
    }

    /** The element's tag and attributes, up to where the parser would read its children. */
    Head readElementHead (bool alsoParseSubElements)
    {
        skipNextWhiteSpace();

        if (outOfData || *input != '<')
            return Head::none;

        ++input;
        auto endOfToken = findEndOfToken (input);

        if (endOfToken == input)
        {
            skipNextWhiteSpace();
            endOfToken = findEndOfToken (input);

            if (endOfToken == input)
                return Head::none;
        }

        input = endOfToken;

        for (;;)
        {
            skipNextWhiteSpace();
            const auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                return Head::element;
            }

            if (c == '>')
            {
                ++input;
                return alsoParseSubElements ? Head::withChildren : Head::element;
            }

            if (! isIdentifierChar (c))
                return Head::element;

            input = findEndOfToken (input);
            skipNextWhiteSpace();

            if (readNextChar() != '=')
                return Head::element;

            skipNextWhiteSpace();

            if (*input != '"' && *input != '\'')
                return Head::element;

            readQuotedString();

            if (refusal.isNotEmpty())
                return Head::none;
        }
    }

    void pushLevel()
    {
        if (++depth > depthLimit)
        {
            refusal = "XML nests deeper than " + juce::String (depthLimit) + " levels";
            return;
        }

        frames.emplace_back();
    }

    void popLevel()
    {
        --depth;
        frames.pop_back();
    }

    void stepLevel()
    {
        if (! frames.back().inText)
        {
            const auto beforeWhiteSpace = input;
            skipNextWhiteSpace();

            if (outOfData)
                return popLevel();

            if (*input != '<')
            {
                input = beforeWhiteSpace;
                frames.back().inText = true;
                return;
            }

            if (input[1] == '/')
            {
                const auto close = input.indexOf ((juce::juce_wchar) '>');

                if (close >= 0)
                    input += close + 1;

                return popLevel();
            }

            if (input[1] == '!' && CharacterFunctions::compareUpTo (input + 2, Ascii ("[CDATA["), 7) == 0)
            {
                for (input += 9;; ++input)
                {
                    if (*input == 0)
                    {
                        outOfData = true;
                        break;
                    }

                    if (*input == ']' && input[1] == ']' && input[2] == '>')
                    {
                        input += 3;
                        break;
                    }
                }

                return;
            }

            const auto child = readElementHead (true);

            if (refusal.isEmpty())
            {
                if (child == Head::none)
                    popLevel();
                else if (child == Head::withChildren)
                    pushLevel();
            }

            return;
        }

        for (;;)
        {
            const auto c = *input;

            if (c == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    const auto close = input.indexOf (Ascii ("-->"));

                    if (close < 0)
                    {
                        outOfData = true;
                        return popLevel();
                    }

                    input += close + 3;
                    continue;
                }

                frames.back().inText = false;
                return;
            }

            if (c == 0)
            {
                outOfData = true;
                return popLevel();
            }

            if (c == '&')
            {
                auto entity = readEntity();

                if (refusal.isNotEmpty())
                    return;

                // The parse has failed once a reference has no ';': stop before the parser's walk to the
                // end of the text for every further '&' does.
                if (outOfData)
                {
                    refusal = "XML holds an unterminated entity reference";
                    return;
                }

                if (entity.startsWithChar ('<') && entity[1] != 0)
                {
                    Frame frame;
                    frame.isEntity = true;
                    frame.entityText = std::move (entity);
                    frame.resumeAt = input.getAddress();
                    frame.resumeOutOfData = outOfData;
                    frames.push_back (std::move (frame));
                    input = frames.back().entityText.getCharPointer();
                    outOfData = false;
                    return;
                }

                continue;
            }

            for (;; ++input)
            {
                auto next = *input;

                if (next == '\r' && input[1] == '\n')
                    continue;

                if (next == '<' || next == '&')
                    break;

                if (next == 0)
                {
                    outOfData = true;
                    return popLevel();
                }
            }
        }
    }

    void stepEntity()
    {
        const auto element = readElementHead (true);

        if (refusal.isNotEmpty())
            return;

        if (element == Head::none)
        {
            input = CharPointer (frames.back().resumeAt);
            outOfData = frames.back().resumeOutOfData;
            frames.pop_back();
        }
        else if (element == Head::withChildren)
        {
            pushLevel();
        }
    }

    const juce::String& text;
    const int depthLimit;
    CharPointer input;
    bool outOfData = false;
    int depth = 0;
    std::vector<Frame> frames;
    juce::String refusal;
};

std::unique_ptr<juce::XmlElement> parseWalked (const juce::String& text, bool outerElementOnly, juce::String* error)
{
    const auto refusal = ParseWalk (text, GuardedXml::maxDepth).walk (outerElementOnly);

    if (refusal.isNotEmpty())
    {
        if (error != nullptr)
            *error = refusal;

        return nullptr;
    }

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement (outerElementOnly);

    if (root == nullptr && error != nullptr)
        *error = document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                           : juce::String ("not an XML document");

    return root;
}

bool isMissing (const juce::File& file, juce::String* error)
{
    if (file.existsAsFile())
        return false;

    if (error != nullptr)
        *error = "no such file: " + file.getFullPathName();

    return true;
}
} // namespace

bool GuardedXml::isNestingWithin (const juce::String& text, int depthLimit)
{
    return ParseWalk (text, depthLimit).walk (false).isEmpty();
}

std::unique_ptr<juce::XmlElement> GuardedXml::parse (const juce::String& text, juce::String* error)
{
    return parseWalked (text, false, error);
}

std::unique_ptr<juce::XmlElement> GuardedXml::parse (const juce::File& file, juce::String* error)
{
    if (isMissing (file, error))
        return nullptr;

    return parse (file.loadFileAsString(), error);
}

std::unique_ptr<juce::XmlElement> GuardedXml::parseOuterElement (const juce::File& file, juce::String* error)
{
    if (isMissing (file, error))
        return nullptr;

    juce::MemoryBlock start;
    juce::FileInputStream in (file);

    if (in.openedOk())
        in.readIntoMemoryBlock (start, outerElementBytes);

    return parseWalked (juce::String::createStringFromData (start.getData(), (int) start.getSize()), true, error);
}
