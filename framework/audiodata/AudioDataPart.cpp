/*
 * Loads one audio file for its clients and holds either the decoded samples or, when no client
 * needs them in memory, only the file's properties. A load decodes into a buffer of its own and
 * stores the result under the lock that readers of the part take as well, then makes the overview
 * from the samples or, without them, from the file. Snapping and the XML export work from the held
 * samples and give -1 or null without them, while painting goes through the overview. Progress and
 * read position are atomics that can be polled during a load.
 */
#include "framework/audiodata/AudioDataPart.h"

#include "framework/audiodata/AudioDataClient.h"
#include "framework/audiodata/AudioDataOverviewImage.h"
#include "framework/audiodata/AudioDataReader.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/FlacFrameCounter.h"
#include "framework/audiodata/ResourceManager.h"
#include "framework/model/AudioThreadLocks.h"
#include <juce_cryptography/juce_cryptography.h>

AudioDataPart::AudioDataPart (const juce::File& fileToLoad, const juce::String& knownMD5)
    : file (fileToLoad)
    , md5 (knownMD5)
{
}

AudioDataPart::~AudioDataPart()
{
    VRAKT_EXPECT_NO_AUDIO_LOCK ("freeing a decoded sample");
    masterReference.clear();

    // Clients hold pointers into the samples: they let go before the samples do.
    detachAllClients();
    // The overview was given a pointer to the sample buffer, so it has to go before the samples
    // are freed.
    overview.reset();
    buffer = nullptr;
    samples.reset();
}

double AudioDataPart::getLength() const
{
    const juce::ScopedLock sl (lock);
    return buffer != nullptr ? (double) buffer->getNumSamples() : (double) length;
}

juce::String AudioDataPart::getName() const
{
    const auto name = SimpleNamableObject::getName();
    return name.isNotEmpty() ? name : file.getFullPathName();
}

void AudioDataPart::setLocked (bool shouldBeLocked)
{
    if (shouldBeLocked || file.existsAsFile())
        locked = shouldBeLocked;
}

// A part whose digest is still empty matches nothing, not even another empty digest, so an
// unloaded part is not taken for known content.
bool AudioDataPart::matchesFile (const juce::File& other, const juce::String& otherMD5) const
{
    return other == file && md5.isNotEmpty() && otherMD5 == md5;
}

bool AudioDataPart::isSupersededBy (const Resource& newer) const
{
    auto* part = dynamic_cast<const AudioDataPart*> (&newer);
    return part != nullptr && part != this && part->file == file && part->md5 != md5;
}

bool AudioDataPart::anyClientNeedsData() const
{
    for (int i = 0; i < getNumClients(); ++i)
        if (getClient (i)->needsDataInMemory())
            return true;

    return false;
}

// Progress goes to 1.0 on failure too, so whoever polls it sees the load end; the non-empty error
// text is what tells failure from success.
void AudioDataPart::failLoad (const juce::String& reason)
{
    loadError = reason;
    juce::Logger::writeToLog (reason);
    progress = 1.0;
}

void AudioDataPart::load()
{
    loadError.clear();

    juce::String error;
    auto reader = AudioFormatManagerEx::getInstance()->openCheckedReader (file, error);

    if (reader == nullptr)
        return failLoad (error);

    if (md5.isEmpty())
        md5 = AudioDataClient::computeMD5 (file);

    const auto fileChannels = (int) reader->numChannels;
    auto fileLength = (int) reader->lengthInSamples; // below 2^31: the reader is checked

    // A compressed stream's header only claims its length; past its last frame the reader gives silence.
    if (reader->getFormatName() == juce::FlacAudioFormat().getFormatName())
    {
        // With a header claiming 48000 frames and 40000 decoded, the part becomes 40000 samples
        // long; a count of zero or less fails the load instead of giving an empty part.
        const auto decoded = FlacFrameCounter::countDecodedFrames (file, fileLength);

        if (decoded <= 0)
            return failLoad ("the audio file decodes to no samples: " + file.getFullPathName());

        if (decoded < fileLength)
        {
            juce::Logger::writeToLog ("the audio file decodes to " + juce::String (decoded) + " of the " + juce::String (fileLength)
                                      + " samples its header claims, and is loaded as that long: " + file.getFullPathName());
            fileLength = (int) decoded;
        }
    }

    if (! anyClientNeedsData())
    {
        // Made before the lock is taken, so the lock is held only for the exchange. After the swap
        // this pointer owns the previous overview, which is destroyed on return, when the lock has
        // been released.
        auto fileOverview = std::make_unique<AudioDataOverviewImage> (this, nullptr);
        {
            const juce::ScopedLock sl (lock);
            buffer = nullptr;
            samples.reset();
            numChannels = fileChannels;
            length = fileLength;
            sampleRate = reader->sampleRate;
            bitsPerSample = (int) reader->bitsPerSample;
            std::swap (overview, fileOverview);
        }
        progress = 1.0;
        return;
    }

    std::unique_ptr<PaddedAudioBuffer> loaded;

    try
    {
        loaded = std::make_unique<PaddedAudioBuffer> (fileChannels, fileLength, margin);
    }
    catch (const std::bad_alloc&)
    {
        return failLoad ("not enough memory to load " + file.getFullPathName());
    }

    loaded->getView().clear();

    // The samples are read aside and swapped in whole, so a failed read leaves the part as it was.
    if (! readSamples (*reader, loaded->getView()))
        return failLoad ("could not read the samples of " + file.getFullPathName());

    {
        // Pointer, channel count, length and rate change together under the lock, so code that
        // takes the lock never pairs the new samples with the old length.
        const juce::ScopedLock sl (lock);
        samples = std::move (loaded);
        buffer = &samples->getView();
        numChannels = fileChannels;
        length = fileLength;
        sampleRate = reader->sampleRate;
        bitsPerSample = (int) reader->bitsPerSample;
    }

    reader.reset();
    // This has to follow the block above, since the overview is handed the buffer pointer that was
    // set there.
    auto samplesOverview = std::make_unique<AudioDataOverviewImage> (this, buffer);
    {
        const juce::ScopedLock sl (lock);
        std::swap (overview, samplesOverview);
    }
}

