/*
 * Creates both folders under one temporary root, so a single recursive delete removes them.
 */
#include "TempMakerFolders.h"

namespace vrakt::test
{
// The variables take their paths from root, which is declared, and so initialised, before them.
TempMakerFolders::TempMakerFolders()
    : root (juce::File::createTempFile ("vrakt-test"))
    , common ("VRAKT_COMMON_DIR", root.getChildFile ("common").getFullPathName())
    , user ("VRAKT_USER_DIR", root.getChildFile ("user").getFullPathName())
{
    getCommon().createDirectory();
    getUser().createDirectory();
}

TempMakerFolders::~TempMakerFolders()
{
    root.deleteRecursively();
}
} // namespace vrakt::test
