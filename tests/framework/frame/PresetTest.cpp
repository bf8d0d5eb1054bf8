/*
 * Checks how a Preset is built from a type and version, from a file or from an existing element,
 * how two presets are compared, and how one is written to disk. The comparison tests state their
 * cases as XML texts, which parsePreset turns into presets and equal compares. The file tests work
 * below the user folder of a TempMakerFolders object. The write tests also hold a
 * ScriptedDialogService, whose list of questions shows whether a message was raised.
 */
#include "framework/model/Preset.h"

#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<Preset> parsePreset (const char* xml)
{
    // The text must be well formed: juce::parseXML returns null for anything else, and the result
    // is dereferenced at once.
    return std::make_unique<Preset> (*juce::parseXML (juce::String (xml)));
}

bool equal (const char* a, const char* b)
{
    return parsePreset (a)->isEqualTo (*parsePreset (b));
}
} // namespace

TEST (Preset, NewPresetIsAPresetElementWithTypeAndVersion)
{
    // The float 1.1f widened to double is about 1.10000002384, so the version text below carries
    // the float's rounding. A plain 1.1 would give another text.
    const Preset preset ("TarnvelPro", (double) 1.1f);

    EXPECT_EQ (preset.getTagName(), "preset");
    EXPECT_EQ (preset.getStringAttribute ("type"), "TarnvelPro");
    EXPECT_EQ (preset.getStringAttribute ("version"), "1.1000000238418579102");
    EXPECT_EQ (preset.getAttributeName (0), "type");
    EXPECT_EQ (preset.getType(), "TarnvelPro");
    EXPECT_TRUE (preset.getFile().isEmpty());
}

TEST (Preset, NameIsThePresetNameElseTheName)
{
    auto preset = parsePreset ("<preset name='alt'/>");
    EXPECT_EQ (preset->getName(), "alt");

    // Once presetName is there it wins: setName changes only the name attribute, so getName still
    // returns "saved".
    preset->setAttribute ("presetName", "saved");
    preset->setName ("renamed");
    EXPECT_EQ (preset->getName(), "saved");
    EXPECT_EQ (preset->getStringAttribute ("name"), "renamed");
    EXPECT_EQ (parsePreset ("<preset/>")->getName(), "");
}

TEST (Preset, ReadsTheRootOfAFileAndOnlyOfARegularFile)
{
    vrakt::test::TempMakerFolders folders;
    const auto file = folders.getUser().getChildFile ("a.xml");
    ASSERT_TRUE (file.replaceWithText ("<tarnvelpro type='TarnvelPro' presetName='a'><child/></tarnvelpro>"));

    const Preset read (file);
    EXPECT_EQ (read.getTagName(), "tarnvelpro");
    EXPECT_EQ (read.getType(), "TarnvelPro");
    EXPECT_EQ (read.getFile(), file.getFullPathName());
    EXPECT_EQ (read.getNumChildElements(), 1);

    // A duplicate keeps the file path and type, unlike the copy made from a plain element further
    // down.
    const auto duplicate = read.duplicate();
    EXPECT_EQ (duplicate->getFile(), file.getFullPathName());
    EXPECT_EQ (duplicate->getType(), "TarnvelPro");
    EXPECT_TRUE (duplicate->isEquivalentTo (&read, false));

    // The cast picks the constructor that takes an XmlElement instead of the copy constructor.
    // File and type stay empty there, although the source element has a type attribute.
    const Preset copy (static_cast<const juce::XmlElement&> (read));
    EXPECT_TRUE (copy.getFile().isEmpty());
    EXPECT_TRUE (copy.getType().isEmpty());

    // A device never ends; a folder, a missing file and one nested too deep to parse are no presets either.
    const auto deep = folders.getUser().getChildFile ("deep.xml");
    ASSERT_TRUE (deep.replaceWithText (juce::String::repeatedString ("<preset type='TarnvelPro'>", 100000)));

    for (const auto& unreadable : { juce::File ("/dev/zero"), folders.getUser(), folders.getUser().getChildFile ("missing.xml"), deep })
    {
        // A failed read still gives a usable object: an empty element tagged "tmp" that remembers
        // which path was asked for.
        const Preset preset (unreadable);
        EXPECT_EQ (preset.getTagName(), "tmp") << unreadable.getFullPathName();
        EXPECT_EQ (preset.getNumAttributes(), 0);
        EXPECT_TRUE (preset.getType().isEmpty());
        EXPECT_EQ (preset.getFile(), unreadable.getFullPathName());
    }
}

TEST (Preset, RefusesFilesAboveTheSizeLimit)
{
    vrakt::test::TempMakerFolders folders;
    const auto file = folders.getUser().getChildFile ("huge.xml");
    {
        // The inner scope destroys the stream, which flushes its buffer, before the file's size is
        // looked at.
        juce::FileOutputStream out (file);
        out.writeText ("<preset type='TarnvelPro'/>", false, false, nullptr);
        // The spaces alone reach the limit and the 27 characters of the element push the file past
        // it. Blanks after the root are valid XML, so only the size can be the reason for the
        // refusal.
        out.writeRepeatedByte (' ', (size_t) Preset::maximumFileSize);
    }

    EXPECT_FALSE (Preset::isReadableFile (file));
    EXPECT_EQ (Preset (file).getTagName(), "tmp");
}

