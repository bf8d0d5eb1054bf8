/*
 * Decodes a FLAC file from the start and adds up the block sizes of the frames that come out,
 * discarding the audio itself. The decoder calls back once per decoded frame, and the callback
 * ends the run when the limit is reached.
 */
#include "framework/audiodata/FlacFrameCounter.h"

#include <FLAC/stream_decoder.h>

namespace
{
struct Count
{
    juce::int64 frames = 0, limit = 0;
};

FLAC__StreamDecoderWriteStatus countFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*, void* clientData)
{
    auto& count = *static_cast<Count*> (clientData);
    count.frames += (juce::int64) frame->header.blocksize;
    return count.frames >= count.limit ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Damaged frames are skipped by the decoder as they are by the reader the part reads through.
void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
} // namespace

juce::int64 FlacFrameCounter::countDecodedFrames (const juce::File& file, juce::int64 limit)
{
    std::unique_ptr<FLAC__StreamDecoder, decltype (&FLAC__stream_decoder_delete)> decoder (FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);

    if (decoder == nullptr)
        return -1;

    Count count;
    // A limit of zero or less becomes 1.
    count.limit = juce::jmax ((juce::int64) 1, limit);

    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countFrame, nullptr, ignoreError, &count)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return -1;

    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    FLAC__stream_decoder_finish (decoder.get());
    // Counting goes by whole blocks and can overshoot: with a limit of 10000 and blocks of 4096,
    // the third block brings 12288, and 10000 is returned.
    return juce::jmin (count.frames, count.limit);
}
