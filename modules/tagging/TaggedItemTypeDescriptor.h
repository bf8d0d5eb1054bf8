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
};

class TaggedAIFFFile final : public TaggedItemTypeDescriptor
{
public:
    juce::String getFormatName() const override { return "AIFF file"; }
    juce::String getKey() const override { return "aiff"; }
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
