#pragma once

#include "framework/audiodata/AudioDataPart.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/ResourceManager.h"

#include <functional>

namespace vrakt::test
{
/** A fresh folder under the system's temporary folder, removed with everything in it. */
class TempFolder final
{
public:
    TempFolder();
    ~TempFolder();

    juce::File getFile (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& getFolder() const { return folder; }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

/** A buffer whose sample i of channel c is value (c, i). */
juce::AudioSampleBuffer makeBuffer (int channels, int length, const std::function<float (int, int)>& value);

/** Writes the samples as a WAV file (32 bits are floating point) and answers the file. */
juce::File writeWav (const juce::File& file, const juce::AudioSampleBuffer& samples, double rate = 44100.0, int bits = 32);

/** The framework's formats, registered once for the whole program. */
AudioFormatManagerEx& formats();

/** A client of one file's audio part, in the way the sample slot is: it creates the part only for a file
    the format manager can read, and takes parts of its file whose content matches. */
class PartClient final : public ResourceClient
{
public:
    explicit PartClient (ResourceManager* cache, bool needsData = true);

    /** Points the client at the file (its digest computed now) and asks for its part. */
    void load (const juce::File& file);

    Resource* createResource() override;
    bool useResource (Resource* resource) override;
    bool needsDataInMemory() const override { return needsData; }

    AudioDataPart* getPart() const { return dynamic_cast<AudioDataPart*> (getCurrentResource()); }

    juce::File file;
    juce::String md5, lastError;
    int offers = 0, created = 0;

private:
    bool needsData;
};
} // namespace vrakt::test
