/*
 * Checks where the common and the user folder lie, how files are written into them, and how a data
 * file missing from the common folder is found in a shipped copy. The write tests share one rule:
 * a save either replaces the file with all of the new content or leaves the old one untouched, and
 * a failure is returned, logged, and shown in a dialog only if the user asked for the save. One
 * test repeats this on a small mounted disk that is filled up first, and is skipped where none can
 * be mounted.
 */
#include "framework/model/MakerFolders.h"
#include "framework/model/Preset.h"

#include "support/CapturingLogger.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedDialogService.h"
#include "support/SmallDisk.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

using vrakt::test::CapturingLogger;

TEST (MakerFolders, EnvironmentVariablesChooseTheFolders)
{
    vrakt::test::TempMakerFolders folders;
    EXPECT_EQ (getCommonVraktFolder(), folders.getCommon());
    EXPECT_EQ (getUserVraktFolder(), folders.getUser());
}

TEST (MakerFolders, WithoutVariablesTheApplicationDataFoldersAreUsed)
{
    vrakt::test::ScopedEnvironmentVariable noCommon ("VRAKT_COMMON_DIR", std::nullopt), noUser ("VRAKT_USER_DIR", std::nullopt);
    EXPECT_EQ (getCommonVraktFolder(), juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("Vrakt"));
    EXPECT_EQ (getUserVraktFolder(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vrakt"));

    // An empty value counts like an unset one, so the default folder named "Vrakt" is used again.
    vrakt::test::ScopedEnvironmentVariable emptyUser ("VRAKT_USER_DIR", juce::String());
    EXPECT_EQ (getUserVraktFolder().getFileName(), "Vrakt");
}

TEST (MakerFolders, WriteCreatesTheFoldersAndReplacesTheFileWhole)
{
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    const auto file = getUserVraktFolder().getChildFile ("TarnvelPro").getChildFile ("default.xml");

    // The folder TarnvelPro isn't created by the test, so the first write has to make it. The last
    // argument says that the user asked for the save.
    EXPECT_TRUE (writeMakerFile (file, "<first/>", true));
    EXPECT_TRUE (writeMakerFile (file, "<second/>", true));
    EXPECT_EQ (file.loadFileAsString(), "<second/>");
    // One file after two writes: no temporary or backup copy stays beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_TRUE (dialogs.questions.empty());
}

TEST (MakerFolders, FailedWriteIsLoggedAndShownOnlyWhenTheUserAskedForIt)
{
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    CapturingLogger log;

    // A file where a folder should be: nothing can be written below it.
    const auto blocker = getCommonVraktFolder().getChildFile ("TarnvelPro");
    ASSERT_TRUE (blocker.replaceWithText ("kept"));
    const auto file = blocker.getChildFile ("config.xml");

    EXPECT_FALSE (writeMakerFile (file, "<config/>", false));
    // The log line has a space after the colon; the dialog's text further down has none.
    EXPECT_EQ (log.lines, juce::StringArray ({ "could not write: " + file.getFullPathName() }));
    EXPECT_TRUE (dialogs.questions.empty());

    EXPECT_FALSE (writeMakerFile (file, "<config/>", true));
    // Asserted rather than expected, because the lines below index the first question.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_EQ (dialogs.questions[0].title, "error");
    EXPECT_EQ (dialogs.questions[0].message, "could not write:" + file.getFullPathName());
    // The write must not clear its way by deleting the file or turning it into a folder.
    EXPECT_EQ (blocker.loadFileAsString(), "kept");
}

TEST (MakerFolders, FailedReplaceLeavesWhatWasThere)
{
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    CapturingLogger log;
    const auto target = getUserVraktFolder().getChildFile ("frequency lists");
    ASSERT_TRUE (target.createDirectory());
    ASSERT_TRUE (target.getChildFile ("default.xml").replaceWithText ("<frequencys/>"));

    // The target is itself a folder with a file in it, so putting a file in its place has to fail
    // and leave both as they were.
    EXPECT_FALSE (writeMakerFile (target, "<frequencys/>", false));
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (target.getChildFile ("default.xml").loadFileAsString(), "<frequencys/>");
    EXPECT_EQ (log.lines.size(), 1);
}

// A disk that fills up while a user saves: whatever is written, the file kept there before is
// replaced by all of the new one or not at all, and a failed save is never reported done.
TEST (MakerFolders, OnAFullDiskTheKeptFileStaysByteForByteAndTheUserIsTold)
{
    vrakt::test::SmallDisk disk;

    if (! disk.isMounted())
        GTEST_SKIP() << "no small filesystem can be mounted here (that needs root)";

    vrakt::test::ScriptedDialogService dialogs;
    CapturingLogger log;
    const auto kept = disk.getFolder().getChildFile ("mine.xml");

    // Some 35 kB each: the old preset, and a new one larger than what the disk has left.
    Preset preset ("TarnvelPro", 1.0);

    // The elements make the text larger than the most room left below, 20 * 1024 = 20480 bytes, so
    // every save in the loop has to fail.
    for (int i = 0; i < 1500; ++i)
        preset.createNewChildElement ("band")->setAttribute ("gain", juce::String (i) + ".25");

    const auto newText = preset.toString();
    juce::MemoryBlock oldBytes;

    // 35011 bytes of plain lines, 63 letters and a newline each, that look nothing like the new
    // XML; a partly overwritten file can't pass for the old one.
    for (int i = 0; i < 35011; ++i)
        oldBytes.append (i % 64 == 63 ? "\n" : "o", 1);

    struct Writer
    {
        const char* what;
        std::function<bool()> save;
        juce::String told; // empty: the caller tells the user, the helper only logs
    };

    // The last writer returns true without looking at its stream, so replaceFileWhole has to
    // detect the failed write itself. The third shows the preset's own message instead of the one
    // with the path.
    const Writer writers[] = {
        { "a data file the user saves", [&]
          { return writeMakerFile (kept, newText, true); },
          "could not write:" + kept.getFullPathName() },
        { "a data file written unasked", [&]
          { return writeMakerFile (kept, newText, false); },
          {} },
        { "a preset the user saves", [&]
          { return preset.writeToFile (kept, true); },
          "Couldn't write to the specified file!" },
        { "a writer that checks nothing", [&]
          { return replaceFileWhole (kept, [&] (juce::OutputStream& out)
                                     { out << newText; return true; }); },
          {} },
    };

    for (const auto& writer : writers)
    {
        // Leaves no room at all, or enough for only part of the new text, so the save breaks off
        // at different points.
        for (const juce::int64 bytesLeft : { 0, 8 * 1024, 20 * 1024 })
        {
            const auto what = juce::String (writer.what) + ", " + juce::String (bytesLeft) + " bytes left";
            // Must come before the disk is filled, as writing the old content back needs room too.
            ASSERT_TRUE (kept.replaceWithData (oldBytes.getData(), oldBytes.getSize())) << what;
            disk.fill (bytesLeft);
            // Forgets the dialogs of the previous round, so that the checks below concern this
            // save alone.
            dialogs.questions.clear();

            EXPECT_FALSE (writer.save()) << what;

            juce::MemoryBlock now;
            kept.loadFileAsData (now);
            // Compares the bytes and not only the size, so a file that was cut short or mixed
            // would show.
            EXPECT_TRUE (now == oldBytes) << what << ": " << now.getSize() << " bytes now";
            EXPECT_EQ (disk.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*.xml"), 1) << what << ": no temporary file stays";

            if (writer.told.isEmpty())
                EXPECT_TRUE (dialogs.questions.empty()) << what;
            else
                EXPECT_TRUE (! dialogs.questions.empty() && dialogs.questions.back().message == writer.told) << what;

            // Gives the room back; otherwise the next round could not restore the old file.
            disk.getFolder().getChildFile (".filler").deleteFile();
        }
    }

    // With room again, the same save replaces the file whole.
    EXPECT_TRUE (preset.writeToFile (kept, true));
    // Counting all 1500 elements after parsing shows that the new text arrived complete.
    EXPECT_EQ (juce::parseXML (kept)->getNumChildElements(), 1500);
}

TEST (MakerFolders, AFileTheCommonFolderLacksIsReadFromTheCopyShippedBesideTheBinary)
{
    const vrakt::test::TempMakerFolders folders;
    const auto bundles = folders.getUser().getChildFile ("bundles");

    // The layouts of the two bundles and of the standalone's folder.
    const struct
    {
        const char* what;
        juce::File binary, shipped;
    } layouts[] = {
        { "VST3", bundles.getChildFile ("P.vst3/Contents/x86_64-linux/P.so"), bundles.getChildFile ("P.vst3/Contents/Resources/Vrakt") },
        { "LV2", bundles.getChildFile ("P.lv2/libP.so"), bundles.getChildFile ("P.lv2/Vrakt") },
        { "standalone", bundles.getChildFile ("Standalone/P"), bundles.getChildFile ("Standalone/Vrakt") },
    };

    for (const auto& layout : layouts)
    {
        // The binaries are never created, so the folder is worked out from the path alone. An
        // empty File is the answer until the shipped folder exists.
        EXPECT_EQ (getShippedVraktFolderFor (layout.binary), juce::File()) << layout.what << ": none shipped yet";
        ASSERT_TRUE (layout.shipped.getChildFile ("P").createDirectory()) << layout.what;
        EXPECT_EQ (getShippedVraktFolderFor (layout.binary), layout.shipped) << layout.what;
    }

    const auto shipped = layouts[0].shipped;
    // Only the path for now: the file is first looked up while absent here and created at the end.
    const auto inCommon = folders.getCommon().getChildFile ("P/help.txt");
    ASSERT_TRUE (shipped.getChildFile ("P/help.txt").replaceWithText ("#a/A\n"));

    // The path below the common folder, "P/help.txt", is looked up below the shipped folder. When
    // that finds nothing, the path asked for comes back unchanged, so a caller still gets a name
    // in the common folder.
    EXPECT_EQ (findCommonDataFile (inCommon, shipped), shipped.getChildFile ("P/help.txt")) << "the common folder lacks it";
    EXPECT_EQ (findCommonDataFile (inCommon, {}), inCommon) << "nothing shipped";
    EXPECT_EQ (findCommonDataFile (folders.getCommon().getChildFile ("P/other.txt"), shipped), folders.getCommon().getChildFile ("P/other.txt")) << "neither has it";
    EXPECT_EQ (findCommonDataFile (folders.getUser().getChildFile ("P/help.txt"), shipped), folders.getUser().getChildFile ("P/help.txt")) << "only the common folder falls back";

    // Now both places have the file, which shows that the shipped copy is only a fallback and
    // never hides the one in the common folder.
    ASSERT_TRUE (inCommon.getParentDirectory().createDirectory() && inCommon.replaceWithText ("#b/B\n"));
    EXPECT_EQ (findCommonDataFile (inCommon, shipped), inCommon) << "the common folder's own copy comes first";
}
