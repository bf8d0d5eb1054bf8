/*
 * Checks a parser that refuses XML nested too deeply. isNestingWithin is tried with a small limit
 * on texts that could mislead a simple count of tags, and parse at maxDepth and one level past it.
 * Further tests parse very deep text on a thread with a small stack, and read files, one of them
 * in UTF-16 and one missing.
 */
#include "framework/model/GuardedXml.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
// Puts inner inside depth open elements: nested (2, "x") gives two opening tags, x and two closing
// tags.
juce::String nested (int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<e a=\"1\">", depth) + inner + juce::String::repeatedString ("</e>", depth);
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

    // The deepest open path counts, not the number of tags. The siblings case reaches a, b, c,
    // which is 3 and passes; the last case closes one b and then opens a, b, c, d, which is 4 and
    // fails.
    const int limit = 3;
    const Case cases[] = {
        { "at the limit", nested (3), true },
        { "one past it", nested (4), false },
        { "siblings do not add up", "<a><b/><b></b><b><c/></b></a>", true },
        { "self-closing tags do not nest", "<a><b><c/><c /><c x='/'/></b></a>", true },
        { "markup in comments, CDATA and declarations is text",
          "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x '>'>]><a><!-- <b><b><b> --><![CDATA[<b><b><b>]]></a>",
          true },
        { "'>' inside a quoted attribute", "<a t=\"x>y\"><b t='>'><c></c></b></a>", true },
        { "deep after a closed subtree", "<a><b></b><b><c><d></d></c></b></a>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GuardedXml::isNestingWithin (c.text, limit), c.within) << c.name;
}

TEST (GuardedXml, RefusesDeepTextWithAReasonAndParsesTheRest)
{
    juce::String error;
    EXPECT_EQ (GuardedXml::parse (nested (GuardedXml::maxDepth + 1), &error), nullptr);
    EXPECT_TRUE (error.contains ("deeper")) << error;

    // Emptied by hand, so that the check below speaks for this parse and not the one before.
    error.clear();
    const auto ok = GuardedXml::parse (nested (GuardedXml::maxDepth, "text"), &error);
    ASSERT_NE (ok, nullptr);
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (ok->getTagName(), "e");

    // Shallow but malformed: the depth check lets it through, and the failed parse must still give
    // a reason.
    EXPECT_EQ (GuardedXml::parse (juce::String ("<a><b></a>"), &error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());
}

TEST (GuardedXml, AHundredThousandLevelsOnASmallStackReturn)
{
    const auto text = nested (100000);
    std::unique_ptr<juce::XmlElement> result;
    juce::String error;

    // A host may load state on a thread with a small stack: 256 KB here.
    struct Reader final : juce::Thread
    {
        // Keeps references only, so text, result and error have to outlive the thread; they are
        // declared before reader and destroyed after it.
        Reader (const juce::String& t, std::unique_ptr<juce::XmlElement>& r, juce::String& e)
            : juce::Thread ("xml reader", 256 * 1024)
            , text (t)
            , result (r)
            , error (e)
        {
        }
        void run() override { result = GuardedXml::parse (text, &error); }
        const juce::String& text;
        std::unique_ptr<juce::XmlElement>& result;
        juce::String& error;
    } reader (text, result, error);

    ASSERT_TRUE (reader.startThread());
    // The reader thread writes result and error, so they may be read only once it has ended. The
    // wait is limited to 60 seconds, so a hang fails the test.
    ASSERT_TRUE (reader.waitForThreadToExit (60000));
    EXPECT_EQ (result, nullptr);
    EXPECT_TRUE (error.contains ("deeper"));
}

TEST (GuardedXml, ReadsFilesInTheirEncoding)
{
    juce::TemporaryFile temp (".xml");
    const auto text = juce::String::fromUTF8 ("<root name=\"\xc3\xa4\"/>");
    juce::FileOutputStream out (temp.getFile());
    out.setPosition (0);
    out.writeText (text, true, true, nullptr); // UTF-16 with a byte-order mark
    // out stays open during the parse, so its buffer has to reach the file first.
    out.flush();

    const auto root = GuardedXml::parse (temp.getFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "root");
    // The attribute is not plain ASCII, so it matches only if the file was decoded by its own
    // encoding.
    EXPECT_EQ (root->getStringAttribute ("name"), juce::String::fromUTF8 ("\xc3\xa4"));

    juce::String error;
    EXPECT_EQ (GuardedXml::parse (temp.getFile().getSiblingFile ("missing.xml"), &error), nullptr);
    EXPECT_TRUE (error.contains ("missing.xml"));
}
