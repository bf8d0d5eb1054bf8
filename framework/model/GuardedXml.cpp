#include "GuardedXml.h"

namespace
{
// Answers the position just past the first occurrence of the terminator at or after i, or the end.
size_t skipPast (const std::string& s, size_t i, const char* terminator)
{
    const auto found = s.find (terminator, i);
    return found == std::string::npos ? s.size() : found + std::strlen (terminator);
}

// Answers the position of the '>' that closes a tag begun before i, honouring quoted attribute values.
size_t findTagEnd (const std::string& s, size_t i)
{
    char quote = 0;

    for (; i < s.size(); ++i)
    {
        const auto c = s[i];

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            return i;
        }
    }

    return s.size();
}

// A document type declaration may hold an internal subset in brackets, with '>' inside it.
size_t skipDeclaration (const std::string& s, size_t i)
{
    int brackets = 0;

    for (; i < s.size(); ++i)
    {
        if (s[i] == '[')
            ++brackets;
        else if (s[i] == ']')
            --brackets;
        else if (s[i] == '>' && brackets <= 0)
            return i + 1;
    }

    return s.size();
}
} // namespace

bool GuardedXml::isNestingWithin (const juce::String& text, int depthLimit)
{
    // Markup characters are ASCII, so the UTF-8 bytes can be scanned directly.
    const std::string s (text.toRawUTF8());
    int depth = 0;
    size_t i = 0;

    while ((i = s.find ('<', i)) != std::string::npos)
    {
        if (s.compare (i, 4, "<!--") == 0)
        {
            i = skipPast (s, i + 4, "-->");
        }
        else if (s.compare (i, 9, "<![CDATA[") == 0)
        {
            i = skipPast (s, i + 9, "]]>");
        }
        else if (s.compare (i, 2, "<?") == 0)
        {
            i = skipPast (s, i + 2, "?>");
        }
        else if (s.compare (i, 2, "<!") == 0)
        {
            i = skipDeclaration (s, i + 2);
        }
        else if (s.compare (i, 2, "</") == 0)
        {
            --depth;
            i = findTagEnd (s, i + 2);
        }
        else
        {
            const auto end = findTagEnd (s, i + 1);

            if (end >= s.size())
                break; // unterminated: JUCE's parser reports it

            if (s[end - 1] != '/' && ++depth > depthLimit)
                return false;

            i = end + 1;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> GuardedXml::parse (const juce::String& text, juce::String* error)
{
    if (! isNestingWithin (text, maxDepth))
    {
        if (error != nullptr)
            *error = "XML nests deeper than " + juce::String (maxDepth) + " levels";

        return nullptr;
    }

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();

    if (root == nullptr && error != nullptr)
        *error = document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                           : juce::String ("not an XML document");

    return root;
}

std::unique_ptr<juce::XmlElement> GuardedXml::parse (const juce::File& file, juce::String* error)
{
    if (! file.existsAsFile())
    {
        if (error != nullptr)
            *error = "no such file: " + file.getFullPathName();

        return nullptr;
    }

    return parse (file.loadFileAsString(), error);
}
