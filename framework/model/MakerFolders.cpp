#include "framework/model/MakerFolders.h"

#include "framework/model/DialogService.h"

namespace
{
juce::File makerFolder (const char* variable, juce::File::SpecialLocationType location)
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable (variable, {}).trim();

    if (overridden.isNotEmpty())
        return juce::File::isAbsolutePath (overridden) ? juce::File (overridden)
                                                       : juce::File::getCurrentWorkingDirectory().getChildFile (overridden);

    return juce::File::getSpecialLocation (location).getChildFile ("Vrakt");
}
} // namespace

juce::File getCommonVraktFolder()
{
    return makerFolder ("VRAKT_COMMON_DIR", juce::File::commonApplicationDataDirectory);
}

juce::File getUserVraktFolder()
{
    return makerFolder ("VRAKT_USER_DIR", juce::File::userApplicationDataDirectory);
}

bool writeMakerFile (const juce::File& file, const juce::String& content, bool userCaused)
{
    if (file.getParentDirectory().createDirectory())
    {
        juce::TemporaryFile temp (file);

        if (temp.getFile().replaceWithText (content) && temp.overwriteTargetFileWithTemporary())
            return true;
    }

    reportFailedWrite (file, userCaused);
    return false;
}

void reportFailedWrite (const juce::File& file, bool userCaused)
{
    juce::Logger::writeToLog ("could not write: " + file.getFullPathName());

    if (userCaused)
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "error", "could not write:" + file.getFullPathName(), nullptr);
}
