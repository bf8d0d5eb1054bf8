/*
 * Tests the list of files that could not be found and are waited for by an owner. An entry starts
 * at its missing path; search() proposes a file from the search folders, handOver() gives resolved
 * files to their owners and keeps the unresolved rows, and discard() drops all rows without
 * telling anyone. The search folders persist in an XML file, so the fixture works in temporary
 * folders. The last test runs the whole path with a real audio client and the shared list
 * instance.
 */
#include "framework/audiodata/SalvikFileList.h"
#include "AudioTestSupport.h"
#include "framework/audiodata/AudioDataClient.h"

#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
/** An owner that accepts what it is told to and records what it is handed. */
struct Owner final : public FileReciever
{
    bool isFileAcceptable (const juce::File& f) override { return accepts (f); }
    void setFile (const juce::File& f) override { received.add (f); }

    // Replaceable per test, so that one owner can refuse what another takes; by default everything
    // is accepted.
    std::function<bool (const juce::File&)> accepts = [] (const juce::File&)
    { return true; };
    juce::Array<juce::File> received;
};

class SalvikFileListTest : public ::testing::Test
{
protected:
    SalvikFileListTest() { formats(); }
    // Drops the shared list so that its rows and folders don't reach the next test. The destructor
    // body runs before the members are destroyed, so the temporary folders still exist at this
    // point.
    ~SalvikFileListTest() override { SalvikFileList::deleteInstance(); }

    juce::File touch (const juce::String& path, const juce::String& content = "x")
    {
        const auto f = folder.getFile (path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }

    // The path is merely composed and no file is made there, so the entry starts unresolved. Use
    // the returned pointer only while the list still holds the row: handOver(), discard() or a
    // later entry for the same owner can remove it.
    SalvikFile* entryFor (Owner& owner, const juce::String& missingPath)
    {
        auto* entry = new SalvikFile (&owner, folder.getFile (missingPath));
        list.add (entry);
        return entry;
    }

    TempMakerFolders makerFolders;
    TempFolder folder;
    // Declared last and so destroyed first, while the folders it works with are still there.
    SalvikFileList list;
};
} // namespace

TEST_F (SalvikFileListTest, SearchFoldersRoundTripThroughPathXmlInTheirOrder)
{
    // Out of alphabetical order on purpose, so that sorting anywhere along the way would show.
    const juce::StringArray folders { "/b/first", "/a/second", "/c/third" };
    {
        // The inner scope matters: the file is looked at after this list has been destroyed.
        SalvikFileList written;
        EXPECT_TRUE (written.getSearchFolders().isEmpty());
        written.getSearchFolders() = folders;
    }

    const auto pathsFile = makerFolders.getCommon().getChildFile ("path.xml");
    ASSERT_EQ (SalvikFileList::getPathsFile(), pathsFile);
    auto document = juce::XmlDocument::parse (pathsFile);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "paths");
    ASSERT_EQ (document->getNumChildElements(), 3);
    EXPECT_EQ (document->getChildElement (0)->getTagName(), "path");
    EXPECT_EQ (document->getChildElement (0)->getStringAttribute ("path"), "/b/first");
    EXPECT_TRUE (pathsFile.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    {
        SalvikFileList read;
        EXPECT_EQ (read.getSearchFolders(), folders);
    }
    {
        // The previous list has been opened and closed in between, so an order that changes with
        // each run would show here.
        SalvikFileList readAgain;
        EXPECT_EQ (readAgain.getSearchFolders(), folders) << "the order survives every run";
    }

    // Cut off in the middle of a tag: text that can't be parsed gives an empty list, not a partial
    // one.
    pathsFile.replaceWithText ("<paths><path path=\"/broken\"");
    SalvikFileList unreadable;
    EXPECT_TRUE (unreadable.getSearchFolders().isEmpty());

    // 100000 elements, each opened inside the one before and none closed. A reader that recursed
    // without a limit could exhaust the stack; the result must be an empty list here as well.
    pathsFile.replaceWithText ("<paths>" + juce::String::repeatedString ("<path path=\"/deep\">", 100000));
    SalvikFileList tooDeep;
    EXPECT_TRUE (tooDeep.getSearchFolders().isEmpty());
}

