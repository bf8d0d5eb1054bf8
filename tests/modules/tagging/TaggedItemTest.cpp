/*
 * Follows a TaggedItem between its row in the catalogue and the file on disk: loading on the first
 * ask, relocating a missing file, storing, renaming and deleting with undo. The outcome is read
 * from the data table through sqliteTool, and refusals must also reach the user as a message. The
 * last test builds small AIFF and WAV files by hand and checks that a type descriptor turns down a
 * marker or cue count its file has no room for.
 */
#include "TaggingTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/model/VraktHistory.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/TaggedItem.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
class TaggedItemTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        a = userFile ("a.wav");
        b = userFile ("b.flac");
        // Real audio files, so that both rows point to something that exists and can be read.
        writeAudioFile (a);
        writeAudioFile (b);
        const auto rows = "INSERT INTO data (id,name,path,type,quality) VALUES (1,'a.wav','" + a.getFullPathName() + "','WAV file',0.5), (2,'b.flac','" + b.getFullPathName() + "','FLAC file',-1);"
                                                                                                                                                                                "INSERT INTO tags (id,name,col,sort) VALUES (1,'kick',0,0), (2,'loop',0,1);"
                                                                                                                                                                                "INSERT INTO tags_files VALUES (1,1), (1,2), (2,2);";
        catalogue = toolCatalogue ("t.db", rows);
        model = std::make_unique<Ostrima> (catalogue.getFullPathName());
        // The items take their icons from these types; without them even a WAV file would show the
        // star.
        model->createFileTypes();
        settle (*model);
    }

    void TearDown() override
    {
        // The list is a singleton that outlives the fixture, so entries a test left in it would
        // turn up in the next one.
        SalvikFileList::getInstance()->discard();
        model.reset();
        TaggingTest::TearDown();
    }

    // Gives id|name|path|deleted, with 0 for a row that is not deleted.
    juce::String row (int id) const { return sqliteTool (catalogue, "SELECT id,name,path,deleted FROM data WHERE id=" + juce::String (id)).trim(); }
    bool toldTheUser() const
    {
        // Looks through all that was shown, as the message need not be the last or the only one.
        for (auto& q : dialogs.questions)
            if (q.kind == "message")
                return true;
        return false;
    }

    juce::File a, b, catalogue;
    std::unique_ptr<Ostrima> model;
};
} // namespace

TEST_F (TaggedItemTest, TypeAndQualityAtOncePathAndNameOnFirstAskAndTheIconByType)
{
    TaggedItem item (model.get(), 1, "WAV file", 0.5);
    EXPECT_EQ (item.getType(), "WAV file");
    EXPECT_DOUBLE_EQ (item.getQuality(), 0.5);
    EXPECT_EQ (item.getIconName(), "wav");
    // Type, quality and icon were answered from the constructor's values, without reading the row.
    EXPECT_FALSE (item.isLoaded());

    // What the row holds when first asked counts, not what it held when the item was made.
    sqliteTool (catalogue, "UPDATE data SET name='renamed' WHERE id=1");
    EXPECT_EQ (item.getName(), "renamed");
    // Asking for the name has loaded the path along with it.
    EXPECT_EQ (item.getContentText(), a.getFullPathName());
    EXPECT_TRUE (item.isLoaded());

    // A type the query did not give is read with the row; one with no file type shows a star.
    TaggedItem untyped (model.get(), 2, {}, -1.0);
    EXPECT_EQ (untyped.getTypeText(), "FLAC file");
    EXPECT_EQ (TaggedItem (model.get(), 2, "MP3 file", -1.0).getIconName(), "star");

    // No row: nothing is loaded, and later asks try again.
    TaggedItem gone (model.get(), 99, "WAV file", -1.0);
    EXPECT_EQ (gone.getContentText(), "");
    // A failed load is not remembered as done, which is what lets a later ask try again.
    EXPECT_FALSE (gone.isLoaded());

    // The copy carries the name that was loaded and starts out unmodified, although its source was
    // filled from the database.
    const auto copy = item.createCopy();
    EXPECT_EQ (copy->getId(), 1);
    EXPECT_EQ (copy->getName(), "renamed");
    EXPECT_FALSE (copy->isModified());
}

