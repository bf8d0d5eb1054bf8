/*
 * Previews the selected file through voices, each with a thread that reads the file ahead into a
 * ring, which the audio callback drains, resamples and mixes. Starting playback builds and
 * prefills a new voice, fades the current one and appends the new one, so the last voice in the
 * list is the current one. Rendering marks a voice as finished, and a timer later takes it off the
 * list under the player's lock and deletes it outside. Nothing plays until prepareToPlay has been
 * given a usable rate and block size.
 */
#include "framework/audiodata/AudioFilePlayer.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/model/EditorServices.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#endif

namespace
{
// How much the buffering thread reads per slice, and how long it rests once the ring is full.
constexpr int readChunkFrames = 4096;
constexpr int restWhenFullMs = 10;

// The fade of a stopped voice: 10 ms at any device rate.
constexpr double fadeSecondsInverse = 100.0;

// The tune's widest transposition, four octaves up.
constexpr double maxTuneRatio = 16.0;

// How often the player frees the voices the audio thread has marked finished.
constexpr int reapIntervalMs = 20;
} // namespace

//==============================================================================
AudioFilePlayerThread::AudioFilePlayerThread (std::unique_ptr<juce::AudioFormatReader> reader, double rate, int blockSizeToUse, juce::int64 startSample, float startLevel)
    : juce::TimeSliceThread ("audioBufferer")
    , source (reader.release(), true)
    , totalLength (source.getTotalLength())
    , fileRate (source.getAudioFormatReader()->sampleRate)
    , deviceRate (rate)
    , maxBlock (juce::jmax (1, blockSizeToUse))
    , fifo (juce::jmax (readChunkFrames, (int) fileRate) + 1)
    , ring (2, fifo.getTotalSize())
    , readChunk (2, readChunkFrames)
    , sourcePosition (juce::jlimit ((juce::int64) 0, totalLength, startSample))
    , scratch (2, maxBlock)
    , consumed (juce::jmax ((juce::int64) 0, startSample))
    , level (startLevel)
{
    // Both sides work on the raw channels: the buffer object's own bookkeeping is not shared across threads.
    ringData[0] = ring.getWritePointer (0);
    ringData[1] = ring.getWritePointer (1);
    // A start beyond the end leaves nothing to read, and consumed then already reaches the total
    // length, so the first render finishes the voice.
    source.setNextReadPosition (sourcePosition);

    // Prefilled here, on the message thread, so that the first blocks the voice plays are in memory.
    while (useTimeSlice() == 0)
    {
    }

    // Sized for the highest tune, so that no tune change makes the resampler grow on the audio thread.
    resampler.setResamplingRatio (fileRate / deviceRate * maxTuneRatio);
    resampler.prepareToPlay (maxBlock, deviceRate);
    // Source frames per output frame without transposition: a 44100 Hz file on a 48000 Hz device
    // gives about 0.919.
    resampler.setResamplingRatio (fileRate / deviceRate);

    // From here the thread is the ring's only writer, so it may start only once the prefill above
    // is over.
    addTimeSliceClient (this);
    startThread();
    startTimer (100);
}

// The thread has to be stopped here: the base class's destructor runs after the ring and the
// source are already destroyed, and the thread uses both.
AudioFilePlayerThread::~AudioFilePlayerThread()
{
    stopTimer();
    stopBuffering();
    removeTimeSliceClient (this);
}

void AudioFilePlayerThread::stopBuffering()
{
    signalThreadShouldExit();
    // Wakes the thread from its rest, so the unlimited wait below lasts no longer than a slice in
    // progress.
    notify();
    waitForThreadToExit (-1);
}

// Fires once, about 100 ms after construction. Until then renderInto adds no sound and takes no
// frames from the ring, so the file's beginning is not lost.
void AudioFilePlayerThread::timerCallback()
{
    stopTimer();
    ready = true;
}

// The writing side of the ring. A return of 0 asks for another slice at once, which also keeps the
// constructor's prefill loop going. A 44100 Hz file of some length is prefilled in ten chunks of
// 4096 and one of 3140, which fills the ring with one second.
int AudioFilePlayerThread::useTimeSlice()
{
    const auto wanted = (int) juce::jmin ((juce::int64) juce::jmin (fifo.getFreeSpace(), readChunkFrames),
                                          totalLength - sourcePosition);

    // Reached with a full ring and also at the end of the file, where the thread goes on resting
    // until the voice is deleted.
    if (wanted <= 0)
        return restWhenFullMs;

    juce::AudioSourceChannelInfo info (&readChunk, 0, wanted);
    source.getNextAudioBlock (info);
    sourcePosition += wanted;

    // The frames count as written only when this object goes out of scope, after the copies, so it
    // must stay a named variable. Two copies cover the wrap: 4096 frames starting at index 42000
    // of a ring of 44101 go 2101 to the end and 1995 to the front.
    const auto scope = fifo.write (wanted);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* from = readChunk.getReadPointer (channel);
        juce::FloatVectorOperations::copy (ringData[channel] + scope.startIndex1, from, scope.blockSize1);
        juce::FloatVectorOperations::copy (ringData[channel] + scope.startIndex2, from + scope.blockSize1, scope.blockSize2);
    }

    return 0;
}

