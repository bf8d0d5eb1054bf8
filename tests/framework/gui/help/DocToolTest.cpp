/*
 * Checks how help text files become entries, how those entries are looked up and how they are
 * rendered. A test writes its files into temporary maker folders and then calls load(), because
 * constructing a product is what makes the tool read them. The results are read back through the
 * DocTool singleton, whose store outlives a single load, so a test that wants other content
 * rewrites the files and loads again. The last test reads titles from a second thread while the
 * main thread keeps reloading.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/help/DocTool.h"
#include "framework/model/HelpTitles.h"
#include "framework/model/SimpleParameter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TempMakerFolders.h"

#include <atomic>
#include <thread>

namespace
{
/** A product made in the temporary maker folders; its constructor loads the help files. */
class HelpProduct final : public Product
{
public:
    // The name doubles as the folder below the common folder where the product's help is found, so
    // it has to match the path in writeProductHelp().
    HelpProduct()
        : Product (nullptr, "HelpProduct")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
};

class DocToolTest : public vrakt::test::GuiTest
{
protected:
    // The body runs before the members are destroyed, so messages still queued are handled while
    // the product and the folders exist.
    ~DocToolTest() override { vrakt::test::pumpPendingMessages(); }

    // Takes a path relative to the common folder. The flags write plain text without a byte order
    // mark, and the null line ending leaves the line breaks as given, which the CR LF case relies
    // on.
    void write (const juce::String& path, const juce::String& text)
    {
        // getChildFile() resolves "..", so a path such as "../outside/help.txt" lands beside the
        // common folder. Some cases use this to plant files that must not be read.
        const auto file = folders.getCommon().getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, nullptr);
    }

    void writeProductHelp (const juce::String& text) { write ("HelpProduct/help.txt", text); }

    // On a repeated call the new product is constructed, and the help read, before the old product
    // is destroyed by the assignment. The returned reference is to the singleton, so a test can
    // keep using it after further loads.
    DocTool& load()
    {
        product = std::make_unique<HelpProduct>();
        return *DocTool::getInstance();
    }

    // Asks the store that is current at the time of the call, so it sees the result of the latest
    // load. An unknown key gives a var that is not an object, which the tests use as the sign of a
    // missing entry.
    static juce::var entry (const juce::String& key) { return DocTool::getInstance()->getStore()->entries->getProperty (key); }

    vrakt::test::TempMakerFolders folders;
    // Initialised from the folders, so it must be declared after them. The product comes last and
    // is therefore destroyed first, while the folders still exist.
    vrakt::test::ScopedEnvironmentVariable home { "HOME", folders.getUser().getFullPathName() };
    std::unique_ptr<HelpProduct> product;
};

struct Expected
{
    // The values are compared as strings. A JSON true reads as "1" that way, which is why the
    // "four fields" case expects "1" in multi.
    const char* key;
    const char* title;
    const char* text;
    const char* multi; // "" for none
};
} // namespace