// Fills the target from the file's start and publishes the progress after each chunk. A total of
// 1200 samples is read as 512, 512 and 176, with progress at about 0.43, 0.85 and 1.0. A failed
// read returns at once and leaves the target partly filled, so the caller must discard it.
bool AudioDataPart::readSamples (juce::AudioFormatReader& reader, juce::AudioSampleBuffer& target)
{
    progress = 0.0;
    readPosition = 0;

    const int total = target.getNumSamples();
    std::vector<float*> channels ((size_t) target.getNumChannels());

    for (int position = 0; position < total;)
    {
        const int n = juce::jmin (total - position, chunkSize);

        for (size_t c = 0; c < channels.size(); ++c)
            channels[c] = target.getWritePointer ((int) c, position);

        if (! reader.read (channels.data(), (int) channels.size(), position, n))
            return false;

        position += n;
        readPosition = position;
        progress = (double) position / (double) total;
    }

    // Needed for a target of no samples, where the loop never runs and progress would stay at 0.
    progress = 1.0;
    return true;
}

double AudioDataPart::snapPosition (double samplePosition)
{
    // NaN and infinity are turned down here because the position is converted to an integer
    // further down.
    if (buffer == nullptr || ! std::isfinite (samplePosition))
        return -1.0;

    const auto& data = *buffer;
    const int total = data.getNumSamples();
    const int channels = data.getNumChannels();

    // Index c crosses when every channel's pair around it changes sign or touches zero; the margins
    // make s[1] readable even for a part of one sample.
    const auto crossesAt = [&] (juce::int64 c)
    {
        // The clamp lets the indices at both ends share a pair: with 100 samples, 99 and 100 both
        // test samples 98 and 99, and 0 tests the same pair as 1.
        const int k = (int) juce::jmax ((juce::int64) 1, juce::jmin (c, (juce::int64) total - 1));

        for (int ch = 0; ch < channels; ++ch)
        {
            const float a = data.getReadPointer (ch)[k - 1];
            const float b = data.getReadPointer (ch)[k];

            if (! ((a <= 0.0f && b >= 0.0f) || (a >= 0.0f && b <= 0.0f)))
                return false;
        }

        return true;
    };

    // A negative position becomes 0, which leaves only the forward search; one beyond the end
    // becomes total + 1, which leaves only the backward search.
    const auto p = (juce::int64) juce::jlimit (0.0, (double) total + 1.0, samplePosition);

    juce::int64 backward = -1, backwardCount = 0;

    // Steps are counted from p - 1 going back and from p going forward. With p at 10 and crossings
    // at 7 and 11, backward needs 2 steps and forward 1, so 11 is returned.
    for (auto c = p - 1; c >= 0; --c, ++backwardCount)
        if (crossesAt (c))
        {
            backward = c;
            break;
        }

    if (p > total)
        return (double) backward;

    juce::int64 forward = -1;

    // The nearer side wins, and the backward one on a tie, so the search ends once forward cannot win.
    for (juce::int64 c = p, forwardCount = 0; c <= total && (backward < 0 || forwardCount < backwardCount); ++c, ++forwardCount)
        if (crossesAt (c))
        {
            forward = c;
            break;
        }

    return (double) (forward >= 0 ? forward : backward);
}

void AudioDataPart::paint (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (overview == nullptr || numChannels <= 0)
        return;

    // Integer division: two channels in a height of 101 get 50 pixels each, and the last row stays
    // empty.
    const int bandHeight = area.getHeight() / numChannels;

    for (int c = 0; c < numChannels; ++c)
        overview->draw (g, area.getX(), area.getY() + c * bandHeight, area.getWidth(), bandHeight, 0.0, 1.0, 0.0, c);
}

std::unique_ptr<juce::XmlElement> AudioDataPart::createXml() const
{
    if (buffer == nullptr)
        return {};

    juce::MemoryBlock wavFile;
    auto* stream = new juce::MemoryOutputStream (wavFile, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        // The writer owns the stream only once it has been created, so on failure it must be
        // deleted here.
        delete stream;
        return {};
    }

    AudioDataReader source (*this);
    writer->writeFromAudioSource (source, length, 2048);
    // Destroying the writer completes the WAV header and closes the stream, so it has to happen
    // before the block is encoded.
    writer.reset();

    auto element = std::make_unique<juce::XmlElement> ("wavedata");
    element->setAttribute ("uid", id.toString());
    element->setAttribute ("name", getName());
    element->addTextElement (wavFile.toBase64Encoding());
    return element;
}