// The reading side of the ring, called by the resampler. If the disk falls behind, the gap is
// filled with silence.
void AudioFilePlayerThread::RingSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& fifo = voice.fifo;
    const auto taken = juce::jmin (info.numSamples, fifo.getNumReady());
    const auto scope = fifo.read (taken);

    for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
    {
        const auto* from = voice.ringData[juce::jmin (channel, 1)];
        auto* to = info.buffer->getWritePointer (channel, info.startSample);
        juce::FloatVectorOperations::copy (to, from + scope.startIndex1, scope.blockSize1);
        juce::FloatVectorOperations::copy (to + scope.blockSize1, from + scope.startIndex2, scope.blockSize2);
    }

    if (taken < info.numSamples)
        info.buffer->clear (info.startSample + taken, info.numSamples - taken);

    // Only real frames are counted, so after a gap playback resumes where it left off, and a slow
    // disk cannot end the voice early.
    voice.consumed += taken;
}

void AudioFilePlayerThread::renderInto (juce::AudioBuffer<float>& out, int numFrames, float gain, double tuneRatio) noexcept
{
    if (finished)
        return;

    // Stopped before it ever sounded: fading it in later would only be a blip.
    if (fading && ! ready)
    {
        finished = true;
        return;
    }

    if (ready)
    {
        resampler.setResamplingRatio (fileRate / deviceRate * tuneRatio);
        // At 48000 Hz the step is about 0.00208, so a full level reaches zero in 480 frames, which
        // is 10 ms; a voice started at half level fades in half that time.
        const auto fadeStep = fading ? (float) (fadeSecondsInverse / deviceRate) : 0.0f;
        const auto outChannels = juce::jmin (2, out.getNumChannels());

        // The resampler was prepared for maxBlock frames: a longer host block is pulled in pieces.
        for (int done = 0; done < numFrames && level > 0.0f;)
        {
            const auto n = juce::jmin (maxBlock, numFrames - done);
            juce::AudioSourceChannelInfo info (&scratch, 0, n);
            resampler.getNextAudioBlock (info);

            const auto* in0 = scratch.getReadPointer (0);
            const auto* in1 = scratch.getReadPointer (1);

            for (int i = 0; i < n && level > 0.0f; ++i)
            {
                const auto g = gain * level;
                out.addSample (0, done + i, in0[i] * g);

                if (outChannels > 1)
                    out.addSample (1, done + i, in1[i] * g);

                // Lowered once per frame, after both channels have used the same gain. Without a
                // fade the step is 0 and the level stays as it was.
                level = juce::jmax (level - fadeStep, 0.0f);
            }

            done += n;
        }
    }

    if (consumed >= totalLength || level <= 0.0f)
        finished = true;
}

//==============================================================================
AudioFilePlayer::AudioFilePlayer()
    : overview (std::make_unique<AudioDataOverviewImage>())
{
    voices.ensureStorageAllocated (maxVoices);
}

AudioFilePlayer::~AudioFilePlayer()
{
    stopTimer();
    freeFinishedVoices (true);
}

void AudioFilePlayer::prepareToPlay (int newBlockSize, double newSampleRate)
{
    // Unusable values are stored as zeros, which makes play return early. Voices that already
    // exist keep the rate and block size they were built with.
    const bool usable = std::isfinite (newSampleRate) && newSampleRate > 0.0 && newBlockSize > 0;
    blockSize = usable ? newBlockSize : 0;
    sampleRate = usable ? newSampleRate : 0.0;
}

void AudioFilePlayer::renderNextBlock (juce::AudioBuffer<float>& buffer, bool)
{
    // Held for the whole render, so no voice can be taken off the list and deleted while it is
    // sounding.
    const juce::ScopedLock sl (lock);

    if (! buffer.hasBeenCleared())
        buffer.clear();

    const auto gain = (float) volume.getLinearGain();
    const auto tuneRatio = tune.getPitchRatio();

    // Last to first: the current voice is heard over the fading ones.
    for (int i = voices.size(); --i >= 0;)
        voices.getUnchecked (i)->renderInto (buffer, buffer.getNumSamples(), gain, tuneRatio);
}

