/*
 * Checks the SQL clause that the model builds from its filter controls by running it on a small
 * fixed catalogue and comparing the ids that come back, order included. The fixture fills the data
 * table once per test; each test then sets types, search text, rating and random order on the
 * model and asks buildFilterClause() for the full or the short form. The clause comes as text plus
 * bound values, and both have to reach the query together. The last two tests cover the file types
 * behind the type filter and the saved state that carries the settings and the catalogue's path.
 */
#include "TaggingTestSupport.h"

#include "modules/tagging/Ostrima.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
class FilterTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        model.createFileTypes();
        // Row 4 is the removed one. Rows 3, 5 and 6 hold 0, NULL and -1 as quality, three values
        // that a rating limit has to tell apart from real ratings such as 0.2 or 0.5.
        ASSERT_TRUE (model.getDatabase()->query ("INSERT INTO data (id,name,type,quality,deleted,path) VALUES "
                                                 "(1,'kick.wav','WAV file',0.9,0,'/1'),"
                                                 "(2,'it''s a snare.flac','FLAC file',0.5,0,'/2'),"
                                                 "(3,'100% hat.wav','WAV file',0,0,'/3'),"
                                                 "(4,'gone.wav','WAV file',0.9,1,'/4'),"
                                                 "(5,'pad.ogg','Ogg-Vorbis file',NULL,0,'/5'),"
                                                 "(6,'loop.aif','AIFF file',-1,0,'/6'),"
                                                 "(7,'low.wav','WAV file',0.2,0,'/7')"));
    }

    /** The ids the clause lets through, in its order (ties by id). */
    juce::String ids (bool full)
    {
        const auto clause = model.buildFilterClause (full);
        // "WHERE 1=1" lets the clause begin with AND, and the appended ", id" extends the ORDER BY
        // that ends the clause, so it must come last.
        EXPECT_TRUE (model.getDatabase()->query ("SELECT id FROM data WHERE 1=1" + clause.sql + ", id", clause.values)) << clause.sql;

        juce::StringArray found;

        for (auto& row : model.getDatabase()->getResultSets().getFirst())
            found.add (row[0]);

        return found.joinIntoString (" ");
    }

    void setType (const juce::String& formatName, bool on)
    {
        model.getFileType (formatName)->setValue (on ? 1.0 : 0.0, nullptr, {}, true);
    }

    Ostrima model;
};
} // namespace

TEST_F (FilterTest, TheDefaultsPassEveryPresentFileNewestFirst)
{
    EXPECT_EQ (model.buildFilterClause (true).sql, " AND deleted = 0  ORDER BY id DESC");
    EXPECT_TRUE (model.buildFilterClause (true).values.isEmpty());
    // No type switched on means no type condition at all: every type passes, rather than none.
    EXPECT_EQ (model.getEnabledTypes(), juce::StringArray());
    EXPECT_EQ (ids (true), "7 6 5 3 2 1");
}

