/*
 * Reduces audio to one minimum and one maximum per frame of samplesPerFrame samples on a worker
 * thread, and draws the waveform from those peaks or, zoomed in, from the samples. setSource stops
 * the worker, rebuilds the buffers and starts it again; run then takes the peaks from a cache
 * file, the audio file or a buffer that may still be loading. The worker writes without the lock
 * and publishes its progress through peakCount (peak values written) and consumed (source samples
 * read), and draw stays below peakCount. The lock keeps draw and setSource apart, while joining
 * the thread keeps setSource and the worker apart.
 */
#include "framework/audiodata/AudioDataOverviewImage.h"

#include "framework/audiodata/AudioDataPart.h"
#include "framework/audiodata/AudioFormatManagerEx.h"

namespace
{
// The editor's palette: waveform body and outline, and the progress text.
const juce::Colour baseColour (82, 81, 80);
const juce::Colour lightColour (164, 162, 160);
const juce::Colour blackColour (juce::Colours::black);

constexpr int cacheStreamBufferBytes = 16384;
constexpr int cacheBitsPerSample = 16;
} // namespace

AudioDataOverviewImage::AudioDataOverviewImage (AudioDataPart* ownerPart, juce::AudioSampleBuffer* samples)
    : juce::Thread ("loverviewimage")
    , part (ownerPart)
{
    if (part != nullptr)
        setSource (part->getFile(), samples);
}

AudioDataOverviewImage::AudioDataOverviewImage()
    : juce::Thread ("overviewimage")
    , part (nullptr)
{
}

AudioDataOverviewImage::~AudioDataOverviewImage()
{
    // The worker uses the members, so it has to end before they are destroyed.
    stopWorker();
    masterReference.clear();
}

juce::File AudioDataOverviewImage::getCacheFileFor (const juce::File& audioFile)
{
    // The full name is kept, so loop.wav gives loop.wav.wpk and loop.aif gives loop.aif.wpk.
    return audioFile.getSiblingFile (audioFile.getFileName() + ".wpk");
}

