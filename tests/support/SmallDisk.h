#pragma once

#include <juce_core/juce_core.h>

namespace vrakt::test
{
/** A small filesystem of its own (a tmpfs) for as long as it lives, which fill () makes full but for a
    few bytes, as a user's disk can be. Mounting needs root; where it is refused, isMounted () is false. */
class SmallDisk final
{
public:
    explicit SmallDisk (int kilobytes = 256);
    ~SmallDisk();

    bool isMounted() const noexcept { return mounted; }
    juce::File getFolder() const { return folder; }

    /** Fills the disk up, then frees about bytesLeft of it again (in whole pages). */
    void fill (juce::int64 bytesLeft);

private:
    juce::File folder;
    bool mounted = false;

    JUCE_DECLARE_NON_COPYABLE (SmallDisk)
};
} // namespace vrakt::test