TEST_F (FilterTest, EachConditionNarrowsTheCatalogue)
{
    struct Case
    {
        const char* label;
        // An empty list switches all types off, which filters nothing.
        juce::StringArray types;
        juce::String search;
        // A quality of 0 sets no limit. Above 0 the limit is inclusive, so 0.5 keeps file 2 at
        // exactly 0.5, and unrated at 1 lets 0 and NULL through as well.
        double quality, unrated;
        bool full;
        const char* expected;
    };

    // A rating limit also turns the order from newest to best first: with unrated files the
    // qualities run 0.9, 0.5, 0, NULL, hence "1 2 3 5", and file 6 at -1 stays out. The quoted
    // searches match as plain text, so the one with OR finds nothing, while "_" in "k_ck" still
    // stands for one character and finds "kick".
    const Case cases[] = {
        { "WAV only", { "WAV file" }, {}, 0.0, 0.0, true, "7 3 1" },
        { "two types", { "WAV file", "FLAC file" }, {}, 0.0, 0.0, true, "7 3 2 1" },
        { "rating", {}, {}, 0.5, 0.0, true, "1 2" },
        { "rating with unrated", {}, {}, 0.5, 1.0, true, "1 2 3 5" },
        { "search with a quote", {}, "it's", 0.0, 0.0, true, "2" },
        { "search with an injection", {}, "' OR 1=1 --", 0.0, 0.0, true, "" },
        { "search keeps LIKE wildcards", {}, "k_ck", 0.0, 0.0, true, "1" },
        { "search and type", { "WAV file" }, "h", 0.0, 0.0, true, "3" },
        { "short clause ignores search and rating", { "WAV file" }, "kick", 0.5, 1.0, false, "1 7 3" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        // Types, search, quality and unrated are all set anew for each case, so nothing carries
        // over from the one before.
        for (auto* type : model.getFileTypes())
            type->setValue (c.types.contains (type->getDescriptor().getFormatName()) ? 1.0 : 0.0, nullptr, {}, true);

        model.getSearchText().setName (c.search);
        model.getGrid().getQuality().setValue (c.quality, nullptr, {}, true);
        model.getGrid().getUnrated().setValue (c.unrated, nullptr, {}, true);

        EXPECT_EQ (ids (c.full), c.expected);
    }
}

TEST_F (FilterTest, RandomOrderOnlyForTheResultList)
{
    model.getRandom().setValue (1.0, nullptr, {}, true);
    EXPECT_TRUE (model.buildFilterClause (true).sql.endsWith (" ORDER BY random()"));
    EXPECT_TRUE (model.buildFilterClause (false).sql.endsWith (" ORDER BY id DESC"));

    // The rating limit decides the order of the short clause even though random is still on.
    model.getGrid().getQuality().setValue (0.3, nullptr, {}, true);
    EXPECT_TRUE (model.buildFilterClause (false).sql.endsWith (" ORDER BY quality DESC"));
}

TEST_F (FilterTest, FileTypesAreTheFiveFormatsAndALaterTypeReplacesTheLookupOnly)
{
    juce::StringArray keys;

    for (auto* type : model.getFileTypes())
    {
        keys.add (type->getDescriptor().getKey() + "=" + type->getDescriptor().getFormatName());
        EXPECT_EQ (type->getName(), "enabled");
        EXPECT_FALSE (type->isOn());
    }

    EXPECT_EQ (keys, juce::StringArray ({ "flac=FLAC file", "wav=WAV file", "aiff=AIFF file", "ogg=Ogg-Vorbis file", "mac=CoreAudio supported file" }));

    model.addFileType (new TaggedWAVFile(), nullptr);
    EXPECT_EQ (model.getFileTypes().size(), 6);
    // The lookup by format name now answers the newer object, while the first WAV type keeps its
    // place in the list, which grows from five to six.
    EXPECT_EQ (model.getFileType ("WAV file"), model.getFileTypes().getLast());
    // The format follows from the extension alone; one that no format claims gives an empty name.
    EXPECT_EQ (Ostrima::getFormatNameOfFile (juce::File ("/x/a.flac")), "FLAC file");
    EXPECT_EQ (Ostrima::getFormatNameOfFile (juce::File ("/x/a.txt")), "");
}

TEST_F (FilterTest, TheStateRoundTripsAndNeverCreatesTheCatalogueItNames)
{
    const auto other = userFile ("other.db");
    ASSERT_TRUE (model.getDatabase()->setFile (other.getFullPathName()));
    // The tag exists in this catalogue only, so finding it in the restored model proves that the
    // named file was opened and read.
    ASSERT_TRUE (model.addTag ("elsewhere", 0, 0));

    model.getGrid().getRows().setValue (30, nullptr, {}, true);
    model.getGrid().getCols().setValue (3, nullptr, {}, true);
    model.getListen().setValue (0.0, nullptr, {}, true);
    model.getRandom().setValue (1.0, nullptr, {}, true);

    juce::XmlElement state ("state");
    model.writeXmlElement (state, 0);
    auto* element = state.getChildByName ("ostrima");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "ostrima");
    EXPECT_EQ (element->getStringAttribute ("database"), other.getFullPathName());

    Ostrima restored;
    restored.readXmlElement (state, 0, nullptr);
    EXPECT_EQ (restored.getGrid().getRowCount(), 30);
    EXPECT_EQ (restored.getGrid().getColumnCount(), 3);
    EXPECT_FALSE (restored.getListen().isOn());
    EXPECT_TRUE (restored.getRandom().isOn());
    EXPECT_EQ (restored.getDatabase()->getFilePath(), other.getFullPathName());
    ASSERT_EQ (restored.getTags().size(), 1);
    EXPECT_EQ (restored.getTags()[0]->getName(), "elsewhere");

    // The folder is absent too, so a model that created the path on opening would show in both
    // checks below.
    const auto missing = userFile ("gone/missing.db");
    element->setAttribute ("database", missing.getFullPathName());
    restored.readXmlElement (state, 0, nullptr);
    EXPECT_EQ (restored.getDatabase()->getFilePath(), other.getFullPathName());
    EXPECT_FALSE (missing.exists());
    EXPECT_FALSE (missing.getParentDirectory().exists());
    EXPECT_TRUE (log.mentions (missing.getFullPathName()));

    // Told once, named in the browser's problem line, and tried again when asked.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_TRUE (dialogs.questions[0].message.contains ("missing"));
    EXPECT_TRUE (restored.getCatalogueProblem().contains (missing.getFullPathName()));
    // The same unreachable path from a second read is not told again.
    restored.readXmlElement (state, 0, nullptr);
    EXPECT_EQ (dialogs.questions.size(), 1u);

    ASSERT_TRUE (missing.getParentDirectory().createDirectory());
    ASSERT_TRUE (other.copyFileTo (missing));
    // The retry goes to the path that failed, not to the catalogue still open, and success clears
    // the problem line.
    EXPECT_TRUE (restored.retryOpen (false));
    EXPECT_EQ (restored.getDatabase()->getFilePath(), missing.getFullPathName());
    EXPECT_EQ (restored.getCatalogueProblem(), juce::String());
}
