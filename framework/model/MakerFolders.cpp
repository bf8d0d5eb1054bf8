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

bool replaceFileWhole (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (file);
    juce::int64 length = 0;

    {
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return false;

        const auto written = write (out);
        out.flush(); // syncs to the disk, and fails there when the disk is full

        if (! written || out.getStatus().failed())
            return false;

        length = out.getPosition();
    }

    // The stream does not report a last write cut short by a full disk: the file must hold it all.
    return temp.getFile().getSize() == length && temp.overwriteTargetFileWithTemporary();
}

bool writeMakerFile (const juce::File& file, const juce::String& content, bool userCaused)
{
    // Line ends as JUCE's replaceWithText wrote them, so the files stay as they were.
    if (replaceFileWhole (file, [&content] (juce::OutputStream& out)
                          { return out.writeText (content, false, false, "\r\n"); }))
        return true;

    reportFailedWrite (file, userCaused);
    return false;
}

void reportFailedWrite (const juce::File& file, bool userCaused)
{
    juce::Logger::writeToLog ("could not write: " + file.getFullPathName());

    if (userCaused)
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "error", "could not write:" + file.getFullPathName(), nullptr);
}