TEST_F (TaggedItemTest, ARelocationThroughTheMissingFilesListKeepsTheIdAndOneOntoACataloguedPathIsRefused)
{
    // Points the row to a path that does not exist, so that checkMissing has something to report.
    sqliteTool (catalogue, "UPDATE data SET path='/gone/a.wav' WHERE id=1");
    TaggedItem item (model.get(), 1, "WAV file", 0.5);
    item.checkMissing();

    auto* list = SalvikFileList::getInstance();
    ASSERT_EQ (list->size(), 1);
    EXPECT_EQ ((*list)[0]->getOwner(), &item);
    EXPECT_EQ ((*list)[0]->getMissingFile(), juce::File ("/gone/a.wav"));

    (*list)[0]->setFile (a);
    // Choosing a file on the entry is not enough: handOver passes it to the owning item, which
    // writes it to its row and is unmodified again. The id stays 1, so the tags linked to it stay
    // too.
    list->handOver();
    EXPECT_EQ (row (1), "1|a.wav|" + a.getFullPathName() + "|0");
    EXPECT_FALSE (item.isModified());

    // An existing file never goes on the list.
    item.checkMissing();
    // Zero also shows that handOver took the earlier entry off the list.
    EXPECT_EQ (list->size(), 0);

    // b's path belongs to row 2: the row stays, the item stays modified and the user hears of it.
    item.setFile (b);
    EXPECT_EQ (row (1), "1|a.wav|" + a.getFullPathName() + "|0");
    // The item still holds the path that was not stored, so the flag has to say that it differs
    // from its row.
    EXPECT_TRUE (item.isModified());
    EXPECT_TRUE (toldTheUser());
}

TEST_F (TaggedItemTest, AnItemWithoutIdTakesTheRowOfItsCataloguedPathOrMakesOne)
{
    TaggedItem known (model.get(), a);
    // An item made from a file alone has the id 0 until it is stored.
    EXPECT_EQ (known.getId(), 0);
    ASSERT_TRUE (known.storeToDatabase());
    // The path is already in row 1, so the item takes over that id and no third row appears.
    EXPECT_EQ (known.getId(), 1);
    EXPECT_EQ (sqliteTool (catalogue, "SELECT count(*) FROM data").trim(), "2");

    // The apostrophe is in the path and in the name, so both must reach the database unharmed.
    const auto c = userFile ("it's.wav");
    writeAudioFile (c);
    TaggedItem fresh (model.get(), c);
    ASSERT_TRUE (fresh.storeToDatabase());
    // The ids 1 and 2 are taken, so the new row gets 3. Its name and type come from the file.
    EXPECT_EQ (fresh.getId(), 3);
    EXPECT_EQ (sqliteTool (catalogue, "SELECT name,type,path FROM data WHERE id=3").trim(), "it's.wav|WAV file|" + c.getFullPathName());
}

TEST_F (TaggedItemTest, ARenameAndItsUndoReachTheRowAlsoAfterTheItemsWereRebuilt)
{
    VraktHistory history;
    // Both kinds of quotes and a statement of its own: all of it has to end up in the row as plain
    // text.
    const juce::String quoted ("it's \"the\" kick'); DROP TABLE data; --");

    // Held by pointer so that it can be destroyed halfway through the test.
    auto item = std::make_unique<TaggedItem> (model.get(), 1, "WAV file", 0.5);
    auto renamed = item->createCopy();
    renamed->setName (quoted, false);

    history.beginNewTransaction ("rename tagged item");
    ASSERT_TRUE (history.perform (new TaggedItem::UndoableChangeAction (*item, *renamed)));
    EXPECT_EQ (row (1), "1|" + quoted + "|" + a.getFullPathName() + "|0");
    EXPECT_EQ (item->getName(), quoted);

    ASSERT_TRUE (history.undo());
    EXPECT_EQ (row (1), "1|a.wav|" + a.getFullPathName() + "|0");
    EXPECT_EQ (item->getName(), "a.wav");

    // The live item is gone (the result list was rebuilt): undo and redo still reach the row.
    ASSERT_TRUE (history.redo());
    // The action outlives the item it was made from, so it has to keep what it needs, id and both
    // states, rather than rely on the item.
    item.reset();
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (row (1), "1|a.wav|" + a.getFullPathName() + "|0");
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (row (1), "1|" + quoted + "|" + a.getFullPathName() + "|0");
}

TEST_F (TaggedItemTest, DeletedFilesComeBackWithTheirLinks)
{
    VraktHistory history;
    history.beginNewTransaction ("delete tagged items");
    ASSERT_TRUE (history.perform (new TaggedItem::UndoableDeleteAction ({ 1, 2 }, model.get())));
    // Deleting marks the rows and does not remove them, so undo can clear the mark and the ids
    // stay the same.
    EXPECT_EQ (sqliteTool (catalogue, "SELECT id,deleted FROM data ORDER BY id").trim(), "1|1\n2|1");

    ASSERT_TRUE (history.undo());
    EXPECT_EQ (sqliteTool (catalogue, "SELECT id,deleted FROM data ORDER BY id").trim(), "1|0\n2|0");
    // The links of both files are as SetUp wrote them.
    EXPECT_EQ (sqliteTool (catalogue, "SELECT file,tag FROM tags_files ORDER BY file,tag").trim(), "1|1\n1|2\n2|2");
}

