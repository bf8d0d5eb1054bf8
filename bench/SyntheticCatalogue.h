#pragma once

#include "modules/tagging/Ostrima.h"

namespace vrakt::bench
{
/** Bytes the heap has handed out and not taken back, for benchmarks that compare memory held. */
size_t allocatedBytes();

/** A tag catalogue the size of a large sample library, for the tagging benchmarks: 100 000 files of
    the five types with mixed ratings (a few flagged deleted), 50 tags over the grid's three columns
    and up to three links per file. It is built once per process, in WAL mode like every catalogue
    in use; benchmarks copy it rather than change it. */
class SyntheticCatalogue final
{
public:
    static constexpr int numFiles = 100000;
    static constexpr int numTags = 50;

    /** The built catalogue; copy it before writing to it. */
    static const juce::File& get();

    /** A fresh copy of the catalogue at the destination (and no WAL or shared-memory file beside it). */
    static bool copyTo (const juce::File& destination);

    /** A working file in the benchmarks' temporary folder, removed when the program ends. */
    static juce::File getWorkFile (const juce::String& name);

    /** The path of catalogued file i (0 <= i < numFiles); paths from numFiles on are not in it. */
    static juce::String getPath (int index);

    /** Entries for the files first .. first + count - 1, as an import of them hands them over. */
    static juce::Array<Ostrima::FileEntry> makeEntries (int first, int count);
};
} // namespace vrakt::bench