TEST_F (SalvikFileListTest, SearchProposesOnlyAUniqueAcceptableMatch)
{
    touch ("one/unique.wav");
    touch ("one/twice.wav");
    touch ("one/deep/nested.wav");
    touch ("two/sub/twice.wav");
    touch ("two/refused.wav");
    touch ("two/[odd]*name?.wav");
    touch ("two/other name.wav");
    list.getSearchFolders().add (folder.getFile ("one").getFullPathName());
    list.getSearchFolders().add (folder.getFile ("two").getFullPathName());
    // Neither this relative path nor the absent folder below may disturb the search of the two
    // real ones.
    list.getSearchFolders().add ("relative/folder");
    list.getSearchFolders().add (folder.getFile ("absent").getFullPathName());

    Owner a, b, c, d, e, f;
    c.accepts = [] (const juce::File&)
    { return false; };
    auto* unique = entryFor (a, "lost/unique.wav");
    auto* twice = entryFor (b, "lost/twice.wav");
    auto* refused = entryFor (c, "lost/refused.wav");
    auto* nested = entryFor (d, "lost/nested.wav");
    auto* odd = entryFor (e, "lost/[odd]*name?.wav");
    auto* wild = entryFor (f, "lost/*.wav");

    // Looks at the top level of each folder only, so "two/sub/twice.wav" and "one/deep/nested.wav"
    // stay unseen: "twice" has one match and "nested" has none.
    list.search (false);
    EXPECT_EQ (unique->getFile(), folder.getFile ("one/unique.wav"));
    EXPECT_EQ (twice->getFile(), folder.getFile ("one/twice.wav")) << "without subfolders there is one";
    EXPECT_EQ (refused->getFile(), refused->getMissingFile());
    EXPECT_EQ (nested->getFile(), nested->getMissingFile());
    // Brackets, star and question mark in a file name are compared as plain characters.
    EXPECT_EQ (odd->getFile(), folder.getFile ("two/[odd]*name?.wav"));
    EXPECT_EQ (wild->getFile(), wild->getMissingFile()) << "a name is no pattern";

    // Back to the missing path, so that the entry is unresolved again and its result below comes
    // from the second search alone.
    twice->setFile (twice->getMissingFile());
    list.search (true);
    // With subfolders both "one/twice.wav" and "two/sub/twice.wav" match, and the search doesn't
    // choose between them.
    EXPECT_EQ (twice->getFile(), twice->getMissingFile()) << "two of that name: none proposed";
    EXPECT_EQ (nested->getFile(), folder.getFile ("one/deep/nested.wav"));
}

TEST_F (SalvikFileListTest, HandOverKeepsWhatIsStillMissingAndSkipsGoneOwners)
{
    const auto found = touch ("found/a.wav");
    Owner resolved, unresolved;
    auto gone = std::make_unique<Owner>();

    entryFor (resolved, "lost/a.wav")->setFile (found);
    entryFor (unresolved, "lost/b.wav");
    entryFor (*gone, "lost/c.wav")->setFile (found);
    // The owner goes after its entry was resolved, so handOver() meets a row that is ready but has
    // nobody to receive it. That row must disappear as well, which is why one row is left below.
    gone.reset();

    list.handOver();
    EXPECT_EQ (resolved.received, juce::Array<juce::File> ({ found }));
    EXPECT_TRUE (unresolved.received.isEmpty());
    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (list[0]->getOwner(), &unresolved);

    // Resolved later, the row is handed over the next time.
    list[0]->setFile (found);
    list.handOver();
    EXPECT_EQ (unresolved.received.size(), 1);
    EXPECT_EQ (list.size(), 0);
}