juce::File AudioDataOverviewImage::getFormerCacheFileFor (const juce::File& audioFile)
{
    const auto former = audioFile.withFileExtension ("wpk");

    // For a file without an extension both names are the same: loop gives loop.wpk either way, and
    // readCache has tried that one already.
    if (former == getCacheFileFor (audioFile) || ! former.existsAsFile())
        return {};

    // loop.wav and loop.aif once shared loop.wpk: with a sibling of the same stem, whose it is can't be told.
    const auto stem = audioFile.getFileNameWithoutExtension();

    for (const auto& entry : juce::RangedDirectoryIterator (audioFile.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        const auto& other = entry.getFile();

        // A cache of the present naming does not count as a sibling: the stem of loop.wav.wpk is
        // loop.wav, not loop.
        if (other != audioFile && other != former && other.getFileNameWithoutExtension() == stem)
            return {};
    }

    return former;
}

void AudioDataOverviewImage::stopWorker()
{
    signalThreadShouldExit();
    // Waits without a limit. The peak loops look at the exit flag before each frame, so they stop
    // after the frame in hand; a cache read runs to its end.
    waitForThreadToExit (-1);
}

void AudioDataOverviewImage::setSource (const juce::File& file, juce::AudioSampleBuffer* samples)
{
    if (file == sourceFile && samples == source)
        return;

    // Has to come before the buffers are touched, since the worker writes into peaks through raw
    // pointers. It is done outside the lock so that draw is not held up by the wait.
    stopWorker();

    const juce::ScopedLock sl (lock);
    peakCount = 0;
    consumed = 0;
    source = samples;
    sourceFile = file;
    sourceLength = 0;
    cacheFile = juce::File();
    reader.reset();
    peaks.setSize (0, 0);
    peakChannels[0] = peakChannels[1] = nullptr;

    juce::int64 length = 0;
    int channels = 0;

    if (file.existsAsFile())
    {
        // An existing file is preferred to the samples as the source of the peaks; draw may still
        // use the samples when zoomed in.
        cacheFile = getCacheFileFor (file);

        juce::String error;
        reader = AudioFormatManagerEx::getInstance()->openCheckedReader (file, error);

        if (reader == nullptr)
            return;

        length = reader->lengthInSamples;
        channels = (int) reader->numChannels;
        sourceRate = reader->sampleRate;
    }
    else if (samples != nullptr)
    {
        length = samples->getNumSamples();
        channels = samples->getNumChannels();
        sourceRate = part != nullptr ? part->getSampleRate() : 0.0;
    }
    else
    {
        return;
    }

    // Counted in integers: a single-precision ceiling undercounts long files.
    const auto frames = (length + samplesPerFrame - 1) / samplesPerFrame;

    if (frames <= 0 || channels <= 0)
        return;

    // Each frame takes two values, the minimum at 2 * frame and the maximum after it. If
    // samplesPerFrame were 4, 9 samples would give (9 + 3) / 4 = 3 frames and 6 values.
    peaks.setSize (channels, (int) (2 * frames));
    peaks.clear();

    // Peaks are computed for the first two channels at most; further ones keep the zeros from
    // clear.
    for (int c = 0; c < juce::jmin (2, channels); ++c)
        peakChannels[c] = peaks.getWritePointer (c);

    // Set before the thread starts, because the worker reads it without the lock.
    sourceLength = length;
    startThread();
}

bool AudioDataOverviewImage::isComplete() const
{
    // Both sides count peak values, two to a frame; an empty buffer is never complete.
    return peaks.getNumSamples() > 0 && peakCount.load() >= peaks.getNumSamples();
}

int AudioDataOverviewImage::getNumChannels() const
{
    return peaks.getNumChannels();
}

int AudioDataOverviewImage::getNumFrames() const
{
    return peaks.getNumSamples() / 2;
}

void AudioDataOverviewImage::run()
{
    if (reader != nullptr)
    {
        if (! readCache())
            peaksFromFile();
    }
    else if (source != nullptr)
    {
        peaksFromSamples();
    }
}

void AudioDataOverviewImage::storeFrame (int frame, const float* const* channels, int numSamples)
{
    // Whatever the source claims, nothing is written past the frames the buffer was made for.
    if (frame < 0 || frame >= getNumFrames())
        return;

    for (int c = 0; c < juce::jmin (2, peaks.getNumChannels()); ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (channels[c], numSamples);
        peakChannels[c][2 * frame] = range.getStart();
        peakChannels[c][2 * frame + 1] = range.getEnd();
    }

    // Set after the values are written, and frames come in ascending order, so everything below
    // peakCount is ready for draw.
    peakCount = 2 * (frame + 1);
}

void AudioDataOverviewImage::peaksFromFile()
{
    // Two channels are read whatever the file has; for a mono file storeFrame looks at the first
    // alone.
    juce::AudioSampleBuffer block (2, samplesPerFrame);
    float* blockChannels[2] = { block.getWritePointer (0), block.getWritePointer (1) };

    for (int frame = 0; frame < getNumFrames(); ++frame)
    {
        if (threadShouldExit())
            return;

        // Widened before the multiplication, which could overflow an int in a long file. The last
        // frame may be short: with 4 samples per frame and 9 in all, frame 2 starts at 8 and has n
        // = 1.
        const auto start = (juce::int64) frame * samplesPerFrame;
        const auto n = (int) juce::jmin ((juce::int64) samplesPerFrame, sourceLength - start);

        // A read error leaves the peaks incomplete, and no cache is written from them.
        if (n <= 0 || ! reader->read (blockChannels, 2, start, n))
            return;

        storeFrame (frame, blockChannels, n);
        consumed = start + n;
    }

    // readCacheFrom judges a cache by its date and length, not by its peaks, so only a complete
    // set may be stored.
    if (! threadShouldExit() && isComplete())
        writeCache();
}

void AudioDataOverviewImage::peaksFromSamples()
{
    // The smaller length is the bound, so nothing past the buffer is read if the part reports more
    // than it holds.
    const auto total = juce::jmin ((juce::int64) source->getNumSamples(),
                                   part != nullptr ? (juce::int64) part->getLength() : sourceLength);
    const float* sampleChannels[2] = {};

    for (int frame = 0; frame < getNumFrames(); ++frame)
    {
        const auto start = (juce::int64) frame * samplesPerFrame;
        const auto n = (int) juce::jmin ((juce::int64) samplesPerFrame, total - start);

        if (n <= 0)
            return;

        // While the part is still loading, only what it has read so far is looked at.
        while (part != nullptr && part->getReadPosition() < start + n)
        {
            if (threadShouldExit())
                return;

            // Looks again every 5 ms, so a stop request is also noticed while the loading stands
            // still.
            wait (5);
        }

        if (threadShouldExit())
            return;

        for (int c = 0; c < juce::jmin (2, source->getNumChannels()); ++c)
            sampleChannels[c] = source->getReadPointer (c, (int) start);

        storeFrame (frame, sampleChannels, n);
        consumed = start + n;
    }
}

bool AudioDataOverviewImage::readCache()
{
    // A cache kept under the former name is still this file's when nothing else could own it.
    return readCacheFrom (cacheFile) || readCacheFrom (getFormerCacheFileFor (sourceFile));
}

bool AudioDataOverviewImage::readCacheFrom (const juce::File& file)
{
    // A cache older than the audio is stale. The empty file that getFormerCacheFileFor may return
    // ends here too.
    if (! file.existsAsFile() || file.getLastModificationTime() < sourceFile.getLastModificationTime())
        return false;

    // A damaged cache is checked like any audio file, and refused it is rebuilt from the audio.
    juce::String error;
    const auto cache = AudioFormatManagerEx::getInstance()->openCheckedReaderByContent (file, error);

    // Only the length is compared: a cache of another length belongs to other audio.
    if (cache == nullptr || cache->lengthInSamples != peaks.getNumSamples())
        return false;

    // A channel that the cache lacks keeps its zeros.
    const int channels = juce::jmin (2, (int) cache->numChannels, peaks.getNumChannels());

    // A failed read may leave some values behind, but peakCount is still 0, so draw skips them and
    // peaksFromFile writes over them.
    if (! cache->read (peakChannels, channels, 0, peaks.getNumSamples()))
        return false;

    // The whole source counts as read, so that draw shows no percentage.
    consumed = sourceLength;
    peakCount = peaks.getNumSamples();
    return true;
}

void AudioDataOverviewImage::writeCache()
{
    // The cache goes beside the user's files: never through a link, and whole or not at all.
    if (cacheFile.isSymbolicLink() || cacheFile.isDirectory() || sourceRate <= 0.0)
        return;

    // Every early return below drops the temporary file and leaves an existing cache as it was.
    juce::TemporaryFile temporary (cacheFile);
    {
        auto stream = temporary.getFile().createOutputStream (cacheStreamBufferBytes);

        if (stream == nullptr)
            return;

        // Each peak value is stored as one WAV sample, so the file's length is twice the number of
        // frames, which is what readCacheFrom compares.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), sourceRate, (unsigned int) peaks.getNumChannels(), cacheBitsPerSample, {}, 0));

        if (writer == nullptr)
            return;

        // The writer owns the stream once it has been created; until then the unique_ptr has to
        // delete it.
        stream.release();

        if (! writer->writeFromAudioSampleBuffer (peaks, 0, peaks.getNumSamples()))
            return;
    }

    // The scope above has ended, so the writer has completed its header and closed the file before
    // it replaces the cache.
    temporary.overwriteTargetFileWithTemporary();
}

void AudioDataOverviewImage::draw (juce::Graphics& g, int x, int y, int width, int height, double startFraction, double endFraction, double, int channel)
{
    const juce::ScopedLock sl (lock);

    if (peaks.getNumSamples() == 0)
    {
        g.drawFittedText ("no peak data", x, y, width, height, juce::Justification::centred, 3);
        return;
    }

    if (width <= 0 || height <= 0 || channel < 0)
        return;

    const auto start = juce::jlimit (0.0, 1.0, startFraction);
    const auto end = juce::jlimit (start, 1.0, endFraction);

    auto length = sourceLength;
    auto count = (juce::int64) ((double) length * (end - start));
    auto step = juce::jmax ((juce::int64) 1, count / width);
    // The samples are used once a step spans no more than one frame, where peaks would be too
    // coarse.
    const bool fromSamples = source != nullptr && step <= samplesPerFrame && channel < source->getNumChannels();
    const float* data = nullptr;
    juce::int64 available = 0;

    if (fromSamples)
    {
        data = source->getReadPointer (channel);
        available = source->getNumSamples();
    }
    else
    {
        // From here length, count and step are in peak values instead of samples.
        length = peaks.getNumSamples();
        // Whole frames only: a step of a single value holds a minimum or a maximum alone and draws
        // no line, which left files shorter than two frames per pixel blank.
        count = juce::jmin (juce::jmax ((juce::int64) ((double) length * (end - start)), (juce::int64) 2), length);
        // Rounded down to even so that a step keeps its pairs whole: 1000 values over 200 pixels
        // give 5, hence 4.
        step = juce::jmax ((juce::int64) 2, (count / width) & ~(juce::int64) 1);

        if (channel < peaks.getNumChannels())
            data = peaks.getReadPointer (channel);

        available = peakCount.load();
    }

    if (count > 0 && data != nullptr)
    {
        const auto top = (float) y;
        const auto middle = top + (float) height * 0.5f;
        // Maps 1 to the top, 0 to the middle and -1 to the bottom, with values beyond held at the
        // edge: at height 100, 0.5 lies 25 below the top.
        const auto yOf = [&] (float value)
        { return top + (float) height * (value < -1.0f ? 1.0f : (1.0f - juce::jmin (value, 1.0f)) * 0.5f); };

        // Fractional, so that the steps spread over the width: 10 samples on 100 pixels make 10
        // steps of 10 pixels each.
        const double stepWidth = width / (double) juce::jmax ((juce::int64) 1, count / step);
        // Peaks start at an even index, which is a frame's minimum.
        const auto first = fromSamples ? (juce::int64) ((double) length * start) : ((juce::int64) ((double) length * start) & ~(juce::int64) 1);
        const auto last = juce::jmin (first + count, length);
        // Kept across the steps: where the peaks are not written yet, the last line is repeated,
        // or a flat middle line when there was none.
        float low = 0.0f, high = 0.0f;
        double offset = 0.0;

        for (auto i = first; i < last; i += step)
        {
            const auto n = juce::jmin (step, last - i);

            // Peaks are read only below what the thread has written; samples always.
            if (fromSamples || i + n <= available)
            {
                // The length may come from the file and the data from the sample buffer, so the
                // range is held within what the buffer has.
                const auto from = juce::jlimit ((juce::int64) 0, available, i);
                const auto to = juce::jlimit (from, available, i + n);

                if (to > from)
                {
                    const auto range = juce::FloatVectorOperations::findMinAndMax (data + from, (int) (to - from));
                    low = range.getStart();
                    high = range.getEnd();
                }
            }

            const auto yHigh = yOf (high);
            const auto yLow = yOf (low);
            const int firstColumn = juce::roundToInt (x + offset);
            offset += stepWidth;
            // The next step starts at this same rounded position, which leaves no gap; a step
            // narrower than a pixel still gets one column.
            const int endColumn = juce::jmax (firstColumn + 1, juce::roundToInt (x + offset));

            for (int column = firstColumn; column < endColumn; ++column)
            {
                g.setColour (baseColour);
                // The body always reaches the middle line, and the outline covers just the range:
                // at height 100, values from 0.2 to 0.5 give a body from 25 to 50 and an outline
                // from 25 to 40.
                g.drawVerticalLine (column, juce::jmin (yHigh, middle), juce::jmax (yLow, middle));
                g.setColour (lightColour);
                g.drawVerticalLine (column, yHigh, yLow);
            }
        }
    }

    if (consumed.load() < sourceLength)
    {
        g.setFont ((float) height / 2.0f);
        g.setColour (blackColour.withAlpha (0.5f));
        // sourceLength is above 0 here, as it exceeds consumed, which starts at 0; 25 000 of 100
        // 000 samples show as 25%.
        const auto percent = juce::roundToInt ((double) consumed.load() / (double) sourceLength * 100.0);
        g.drawText (juce::String (percent) + "%", x, y, width, height, juce::Justification::centred, false);
    }
}
