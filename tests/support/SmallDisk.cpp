/*
 * Mounts a size-limited tmpfs on a new temporary folder, fills it through a single filler file and
 * detaches it on destruction.
 */
#include "SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vrakt::test
{
SmallDisk::SmallDisk (int kilobytes)
    : folder (juce::File::createTempFile ("small-disk"))
{
    if (! folder.createDirectory())
        return;

    const auto options = "size=" + juce::String (kilobytes) + "k";
    mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, options.toRawUTF8()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Detaching has to come before the deletion; MNT_DETACH succeeds even while files on the mount
    // are still open.
    if (mounted)
        ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);

    folder.deleteRecursively();
}

void SmallDisk::fill (juce::int64 bytesLeft)
{
    const auto filler = folder.getChildFile (".filler");
    const auto fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    if (fd < 0)
        return;

    const char block[4096] = {};
    juce::int64 size = 0;

    for (auto written = ::write (fd, block, sizeof (block)); written > 0; written = ::write (fd, block, sizeof (block)))
        size += written;

    // With 4096-byte pages, 262144 bytes written and bytesLeft 5000, the file shrinks to 257144,
    // which still takes 63 of 64 pages, so 4096 bytes come free.
    [[maybe_unused]] const auto truncated = ::ftruncate (fd, (off_t) juce::jmax ((juce::int64) 0, size - bytesLeft));
    ::close (fd);
}
} // namespace vrakt::test
