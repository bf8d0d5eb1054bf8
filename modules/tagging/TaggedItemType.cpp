/*
 * Pairs a file type's descriptor with its preview handler, and walks the chunk headers of an
 * IFF-style file to test the entry counts they claim. The walk seeks over chunk contents, so its
 * cost follows the number of chunks, not their sizes. A file without the counted chunk passes.
 */
#include "modules/tagging/TaggedItemType.h"

#include <cstring>

TaggedItemType::TaggedItemType (TaggedItemTypeDescriptor* d, TaggedItemHandler* h)
    : OnOffParameter ("enabled", false)
    , descriptor (d)
    , handler (h)
{
    jassert (d != nullptr);
    setUndoable (false);
    // Every type is "enabled"; its help row tells which type it switches.
    setHelpKey ("ItemType" + d->getKey().toUpperCase());
}

TaggedItemType::~TaggedItemType() = default;

juce::Result TaggedItemTypeDescriptor::checkChunkCounts (const juce::File& file, bool bigEndian, const char* countedChunk, int countBytes, int leastEntryBytes)
{
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return juce::Result::fail ("the file cannot be read");

    const auto fileSize = in.getTotalLength();
    // Widened through uint32 so that 0xFFFFFFFF reads as 4294967295; a negative size could send
    // the walk backwards.
    const auto readInt = [&]
    { return (juce::int64) (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt()); };

    char header[12] = {};

    if (in.read (header, 12) != 12)
        return juce::Result::fail ("the file is too short");

    // Each chunk is at least its 8 header bytes, so the walk ends within fileSize / 8 steps.
    while (in.getPosition() + 8 <= fileSize)
    {
        char id[4];
        in.read (id, 4);
        const auto size = readInt();
        const auto start = in.getPosition();
        const auto available = juce::jmin (size, fileSize - start);

        if (std::memcmp (id, countedChunk, 4) == 0)
        {
            const juce::int64 count = countBytes == 2 ? (juce::int64) (juce::uint16) (bigEndian ? in.readShortBigEndian() : in.readShort()) : readInt();

            // With 26 bytes available and a 2-byte count, 24 remain: 3 entries of 8 fit, 4 fail. A
            // chunk too short for its count fails even at zero.
            if (count * leastEntryBytes > available - countBytes)
                return juce::Result::fail ("its \"" + juce::String (countedChunk, 4).trim() + "\" chunk claims " + juce::String (count) + " entries in " + juce::String (available) + " bytes");
        }

        // An odd-sized chunk is followed by a pad byte: 5 bytes starting at 20 put the next header
        // at 26.
        if (! in.setPosition (start + size + (size & 1)))
            break;
    }

    return juce::Result::ok();
}
