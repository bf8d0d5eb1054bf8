#include "framework/model/MakerFolders.h"

#include "framework/model/DialogService.h"

namespace
{
/** Passes writes on to a file, remembering whether every one was taken whole, whatever the writer
    does with the answers, and how long the file must be once they reach the disk. */
class CheckedStream final : public juce::OutputStream
{
public:
    explicit CheckedStream (juce::FileOutputStream& destination)
        : out (destination)
    {
    }

    bool write (const void* data, size_t numBytes) override
    {
        const auto ok = out.write (data, numBytes);
        failed = failed || ! ok;
        position += (juce::int64) numBytes;
        length = juce::jmax (length, position);
        return ok;
    }

    bool setPosition (juce::int64 newPosition) override
    {
        const auto ok = out.setPosition (newPosition);
        failed = failed || ! ok;
        position = newPosition;
        return ok;
    }

    juce::int64 getPosition() override { return position; }
    void flush() override { out.flush(); }

    bool anyWriteFailed() const noexcept { return failed; }
    juce::int64 getLength() const noexcept { return length; }

private:
    juce::FileOutputStream& out;
    juce::int64 position = 0, length = 0;
    bool failed = false;
};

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

        CheckedStream checked (out);
        const auto written = write (checked);
        out.flush(); // syncs to the disk, and fails there when the disk is full

        if (! written || checked.anyWriteFailed() || out.getStatus().failed())
            return false;

        length = checked.getLength();
    }

    // A last write cut short by a full disk goes unreported: the file must hold all that was written.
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