TEST_F (TaggedItemTest, ActionsRefusedByALockedFileAnswerFalseAndLeaveNoStep)
{
    TaggedItem item (model.get(), 1, "WAV file", 0.5);
    // Made before the lock is taken, because under it even reading a row fails.
    auto renamed = item.createCopy();
    renamed->setName ("new", false);

    VraktHistory history;
    {
        OtherConnection other (catalogue);
        // Keeps out readers as well as writers. The block's end closes the connection without a
        // COMMIT, which drops the change to row 2.
        ASSERT_TRUE (other.exec ("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE data SET size=1 WHERE id=2"));

        history.beginNewTransaction ("rename tagged item");
        EXPECT_FALSE (history.perform (new TaggedItem::UndoableChangeAction (item, *renamed)));
        history.beginNewTransaction ("delete tagged items");
        EXPECT_FALSE (history.perform (new TaggedItem::UndoableDeleteAction ({ 1 }, model.get())));
    }

    // Neither of the two transactions begun above may leave something to undo.
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (item.getName(), "a.wav");
    EXPECT_TRUE (toldTheUser());
    EXPECT_EQ (row (1), "1|a.wav|" + a.getFullPathName() + "|0");
}

namespace
{
/** An IFF-style file: a 12-byte header, then chunks of (id, size, body) in the given byte order. */
juce::File writeChunks (const juce::File& file, bool bigEndian, const char* form, const std::vector<std::pair<const char*, juce::MemoryBlock>>& chunks)
{
    juce::MemoryOutputStream out;
    const auto writeSize = [&] (juce::uint32 size)
    { bigEndian ? out.writeIntBigEndian ((int) size) : out.writeInt ((int) size); };

    out.write (bigEndian ? "FORM" : "RIFF", 4);
    // The size of the whole stays 0 and is not filled in later; the cases that are to be accepted
    // pass all the same.
    writeSize (0);
    out.write (form, 4);

    for (auto& [id, body] : chunks)
    {
        // Copies exactly four bytes, so an id must have four characters: "cue " needs its trailing
        // space.
        out.write (id, 4);
        writeSize ((juce::uint32) body.getSize());
        out << body;

        // Chunks start at even offsets. The filling byte is not part of the size written above.
        if ((body.getSize() & 1) != 0)
            out.writeByte (0);
    }

    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

juce::MemoryBlock countedBody (bool bigEndian, int countBytes, juce::uint32 count, size_t totalBytes)
{
    juce::MemoryOutputStream body;

    // The cast to short keeps the low 16 bits, so 65535 is written as the two bytes ff ff.
    if (countBytes == 2)
        bigEndian ? body.writeShortBigEndian ((short) count) : body.writeShort ((short) count);
    else
        bigEndian ? body.writeIntBigEndian ((int) count) : body.writeInt ((int) count);

    // Fills up with zeros to the wanted length. The count may therefore claim far more entries
    // than the body has room for, which is what the refused cases need.
    while (body.getDataSize() < totalBytes)
        body.writeByte (0);

    return body.getMemoryBlock();
}
} // namespace

TEST_F (TaggedItemTest, MarkerAndCueCountsMustFitTheFileBeforeItIsRead)
{
    struct Case
    {
        const char* name;
        bool bigEndian;
        const char* form;
        const char* chunk;
        int countBytes;
        juce::uint32 count;
        size_t bodyBytes;
        bool accepted;
    };

    const TaggedAIFFFile aiff;
    const TaggedWAVFile wav;

    // A marker takes at least 8 bytes and a cue point 24, so the accepted bodies of 18 and 76
    // bytes fit their counts exactly. 65535 markers would need 524280 bytes where there are 4400,
    // and a million cue points 24000000 where there are 400.
    const Case cases[] = {
        { "AIFF with two markers", true, "AIFF", "MARK", 2, 2, 2 + 2 * 8, true },
        { "4.5 KB AIFF claiming 65 535 markers", true, "AIFF", "MARK", 2, 65535, 4400, false },
        { "WAV with three cue points", false, "WAVE", "cue ", 4, 3, 4 + 3 * 24, true },
        { "WAV claiming a million cue points", false, "WAVE", "cue ", 4, 1000000, 400, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeChunks (userFile (juce::String (c.name).removeCharacters (" ") + (c.bigEndian ? ".aif" : ".wav")), c.bigEndian, c.form,
                                       { { c.chunk, countedBody (c.bigEndian, c.countBytes, c.count, c.bodyBytes) }, { c.bigEndian ? "SSND" : "data", juce::MemoryBlock (64, true) } });
        // Two different classes need a common type in a conditional expression. With one side cast
        // to the base class the other converts to it, and the reference binds without a copy.
        const auto& descriptor = c.bigEndian ? static_cast<const TaggedItemTypeDescriptor&> (aiff) : wav;
        EXPECT_EQ (descriptor.checkFile (file).wasOk(), c.accepted) << descriptor.checkFile (file).getErrorMessage();
    }

    // A file the format's own writer made passes.
    const auto written = userFile ("written.wav");
    writeAudioFile (written);
    EXPECT_TRUE (wav.checkFile (written).wasOk());
}
