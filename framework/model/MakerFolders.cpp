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

juce::File getShippedVraktFolderFor (const juce::File& binary)
{
    const auto folder = binary.getParentDirectory();

    for (const auto& candidate : { folder.getChildFile ("Vrakt"), folder.getSiblingFile ("Resources").getChildFile ("Vrakt") })
        if (candidate.isDirectory())
            return candidate;

    return {};
}

juce::File getShippedVraktFolder()
{
    // Inside a host this is the plug-in's own module, not the host's program.
    static const auto shipped = getShippedVraktFolderFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    return shipped;
}

juce::File findCommonDataFile (const juce::File& file, const juce::File& shippedFolder)
{
    const auto common = getCommonVraktFolder();

    if (file.existsAsFile() || shippedFolder == juce::File() || ! file.isAChildOf (common))
        return file;

    const auto shipped = shippedFolder.getChildFile (file.getRelativePathFrom (common));
    return shipped.existsAsFile() ? shipped : file;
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
