#pragma once

#include <juce_core/juce_core.h>

/** An audio format the catalogue knows: its name as the format reports it (and column type stores
    it), and the short key the browser names its switch and icon by. */
class TaggedItemTypeDescriptor
{
public:
    virtual ~TaggedItemTypeDescriptor() = default;

    virtual juce::String getFormatName() const = 0;
    virtual juce::String getKey() const = 0;

    /** Whether a file of the type may be handed to its reader: the counts its header claims (markers,
        cue points) must fit in the bytes the file holds, or reading it could cost far more than the
        file's size. Ok by default. */
    virtual juce::Result checkFile (const juce::File&) const { return juce::Result::ok(); }

    /** Walks the chunks of an IFF-style file (AIFF big-endian, RIFF little-endian) and checks each
        counted chunk: its count times its least entry size must fit in the chunk and the file. */
    static juce::Result checkChunkCounts (const juce::File& file, bool bigEndian, const char* countedChunk, int countBytes, int leastEntryBytes);
};

class TaggedFLACFile final : public TaggedItemTypeDescriptor
{
public:
    juce::String getFormatName() const override { return "FLAC file"; }
    juce::String getKey() const override { return "flac"; }
};

class TaggedWAVFile final : public TaggedItemTypeDescriptor
{
public:
    juce::String getFormatName() const override { return "WAV file"; }
    juce::String getKey() const override { return "wav"; }
    /** A "cue " chunk's points take 24 bytes each. */
    juce::Result checkFile (const juce::File& file) const override { return checkChunkCounts (file, false, "cue ", 4, 24); }
};

class TaggedAIFFFile final : public TaggedItemTypeDescriptor
{
public:
    juce::String getFormatName() const override { return "AIFF file"; }
    juce::String getKey() const override { return "aiff"; }
    /** A "MARK" chunk's markers take at least 8 bytes each (id, position, an empty padded name). */
    juce::Result checkFile (const juce::File& file) const override { return checkChunkCounts (file, true, "MARK", 2, 8); }
};

class TaggedOGGAudioFormat final : public TaggedItemTypeDescriptor
{
public:
    juce::String getFormatName() const override { return "Ogg-Vorbis file"; }
    juce::String getKey() const override { return "ogg"; }
};

class TaggedCoreAudioFile final : public TaggedItemTypeDescriptor
{
public:
    juce::String getFormatName() const override { return "CoreAudio supported file"; }
    juce::String getKey() const override { return "mac"; }
};
