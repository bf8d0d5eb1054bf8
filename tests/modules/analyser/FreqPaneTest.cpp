/*
 * Checks where a pane gets its grid frequencies and how it maps frequencies to axis positions. A
 * pane loads the user's list while it is constructed, writes the defaults if there is no file, and
 * falls back to them if the file is unusable. So each list test prepares the file first, then
 * creates a TestPane and looks at its frequencies, the file and the recorded dialogs.
 */
#include "modules/analyser/AnalyserSettings.h"

#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

namespace
{
/** The smallest pane: the list of the user's file, fixed axes. */
struct TestPane final : public FreqPane
{
    double getTopFrequency() const override { return 22050.0; }
    double getGainRange() const override { return 60.0; }
    // The span is the ratio of the highest to the lowest frequency: 22050 / 2205 puts the left
    // edge at 10 Hz.
    double getFrequencySpan() const override { return 2205.0; }
};

// Reads the file independently of FreqPane, in file order. A file that does not parse gives an
// empty array, and a child without "freq" gives 0.
juce::Array<float> readFreqs (const juce::File& file)
{
    juce::Array<float> freqs;
    const auto root = juce::XmlDocument::parse (file);

    if (root != nullptr)
        for (auto* child : root->getChildIterator())
            freqs.add ((float) child->getDoubleAttribute ("freq"));

    return freqs;
}

// Takes its argument by value, so the caller's array keeps its order.
juce::Array<float> reversed (juce::Array<float> a)
{
    std::reverse (a.begin(), a.end());
    return a;
}
} // namespace

class FreqPaneTest : public ::testing::Test
{
protected:
    juce::File listFile() const { return folders.getUser().getChildFile ("frequency lists/default.xml"); }

    void writeList (const juce::String& text)
    {
        // The temporary user folder has no list folder yet, and writing the file does not create
        // it.
        listFile().getParentDirectory().createDirectory();
        // A failed ASSERT leaves only this helper, not the test that called it, and it requires a
        // void return type.
        ASSERT_TRUE (listFile().replaceWithText (text));
    }

    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
};

TEST_F (FreqPaneTest, WritesTheDefaultsLastFirstWhenNoListExistsAndReadsThemBackInFileOrder)
{
    ASSERT_FALSE (listFile().exists());

    TestPane first;
    EXPECT_EQ (FreqPane::getFrequencyListFile(), listFile());
    // The first pane keeps the defaults in their own order although it has just written them
    // reversed; only a pane that reads the file sees the reversed order.
    EXPECT_EQ (first.getGridFrequencies(), FreqPane::getDefaultFrequencies());
    ASSERT_EQ (first.getGridFrequencies().size(), 13);

    const auto root = juce::XmlDocument::parse (listFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "frequencys");
    EXPECT_EQ (root->getNumChildElements(), 13);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "frequency");
    EXPECT_EQ (readFreqs (listFile()).getFirst(), 18000.0f);
    EXPECT_EQ (readFreqs (listFile()), reversed (FreqPane::getDefaultFrequencies()));

    TestPane second;
    EXPECT_EQ (second.getGridFrequencies(), reversed (FreqPane::getDefaultFrequencies()));
    EXPECT_TRUE (dialogs.questions.empty());
}

TEST_F (FreqPaneTest, ReadsTheUsersListAsItIsAndNeverRewritesIt)
{
    struct Case
    {
        const char* text;
        juce::Array<float> expected;
    };

    // An empty list is valid and stays empty instead of falling back to the defaults. An entry
    // without "freq" counts as 0. In the last case 1e300 is finite as a double but overflows to
    // infinity as a float, so it is dropped along with "inf" and "nan" and only 30 remains.
    const std::vector<Case> cases {
        { "<frequencys/>", {} },
        { "<frequencys><frequency freq=\"100\"/><frequency/><frequency freq=\"50.5\"/></frequencys>", { 100.0f, 0.0f, 50.5f } },
        // Non-finite entries would put lines at infinity or NaN.
        { "<frequencys><frequency freq=\"inf\"/><frequency freq=\"nan\"/><frequency freq=\"1e300\"/><frequency freq=\"30\"/></frequencys>", { 30.0f } },
    };

    for (const auto& c : cases)
    {
        writeList (c.text);
        const auto before = listFile().loadFileAsString();

        TestPane pane;
        EXPECT_EQ (pane.getGridFrequencies(), c.expected) << c.text;
        EXPECT_EQ (listFile().loadFileAsString(), before) << c.text;
    }
}

TEST_F (FreqPaneTest, KeepsABrokenOrForeignListByteForByteAndUsesTheDefaults)
{
    // Nested past what outside XML may nest: refused before JUCE's recursive parser sees it.
    juce::String tooDeep;

    for (int i = 0; i < 200; ++i)
        tooDeep = "<a>" + tooDeep + "</a>";

    // In turn: XML that breaks off, a well-formed file with a foreign root, plain text, an empty
    // file, and the right root with 200 nested levels below it. Each must give the defaults
    // without the file being replaced by them.
    for (const auto& text : { juce::String ("<frequencys><frequency freq="), juce::String ("<presets><frequency freq=\"1\"/></presets>"), juce::String ("not xml at all"), juce::String(), "<frequencys>" + tooDeep + "</frequencys>" })
    {
        writeList (text);
        // Compared as raw bytes, so even a change of encoding or line endings would show.
        juce::MemoryBlock before;
        listFile().loadFileAsData (before);

        TestPane pane;
        EXPECT_EQ (pane.getGridFrequencies(), FreqPane::getDefaultFrequencies()) << text;

        juce::MemoryBlock after;
        listFile().loadFileAsData (after);
        EXPECT_EQ (after, before) << text;
    }

    EXPECT_TRUE (dialogs.questions.empty());
}

TEST_F (FreqPaneTest, AFailedWriteTellsTheUserAndKeepsTheDefaults)
{
    // A file where the user folder should be: nothing can be created below it, even by root.
    const auto blocker = folders.getUser().getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // Must be in place before the pane is created, since the constructor is what tries to write
    // the list.
    vrakt::test::ScopedEnvironmentVariable user ("VRAKT_USER_DIR", blocker.getFullPathName());

    TestPane pane;
    EXPECT_EQ (pane.getGridFrequencies(), FreqPane::getDefaultFrequencies());

    // Exactly one message for the failed write, naming the path that could not be written.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_EQ (dialogs.questions[0].title, "error");
    EXPECT_EQ (dialogs.questions[0].message, "could not write:" + FreqPane::getFrequencyListFile().getFullPathName());
}

TEST_F (FreqPaneTest, MapsAxisPositionsLogarithmicallyOverTheSpan)
{
    TestPane pane;
    const double top = pane.getTopFrequency();

    EXPECT_NEAR (pane.fractionToPosition (22050.0 / top), 1.0, 1e-12);
    // 10 / 22050 is 1 / 2205, the reciprocal of the span, which is position 0.
    EXPECT_NEAR (pane.fractionToPosition (10.0 / top), 0.0, 1e-12);
    EXPECT_NEAR (pane.positionToFraction (1.0), 1.0, 1e-12);
    EXPECT_NEAR (top * pane.positionToFraction (0.0), 10.0, 1e-9);

    // At inner positions the two functions must undo each other, so a change to one needs the
    // matching change to the other.
    for (double p : { 0.1, 0.37, 0.5, 0.93 })
        EXPECT_NEAR (pane.fractionToPosition (pane.positionToFraction (p)), p, 1e-12);
}
