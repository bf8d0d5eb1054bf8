#include "framework/model/GuardedXml.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
juce::String nested (int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<e a=\"1\">", depth) + inner + juce::String::repeatedString ("</e>", depth);
}

juce::String opened (int depth)
{
    return juce::String::repeatedString ("<e>", depth);
}

/** Texts that JUCE's parser reads as elements nested the given number of levels deep (or deeper), though a
    plain scan of the markup would see them shallow or skip them. */
std::vector<std::pair<const char*, juce::String>> disguisedNesting (int depth)
{
    return {
        { "plain", nested (depth) },
        // The parser ends a document type at the '>' that balances its '<', brackets or not.
        { "document type ended early", "<!DOCTYPE r [ >" + opened (depth) },
        // A '<!' that is no comment is a parse error, and the parser carries on with the next element.
        { "stray declaration in content", "<r><p><!x[" + opened (depth) },
        // Comments end a tag's white space even inside it; the quote in this one quotes nothing.
        { "quote inside a comment inside a tag", "<r <!-- \" --> >" + opened (depth) },
        // An unknown entity expands to its name, and a name that starts with '<' is parsed as elements.
        { "elements in an entity's name", "<r>&" + opened (depth) + ";</r>" },
    };
}
} // namespace

TEST (GuardedXml, NestingIsCountedOnlyForOpenElements)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool within;
    };

    const int limit = 3;
    const Case cases[] = {
        { "at the limit", nested (3), true },
        { "one past it", nested (4), false },
        { "siblings do not add up", "<a><b/><b></b><b><c/></b></a>", true },
        { "self-closing tags do not nest", "<a><b><c/><c /><c x='/'/></b></a>", true },
        { "markup in comments, CDATA and the document type is text",
          "<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a><!-- <b><b><b> --><![CDATA[<b><b><b>]]></a>",
          true },
        { "unclosed tags after the document element are never read", "<a></a><b><b><b><b>", true },
        { "a close tag closes whatever is open", "<a><b></x><b></x><b></x></a>", true },
        { "'>' inside a quoted attribute", "<a t=\"x>y\"><b t='>'><c></c></b></a>", true },
        { "deep after a closed subtree", "<a><b></b><b><c><d></d></c></b></a>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GuardedXml::isNestingWithin (c.text, limit), c.within) << c.name;

    for (const auto& [name, text] : disguisedNesting (limit + 1))
        EXPECT_FALSE (GuardedXml::isNestingWithin (text, limit)) << name;
}

TEST (GuardedXml, RefusesWhatTheParserCannotReadSafelyAndNothingItReads)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* reason; // empty: JUCE's parser is given the text
    };

    const Case cases[] = {
        { "declared entities", "<!DOCTYPE r [<!ENTITY e \"<a><a>\">]><r>&e;</r>", "entities" },
        { "hex reference at the end of the text", "<r>&#x", "character reference" },
        { "hex reference at the end of an attribute", "<r a='&#x", "character reference" },
        { "references without ';'", "<r>&a&a&a&a</r>", "unterminated entity" },
        { "a document type without entities", "<!DOCTYPE r [<!ELEMENT r ANY>]><r a='&amp;&#x41;&#66;'>&lt;t&gt;</r>", "" },
        { "an unknown entity", "<r>&unknown;</r>", "" },
    };

    for (const auto& c : cases)
    {
        const juce::String text (c.text);
        juce::String error;
        const auto parsed = GuardedXml::parse (text, &error);

        if (*c.reason == 0)
        {
            EXPECT_NE (parsed, nullptr) << c.name << ": " << error;
            EXPECT_NE (juce::parseXML (text), nullptr) << c.name;
        }
        else
        {
            EXPECT_EQ (parsed, nullptr) << c.name;
            EXPECT_TRUE (error.contains (c.reason)) << c.name << ": " << error;
        }
    }

    // Refusing these changes nothing callers see: JUCE's own parse of them fails too.
    EXPECT_EQ (juce::parseXML ("<r>&a&a&a&a</r>"), nullptr);
    EXPECT_EQ (juce::parseXML ("<r><e>&#x41</r>"), nullptr);
}

TEST (GuardedXml, RefusesDeepTextWithAReasonAndParsesTheRest)
{
    juce::String error;
    EXPECT_EQ (GuardedXml::parse (nested (GuardedXml::maxDepth + 1), &error), nullptr);
    EXPECT_TRUE (error.contains ("deeper")) << error;

    error.clear();
    const auto ok = GuardedXml::parse (nested (GuardedXml::maxDepth, "text"), &error);
    ASSERT_NE (ok, nullptr);
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (ok->getTagName(), "e");

    EXPECT_EQ (GuardedXml::parse (juce::String ("<a><b></a>"), &error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());
}

TEST (GuardedXml, AHundredThousandLevelsOnASmallStackReturn)
{
    // A host may load state on a thread with a small stack: 256 KB here.
    struct Reader final : juce::Thread
    {
        explicit Reader (const juce::String& t)
            : juce::Thread ("xml reader", 256 * 1024)
            , text (t)
        {
        }
        void run() override { result = GuardedXml::parse (text, &error); }
        const juce::String& text;
        std::unique_ptr<juce::XmlElement> result;
        juce::String error;
    };

    for (const auto& [name, text] : disguisedNesting (100000))
    {
        Reader reader (text);
        ASSERT_TRUE (reader.startThread()) << name;
        ASSERT_TRUE (reader.waitForThreadToExit (60000)) << name;
        EXPECT_EQ (reader.result, nullptr) << name;
        EXPECT_TRUE (reader.error.contains ("deeper")) << name << ": " << reader.error;
    }
}

TEST (GuardedXml, OuterElementOfAFileIsReadWithoutItsChildren)
{
    juce::TemporaryFile temp (".xml");
    ASSERT_TRUE (temp.getFile().replaceWithText ("<preset type='x' presetName='p'>" + nested (100000) + "</preset>"));

    juce::String error;
    const auto outer = GuardedXml::parseOuterElement (temp.getFile(), &error);
    ASSERT_NE (outer, nullptr) << error;
    EXPECT_EQ (outer->getStringAttribute ("presetName"), "p");
    EXPECT_EQ (outer->getNumChildElements(), 0);

    EXPECT_EQ (GuardedXml::parse (temp.getFile(), &error), nullptr);
    EXPECT_TRUE (error.contains ("deeper"));

    ASSERT_TRUE (temp.getFile().replaceWithText ("<!DOCTYPE p [<!ENTITY e SYSTEM 'x'>]><preset presetName='&e;'/>"));
    EXPECT_EQ (GuardedXml::parseOuterElement (temp.getFile(), &error), nullptr);
    EXPECT_TRUE (error.contains ("entities"));
}

TEST (GuardedXml, ReadsFilesInTheirEncoding)
{
    juce::TemporaryFile temp (".xml");
    const auto text = juce::String::fromUTF8 ("<root name=\"\xc3\xa4\"/>");
    juce::FileOutputStream out (temp.getFile());
    out.setPosition (0);
    out.writeText (text, true, true, nullptr); // UTF-16 with a byte-order mark
    out.flush();

    const auto root = GuardedXml::parse (temp.getFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "root");
    EXPECT_EQ (root->getStringAttribute ("name"), juce::String::fromUTF8 ("\xc3\xa4"));

    juce::String error;
    EXPECT_EQ (GuardedXml::parse (temp.getFile().getSiblingFile ("missing.xml"), &error), nullptr);
    EXPECT_TRUE (error.contains ("missing.xml"));
}