TEST_F (SalvikFileListTest, AnOwnerWaitsOnlyForItsLatestFileAndCancelTellsNoOne)
{
    Owner owner, other;
    entryFor (owner, "lost/old.wav");
    entryFor (other, "lost/x.wav");
    // A second entry for the same owner replaces "old.wav", leaving "x.wav" at index 0 and
    // "new.wav" at 1.
    entryFor (owner, "lost/new.wav");

    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[1]->getMissingFile(), folder.getFile ("lost/new.wav"));

    // Resolved first, so that discard() has a file it could hand over; the empty received list
    // shows that it didn't.
    list[0]->setFile (touch ("found/x.wav"));
    list.discard();
    EXPECT_EQ (list.size(), 0);
    EXPECT_TRUE (other.received.isEmpty());
}

TEST_F (SalvikFileListTest, AnEntryTakesOnlyRegularFilesItsOwnerAccepts)
{
    Owner owner;
    owner.accepts = [] (const juce::File& f)
    { return f.getFileName() == "good.wav"; };
    SalvikFile entry (&owner, folder.getFile ("lost/good.wav"));

    EXPECT_TRUE (entry.isAcceptable (touch ("good.wav")));
    EXPECT_FALSE (entry.isAcceptable (touch ("bad.wav")));
    EXPECT_FALSE (entry.isAcceptable (folder.getFolder())) << "a folder";
    EXPECT_FALSE (entry.isAcceptable (folder.getFile ("absent.wav")));

    SalvikFile ownerless (nullptr, folder.getFile ("lost/x.wav"));
    // Without an owner there is nobody to refuse, so any regular file will do. Never having had an
    // owner is also different from having lost one.
    EXPECT_TRUE (ownerless.isAcceptable (touch ("bad.wav")));
    EXPECT_FALSE (ownerless.isOwnerGone());
}

TEST_F (SalvikFileListTest, AMovedSampleIsRelocatedOnlyByMatchingContent)
{
    const auto original = writeWav (folder.getFile ("take.wav"), makeBuffer (1, 800, [] (int, int i)
                                                                             { return (float) (i % 7) / 7.0f; }));
    juce::XmlElement state ("audiodataclient");
    state.setAttribute ("path", folder.getFile ("old place/take.wav").getFullPathName());
    // The checksum has to be taken now, because the file is moved away from this path further
    // down.
    state.setAttribute ("md5", AudioDataClient::computeMD5 (original));

    // Same name, other content, in the first folder; the real one in the second.
    writeWav (folder.getFile ("impostor/take.wav"), makeBuffer (1, 800, [] (int, int)
                                                                { return 0.3f; }));
    folder.getFile ("moved").createDirectory();
    ASSERT_TRUE (original.moveFileTo (folder.getFile ("moved/take.wav")));

    juce::ReferenceCountedObjectPtr<ResourceManager> cache (new ResourceManager());
    AudioDataClient client (false, cache.get());
    client.readFromXml (state);

    // The client reports its missing file to the shared instance, not to the fixture's own list.
    auto& missing = *SalvikFileList::getInstance();
    ASSERT_EQ (missing.size(), 1);

    missing.getSearchFolders().add (folder.getFile ("impostor").getFullPathName());
    missing.search (true);
    EXPECT_FALSE (missing[0]->isResolved()) << "the impostor's content differs";

    // Replaces the impostor's folder instead of adding to it, so the search sees just the moved
    // file.
    missing.getSearchFolders().set (0, folder.getFile ("moved").getFullPathName());
    missing.search (true);
    EXPECT_EQ (missing[0]->getFile(), folder.getFile ("moved/take.wav"));

    missing.handOver();
    EXPECT_EQ (missing.size(), 0);
    // Handing over made the client load the file from its new place, not merely note the path.
    ASSERT_NE (client.getPart(), nullptr);
    EXPECT_EQ (client.getFile(), folder.getFile ("moved/take.wav"));
}
