#pragma once

#include "ScopedEnvironmentVariable.h"

namespace vrakt::test
{
/** Points the maker's common and user folders (VRAKT_COMMON_DIR, VRAKT_USER_DIR) at fresh temporary
    folders for as long as it lives, and removes them afterwards. */
class TempMakerFolders final
{
public:
    TempMakerFolders();
    ~TempMakerFolders();

    juce::File getCommon() const { return root.getChildFile ("common"); }
    juce::File getUser() const { return root.getChildFile ("user"); }

private:
    juce::File root;
    ScopedEnvironmentVariable common, user;

    JUCE_DECLARE_NON_COPYABLE (TempMakerFolders)
};
} // namespace vrakt::test