void AudioFilePlayer::play (juce::int64 startSample, float level)
{
    const auto rate = sampleRate.load();

    if (rate <= 0.0 || ! isPlayableFile (selectedFile))
        return;

    juce::String error;
    auto reader = AudioFormatManagerEx::getInstance()->openCheckedReader (selectedFile, error);

    if (reader == nullptr)
    {
        DBG ("preview: " << error);
        return;
    }

    // Built and prefilled before the audio thread can see it, so a slow disk holds up only this thread.
    auto voice = std::make_unique<AudioFilePlayerThread> (std::move (reader), rate, blockSize.load(), startSample, level);

    // The timer may not have run since a voice finished, so finished ones are cleared away before
    // a sounding one has to be dropped.
    if (voices.size() >= maxVoices)
        freeFinishedVoices (false);

    // Declared outside the locked block so that the dropped voice, whose destructor waits for its
    // thread, is deleted after the lock is released.
    std::unique_ptr<AudioFilePlayerThread> dropped;
    {
        const juce::ScopedLock sl (lock);

        if (auto* current = getCurrentVoice())
            current->startFadeOut();

        // The storage holds maxVoices: when every slot is taken the oldest voice makes room.
        if (voices.size() >= maxVoices)
            dropped.reset (voices.removeAndReturn (0));

        voices.add (voice.release());
    }

    startTimer (reapIntervalMs);
    sendChangeMessage();
}

// The voice stays on the list and still counts as playing until its fade ends. Listeners are told
// only if this call started a fade.
void AudioFilePlayer::stop()
{
    bool stopped = false;
    {
        const juce::ScopedLock sl (lock);

        if (auto* current = getCurrentVoice(); current != nullptr && ! current->isFading())
        {
            current->startFadeOut();
            stopped = true;
        }
    }

    if (stopped)
        sendChangeMessage();
}

void AudioFilePlayer::setFile (const juce::File& file)
{
    if (file == selectedFile)
        return;

    selectedFile = file;
    sendChangeMessage();
}

juce::File AudioFilePlayer::getFile() const
{
    return selectedFile;
}

// Callers must hold the lock. Only the last voice is looked at, so older voices that are still
// fading out never count as current.
AudioFilePlayerThread* AudioFilePlayer::getCurrentVoice() const
{
    auto* last = voices.getLast();
    return last != nullptr && ! last->isFinished() ? last : nullptr;
}

bool AudioFilePlayer::isPlaying() const
{
    const juce::ScopedLock sl (lock);
    return getCurrentVoice() != nullptr;
}

juce::int64 AudioFilePlayer::getPosition() const
{
    const juce::ScopedLock sl (lock);
    auto* current = getCurrentVoice();
    return current != nullptr ? current->getPosition() : -1;
}

// The length is kept until another file is selected. A file that cannot be opened is remembered as
// 0, so it is not tried again on every call.
juce::int64 AudioFilePlayer::getLengthInSamples() const
{
    if (lengthFile != selectedFile || selectedFile == juce::File())
    {
        lengthFile = selectedFile;
        cachedLength = 0;
        juce::String error;

        if (isPlayableFile (selectedFile))
            if (auto reader = AudioFormatManagerEx::getInstance()->openCheckedReader (selectedFile, error))
                cachedLength = reader->lengthInSamples;
    }

    return cachedLength;
}

int AudioFilePlayer::getNumVoices() const
{
    const juce::ScopedLock sl (lock);
    return voices.size();
}

std::unique_ptr<juce::Component> AudioFilePlayer::createEditor()
{
    if (auto* factory = EditorServices::find<EditorFactory>())
        return factory->createEditor (*this);

    return nullptr;
}

bool AudioFilePlayer::acceptsTaggedItem (TaggedItemBase* item)
{
    // The running preview stops even when the item is then refused.
    stop();

    return item != nullptr && item->isExistingFile()
           && AudioFormatManagerEx::getInstance()->canHandleFile (juce::File (item->getContentText()));
}

void AudioFilePlayer::handleTaggedItem (TaggedItemBase* item)
{
    if (item == nullptr || ! item->isExistingFile())
        return;

    setFile (juce::File (item->getContentText()));
    play (0, 1.0f);
}

bool AudioFilePlayer::isPlayableFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // existsAsFile answers true for devices and pipes too.
    struct stat info;
    // The call follows links, so a link to a regular file passes, while a pipe, which could block
    // the reader, does not.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#else
    return true;
#endif
}

void AudioFilePlayer::timerCallback()
{
    freeFinishedVoices (false);

    const juce::ScopedLock sl (lock);

    // The timer runs only while there are voices; the next play starts it again.
    if (voices.isEmpty())
        stopTimer();
}

void AudioFilePlayer::freeFinishedVoices (bool all)
{
    juce::Array<AudioFilePlayerThread*> gone;
    bool currentEnded = false;
    {
        const juce::ScopedLock sl (lock);

        // Backwards, so that removing a voice does not shift the ones still to be checked.
        for (int i = voices.size(); --i >= 0;)
        {
            auto* voice = voices.getUnchecked (i);

            if (all || voice->isFinished())
            {
                // Compared before the removal, while the index still tells whether this voice is
                // the last and therefore the current one.
                currentEnded = currentEnded || i == voices.size() - 1;
                gone.add (voice);
                voices.remove (i);
            }
        }
    }

    // Outside the lock: a voice's destructor waits for its buffering thread to leave.
    for (auto* voice : gone)
        delete voice;

    // Listeners hear of the current voice ending by itself, but not of the clearing out done by
    // the destructor.
    if (currentEnded && ! all)
        sendChangeMessage();
}
