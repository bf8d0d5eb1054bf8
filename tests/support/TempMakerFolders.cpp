#include "TempMakerFolders.h"

#include <cstdlib>

namespace vrakt::test
{
namespace
{
    bool readEnv (const char* name, juce::String& value)
    {
        if (const char* v = std::getenv (name))
        {
            value = v;
            return true;
        }
        return false;
    }

    void restoreEnv (const char* name, bool had, const juce::String& value)
    {
        if (had)
            setenv (name, value.toRawUTF8(), 1);
        else
            unsetenv (name);
    }
} // namespace

TempMakerFolders::TempMakerFolders()
    : root (juce::File::createTempFile ("vrakt-test"))
{
    hadCommon = readEnv ("VRAKT_COMMON_DIR", oldCommon);
    hadUser = readEnv ("VRAKT_USER_DIR", oldUser);
    getCommon().createDirectory();
    getUser().createDirectory();
    setenv ("VRAKT_COMMON_DIR", getCommon().getFullPathName().toRawUTF8(), 1);
    setenv ("VRAKT_USER_DIR", getUser().getFullPathName().toRawUTF8(), 1);
}

TempMakerFolders::~TempMakerFolders()
{
    restoreEnv ("VRAKT_COMMON_DIR", hadCommon, oldCommon);
    restoreEnv ("VRAKT_USER_DIR", hadUser, oldUser);
    root.deleteRecursively();
}
} // namespace vrakt::test