TEST_F (DocToolTest, ReadsHelpFilesAsTheFormatSays)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> commonFiles;
        const char* productFile;
        std::vector<Expected> expected;
        std::vector<const char*> absent;
        // The include names expected after the load, trimmed, without a trailing @ and without
        // repeats.
        juce::StringArray includes;
    };

    // A header is split at its slashes into key, title and a JSON object, and a fourth field is
    // dropped. Without a slash the key is also the title, and further # signs vanish from the key,
    // so "#vol#ume/Level" defines "volume" and not "vol". Lines starting with @ include folders
    // when they come before the first header; after one they are ordinary text, as "+Sub" is. Text
    // lines come back ending in "\n", even if the file lacks the last one or uses CR LF.
    const std::vector<Case> cases {
        { "header after header", {}, "#a/A\n#b/B\ntext\n", { { "a", "A", "", "" }, { "b", "B", "text\n", "" } }, {}, {} },
        { "header on the last line", {}, "#x/X\nline\n#last/Last", { { "x", "X", "line\n", "" }, { "last", "Last", "", "" } }, {}, {} },
        { "no slash", {}, "#plain\nbody", { { "plain", "plain", "body\n", "" } }, {}, {} },
        { "four fields", {}, "#k/T/{\"multi\": true}/ignored\nbody\n", { { "k", "T", "body\n", "1" } }, {}, {} },
        { "hashes inside the header", {}, "#vol#ume/Level\n", { { "volume", "Level", "", "" } }, { "vol" }, {} },
        { "lines inside a text are text", {}, "#t/T\n@shared\n+Sub\n", { { "t", "T", "@shared\n+Sub\n", "" } }, {}, {} },
        { "include with spaces and a trailing @", { { "shared/help.txt", "#s/Shared\n" } }, "@  shared @\n#p/P\n", { { "s", "Shared", "", "" }, { "p", "P", "", "" } }, {}, { "shared" } },
        { "repeated and self-including folder", { { "loop/help.txt", "@loop\n#l/L\n" } }, "@loop\n@loop\n#p/P\n", { { "l", "L", "", "" }, { "p", "P", "", "" } }, {}, { "loop" } },
        { "include of a folder without help", {}, "@empty\n#p/P\n", { { "p", "P", "", "" } }, {}, { "empty" } },
        { "CR LF", {}, "#r/R\r\nline1\r\nline2\r\n", { { "r", "R", "line1\nline2\n", "" } }, {}, {} },
        { "names outside the maker folder", { { "../outside/help.txt", "#o/O\n" } }, "@../outside\n@..\n@sub/../../outside\n#p/P\n", { { "p", "P", "", "" } }, { "o" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the help of the previous row, which would otherwise be merged into this one. A
        // folder written through "../" lies beside the common folder and is not removed here.
        folders.getCommon().deleteRecursively();

        for (const auto& [path, text] : c.commonFiles)
            write (path, text);

        writeProductHelp (c.productFile);
        auto& tool = load();

        for (const auto& e : c.expected)
        {
            const auto found = entry (e.key);
            // Stops the test at a missing entry, since the field comparisons below would then only
            // repeat the same failure.
            ASSERT_TRUE (found.isObject()) << e.key;
            EXPECT_EQ (found["key"].toString(), e.key);
            EXPECT_EQ (found["title"].toString(), e.title);
            EXPECT_EQ (found["text"].toString(), e.text);
            EXPECT_EQ (found["multi"].toString(), e.multi);
        }

        for (auto* key : c.absent)
            EXPECT_FALSE (entry (key).isObject()) << key;

        // Compares the whole list, so order and repeats count: two "@loop" lines plus the one
        // inside loop/help.txt must yield a single "loop".
        EXPECT_EQ (tool.includes, c.includes);
    }

    // An absolute name reads nothing either.
    folders.getCommon().deleteRecursively();
    write ("../abs/help.txt", "#o/O\n");
    writeProductHelp ("@" + folders.getCommon().getSiblingFile ("abs").getFullPathName() + "\n#p/P\n");
    // The store still holds the last row of the table here. Checking first that "o" is absent ties
    // the check after load() to the absolute name alone.
    EXPECT_FALSE (entry ("o").isObject());
    load();
    EXPECT_FALSE (entry ("o").isObject());
    EXPECT_TRUE (DocTool::getInstance()->includes.isEmpty());
    EXPECT_TRUE (HelpTitles::getInstance().getTitle ("o").isEmpty()) << "the host's titles refuse it too";
}

TEST_F (DocToolTest, ReadsUtf16WithAByteOrderMark)
{
    folders.getCommon().getChildFile ("HelpProduct").createDirectory();
    // The two true flags select UTF-16 and the byte order mark, which write() does not offer. The
    // literal is split after \x9c because the "be" that follows would otherwise be read as more
    // digits of the hex escape.
    folders.getCommon().getChildFile ("HelpProduct/help.txt").replaceWithText (juce::String::fromUTF8 ("#u/\xc3\x9c"
                                                                                                       "ber\nText\n"),
                                                                               true,
                                                                               true,
                                                                               nullptr);
    load();
    EXPECT_EQ (entry ("u")["title"].toString(), juce::String::fromUTF8 ("\xc3\x9c"
                                                                        "ber"));
    EXPECT_EQ (entry ("u")["text"].toString(), "Text\n");
}

TEST_F (DocToolTest, ProductEntriesReplaceCommonOnesAndAReloadDropsRemovedOnes)
{
    write ("help.txt", "#a/CommonA\n#b/CommonB\n");
    writeProductHelp ("#b/ProductB\n#c/C\n");
    auto& tool = load();

    // The common file is read first and gives a and b. The product's b then takes over the
    // existing place in the order, and c is appended.
    EXPECT_EQ (tool.getStore()->keys, juce::StringArray ("a", "b", "c"));
    EXPECT_EQ (tool.getHelpTitle ("b"), "ProductB");
    EXPECT_EQ (entry ("b")["source"].toString(), folders.getCommon().getChildFile ("HelpProduct/help.txt").getFullPathName());
    EXPECT_EQ (tool.helpFile, folders.getCommon().getChildFile ("HelpProduct/help.txt"));

    // With b gone from the product's file the common title shows again, so a reload starts from
    // the files and not from the earlier entries.
    writeProductHelp ("#c/C\n");
    load();
    EXPECT_EQ (tool.getHelpTitle ("b"), "CommonB");
    write ("help.txt", "");
    load();
    EXPECT_EQ (tool.getHelpTitle ("b"), "");
    EXPECT_EQ (tool.getStore()->keys, juce::StringArray ("c"));
}

TEST_F (DocToolTest, LoadingCreatesNoFolderAndTakesOnlyVariationsFromTheManual)
{
    writeProductHelp ("#gear/Settings\ntext\n");
    auto& tool = load();
    EXPECT_FALSE (tool.imagesFolder.exists());
    EXPECT_FALSE (DocTool::getDeveloperProjectFolder().exists());
    EXPECT_TRUE (tool.manualFile.isAChildOf (DocTool::getDeveloperProjectFolder()));

    tool.manualFile.getParentDirectory().createDirectory();
    // Only "variations" is taken over, and only for keys the help files define: "gear" keeps the
    // title "Settings" and gains two variations, while "other" does not become an entry.
    tool.manualFile.replaceWithText ("module.exports = {\"gear\": {\"title\": \"Old\", \"variations\": [1, 2]}, \"other\": {}};");
    load();
    EXPECT_EQ (tool.getHelpTitle ("gear"), "Settings");
    EXPECT_EQ (entry ("gear")["variations"].size(), 2);
    EXPECT_FALSE (entry ("other").isObject());
}

TEST_F (DocToolTest, LookupsBeforeAnyLoadAreEmpty)
{
    // Earlier tests leave a loaded instance behind, so it is deleted to reach the state before any
    // product was made. References to the old instance are invalid from here on.
    DocTool::deleteInstance();
    auto& tool = *DocTool::getInstance();
    juce::Component c;
    c.setComponentID ("x");

    EXPECT_EQ (tool.getHelpTitle ("x"), "");
    EXPECT_EQ (tool.getHelpText (&c), "");
    EXPECT_TRUE (tool.renderHelp (&c).getText().isEmpty());
    // With false the search wants a component that has an entry, and there is none yet. With true
    // an ID is enough, so c itself is found.
    EXPECT_EQ (tool.findHelpComponent (&c, false), nullptr);
    EXPECT_EQ (tool.findHelpComponent (&c, true), &c);
}

TEST_F (DocToolTest, ReferencesTakeTheLongestKeyTheySpell)
{
    writeProductHelp ("#vol/Vol\n#volume/Level\n#blank/\n#notitle//\n#ref/R\nsee #volume\n");
    auto& tool = load();

    struct Case
    {
        const char* in;
        const char* out;
    };

    // The longest matching key wins and the rest of the word stays: "#volumes" matches "volume"
    // and becomes "Levels", not "Vol" plus "umes". Up to three # signs are consumed, so "####vol"
    // keeps one. An entry with an empty title is replaced by its key, and a # that matches no key
    // is left as it stands.
    for (const auto& c : { Case { "#volume", "Level" }, Case { "#vol.", "Vol." }, Case { "##volume and ###vol", "Level and Vol" }, Case { "####vol", "#Vol" }, Case { "#nokey stays", "#nokey stays" }, Case { "a # b", "a # b" }, Case { "#volumes", "Levels" }, Case { "#blank", "blank" }, Case { "", "" } })
        EXPECT_EQ (tool.expandReferences (c.in), c.out) << c.in;

    // References inside a text are expanded when the text is looked up by key, and its line break
    // stays.
    EXPECT_EQ (tool.getHelpTextForKey ("ref"), "see Level\n");
    EXPECT_EQ (tool.getHelpTextForKey ("missing"), "");
}

TEST_F (DocToolTest, FindsTheHelpComponentUpTheParentChain)
{
    writeProductHelp ("#panel/Panel\ntext\n");
    auto& tool = load();
    juce::Component panel, middle, leaf;
    panel.setComponentID ("panel");
    middle.setComponentID ("undocumented");
    panel.addAndMakeVisible (middle);
    middle.addAndMakeVisible (leaf);

    // Both searches start at the leaf, which has no ID. The first passes over "undocumented"
    // because it has no entry and ends at the panel; the second stops at the first ID it meets.
    EXPECT_EQ (tool.findHelpComponent (&leaf, false), &panel);
    EXPECT_EQ (tool.findHelpComponent (&leaf, true), &middle);
    // Compares pointers, so the lookup has to hand out the stored entry itself and not a copy.
    EXPECT_EQ (tool.getHelpEntry (&leaf).get(), entry ("panel").getDynamicObject());
    EXPECT_EQ (tool.getHelpText (&leaf), "") << "the text is the component's own";
    EXPECT_EQ (tool.getHelpText (&panel), "text\n");
    EXPECT_EQ (tool.findHelpComponent (nullptr, true), nullptr);
}

TEST_F (DocToolTest, RendersTitleSubHeadingsAndFlowingBody)
{
    writeProductHelp ("#gear/Settings\na\nb\n+Part+\nc\n");
    auto& tool = load();
    juce::Component gear;
    gear.setComponentID ("gear");
    const auto rendered = tool.renderHelp (&gear);

    // Single line breaks within a paragraph become spaces, so "a" and "b" form "a b". The "+Part+"
    // line loses its plus signs and is set off by an empty line, and the last line break is
    // dropped.
    EXPECT_EQ (rendered.getText(), "Settings\na b\n\nPart\nc");

    struct Span
    {
        juce::String text;
        float height;
        bool bold;
    };

    // Neighbouring spans of the same font merge.
    const std::vector<Span> expected { { "Settings\n", 16.0f, true }, { "a b", 12.0f, false }, { "\n\nPart\n", 14.0f, true }, { "c", 12.0f, false } };
    // Must stop the test on a mismatch, because the loop uses the attribute index to read from
    // expected.
    ASSERT_EQ (rendered.getNumAttributes(), (int) expected.size());

    for (int i = 0; i < rendered.getNumAttributes(); ++i)
    {
        const auto& a = rendered.getAttribute (i);
        EXPECT_EQ (rendered.getText().substring (a.range.getStart(), a.range.getEnd()), expected[(size_t) i].text) << i;
        EXPECT_FLOAT_EQ (a.font.getHeight(), expected[(size_t) i].height) << i;
        EXPECT_EQ (a.font.isBold(), expected[(size_t) i].bold) << i;
        EXPECT_EQ (a.colour, juce::Colours::white) << i;
    }
}

TEST_F (DocToolTest, ParameterTakesItsHelpTitleAsDisplayName)
{
    writeProductHelp ("#gain/Gain Level\n");
    load();
    SimpleParameter gain ("gain", 0.0, 1.0, 0.5);
    gain.setHelpKey ("gain");
    // The title differs from the parameter's name "gain", so falling back to the name could not
    // pass unnoticed.
    EXPECT_EQ (gain.getDisplayName(), "Gain Level");
    EXPECT_EQ (DocTool::getInstance()->getHelpTitle ("gain"), "Gain Level");
}

TEST_F (DocToolTest, ConcurrentTitleReadsWhileReloading)
{
    writeProductHelp ("#gain/Gain\nsome text\n#other/Other\n");
    // Loads once before the thread starts, so its first read already has titles to find. Later
    // loads read the same files, so a different answer means the reader saw a store that was not
    // complete.
    auto& tool = load();
    std::atomic<bool> done { false };
    // The thread only counts mismatches; the check is made on the main thread after the join.
    std::atomic<int> wrong { 0 };

    std::thread reader ([&]
                        {
                            while (! done)
                            {
                                if (tool.getHelpTitle ("gain") != "Gain")
                                    ++wrong;

                                if (HelpTitles::getInstance().getTitle ("other") != "Other")
                                    ++wrong;
                            } });

    for (int i = 0; i < 30; ++i)
        load();

    // The thread uses these locals by reference, so it has to be told to stop and be joined before
    // they go out of scope.
    done = true;
    reader.join();
    EXPECT_EQ (wrong.load(), 0);
}
