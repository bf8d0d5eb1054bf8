#include "framework/model/MakerFolders.h"

#include "support/CapturingLogger.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedDialogService.h"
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

    vrakt::test::ScopedEnvironmentVariable emptyUser ("VRAKT_USER_DIR", juce::String());
    EXPECT_EQ (getUserVraktFolder().getFileName(), "Vrakt");
}

TEST (MakerFolders, WriteCreatesTheFoldersAndReplacesTheFileWhole)
{
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    const auto file = getUserVraktFolder().getChildFile ("TarnvelPro").getChildFile ("default.xml");

    EXPECT_TRUE (writeMakerFile (file, "<first/>", true));
    EXPECT_TRUE (writeMakerFile (file, "<second/>", true));
    EXPECT_EQ (file.loadFileAsString(), "<second/>");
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
    EXPECT_EQ (log.lines, juce::StringArray ({ "could not write: " + file.getFullPathName() }));
    EXPECT_TRUE (dialogs.questions.empty());

    EXPECT_FALSE (writeMakerFile (file, "<config/>", true));
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_EQ (dialogs.questions[0].title, "error");
    EXPECT_EQ (dialogs.questions[0].message, "could not write:" + file.getFullPathName());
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

    EXPECT_FALSE (writeMakerFile (target, "<frequencys/>", false));
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (target.getChildFile ("default.xml").loadFileAsString(), "<frequencys/>");
    EXPECT_EQ (log.lines.size(), 1);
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
        EXPECT_EQ (getShippedVraktFolderFor (layout.binary), juce::File()) << layout.what << ": none shipped yet";
        ASSERT_TRUE (layout.shipped.getChildFile ("P").createDirectory()) << layout.what;
        EXPECT_EQ (getShippedVraktFolderFor (layout.binary), layout.shipped) << layout.what;
    }

    const auto shipped = layouts[0].shipped;
    const auto inCommon = folders.getCommon().getChildFile ("P/help.txt");
    ASSERT_TRUE (shipped.getChildFile ("P/help.txt").replaceWithText ("#a/A\n"));

    EXPECT_EQ (findCommonDataFile (inCommon, shipped), shipped.getChildFile ("P/help.txt")) << "the common folder lacks it";
    EXPECT_EQ (findCommonDataFile (inCommon, {}), inCommon) << "nothing shipped";
    EXPECT_EQ (findCommonDataFile (folders.getCommon().getChildFile ("P/other.txt"), shipped), folders.getCommon().getChildFile ("P/other.txt")) << "neither has it";
    EXPECT_EQ (findCommonDataFile (folders.getUser().getChildFile ("P/help.txt"), shipped), folders.getUser().getChildFile ("P/help.txt")) << "only the common folder falls back";

    ASSERT_TRUE (inCommon.getParentDirectory().createDirectory() && inCommon.replaceWithText ("#b/B\n"));
    EXPECT_EQ (findCommonDataFile (inCommon, shipped), inCommon) << "the common folder's own copy comes first";
}