TEST (Preset, AttributeValuesMatchAsNumbersToNineDecimalsOrAsTexts)
{
    struct Case
    {
        const char *a, *b;
        bool equal;
    };

    // In units of 1e-9, 0.5 and 0.500000002 are two units apart and differ, while 0.5000000001 is
    // only a tenth of a unit away. 3 and 7.294967296 are 4294967296 units apart, exactly 2^32,
    // which would become 0 in 32 bits; the next row's distance, one unit less, would become -1.
    // 10000000000 is 1e19 units, above the signed 64-bit limit of about 9.22e18.
    const Case cases[] = {
        { "0.5", "0.5000000001", true },
        { "0.5", "0.500000002", false },
        { "1e3", "1000", false }, // not numeric: compared as texts
        { "1000", "1000.0", true },
        { "-2.25", "-2.25", true },
        { "", "0", true },
        { "3", "7.294967296", false }, // equal once wrapped to 32 bits
        { "-1", "3.294967295", false },
        { "9000000000", "9000000000.000000001", true },
        { "10000000000", "10000000001", false }, // beyond 64-bit nano units
        { "5", "5x", false },
        { "5x", "5", false },
        { "abc", "abc", true },
        { "abc", "ABC", false },
    };

    for (const auto& c : cases)
    {
        // These strings must stay in locals, as toRawUTF8 only points into them.
        const auto a = "<preset v='" + juce::String (c.a) + "'/>";
        const auto b = "<preset v='" + juce::String (c.b) + "'/>";
        EXPECT_EQ (equal (a.toRawUTF8(), b.toRawUTF8()), c.equal) << c.a << " vs " << c.b;
        // The comparison has to give the same answer with its sides swapped.
        EXPECT_EQ (equal (b.toRawUTF8(), a.toRawUTF8()), c.equal) << c.b << " vs " << c.a;
    }
}

TEST (Preset, ElementsMatchByStructureIgnoringNamesIdsAndTags)
{
    struct Case
    {
        const char *a, *b;
        bool equal;
    };

    // At the top, a name may be missing on one side, but an id may only differ in value: present
    // against absent is a mismatch. The order of attributes is free, the order of children is not.
    const Case cases[] = {
        { "<preset name='a' id='1' refid='2' x='1'/>", "<other name='b' id='3' refid='4' x='1'/>", true },
        { "<preset name='a' x='1'/>", "<preset x='1'/>", true },
        { "<preset x='1'/>", "<preset y='1'/>", false },
        { "<preset id='1'/>", "<preset/>", false },
        { "<preset x='1' y='2'/>", "<preset y='2' x='1'/>", true },
        { "<preset><a v='1'/><b v='2'/></preset>", "<preset><a v='1'/><b v='2'/></preset>", true },
        { "<preset><a v='1'/><b v='2'/></preset>", "<preset><b v='2'/><a v='1'/></preset>", false },
        { "<preset><a><c v='1'/></a></preset>", "<preset><a><c v='2'/></a></preset>", false },
        { "<preset><a/></preset>", "<preset><a/><a/></preset>", false },
        { "<preset><a name='x'/></preset>", "<preset><a name='y'/></preset>", false }, // only the top name is left out
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (equal (c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ (parsePreset (c.a)->differsFrom (*parsePreset (c.b)), ! c.equal) << c.a << " vs " << c.b;
    }
}

TEST (Preset, WritesAWrappedUtf8FileThroughATemporaryFile)
{
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    Preset preset ("TarnvelPro", 1.0);

    auto* child = preset.createNewChildElement ("parameter");

    for (int i = 0; i < 4; ++i)
        child->setAttribute ("attribute" + juce::String (i), "a rather long value");

    const auto file = folders.getUser().getChildFile ("presets").getChildFile ("a.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // With content already in place, the write has to replace a file, not just create one.
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_TRUE (preset.writeToFile (file, true));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.contains ("DOCTYPE"));
    EXPECT_TRUE (juce::parseXML (text)->isEquivalentTo (&preset, false));
    // A single file in the folder means that no temporary file was left beside the preset.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);

    // Unwrapped, the child's line would hold all four attributes (well over 100 characters).
    for (const auto& line : juce::StringArray::fromLines (text))
        EXPECT_LT (line.length(), 90) << line;

    EXPECT_TRUE (dialogs.questions.empty());
}

TEST (Preset, FailedWriteIsShownWhenTheUserAskedForIt)
{
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    const Preset preset ("TarnvelPro", 1.0);

    // Even root cannot create a folder below a regular file.
    const auto blocker = folders.getUser().getChildFile ("TarnvelPro");
    ASSERT_TRUE (blocker.replaceWithText ("kept"));

    EXPECT_FALSE (preset.writeToFile (blocker.getChildFile ("a.xml"), false));
    EXPECT_TRUE (dialogs.questions.empty());

    // Only the second argument differs from the call above. The count of one message therefore
    // belongs to this call alone.
    EXPECT_FALSE (preset.writeToFile (blocker.getChildFile ("a.xml"), true));
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_EQ (dialogs.questions[0].message, "Couldn't write to the specified file!");
    // The regular file in the way must survive both failed attempts.
    EXPECT_EQ (blocker.loadFileAsString(), "kept");
}
