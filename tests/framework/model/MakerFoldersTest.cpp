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
