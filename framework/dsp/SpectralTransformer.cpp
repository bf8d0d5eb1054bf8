#include "framework/dsp/SpectralTransformer.h"

#include "framework/dsp/FFTWrapper.h"
#include "framework/model/Translate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
int toOrder (double value, int fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;

    return (int) juce::jlimit ((double) SpectralTransformer::minOrder, (double) SpectralTransformer::maxOrder, value);
}
} // namespace

//==============================================================================
/** One worker of a spectral transformer: filters the frame it is handed on its own thread, with its
    own FFT, so that two frames can be in flight at once. */
class FFTRenderer final : public juce::Thread
{
public:
    /** What the audio thread finds when it comes for a frame. */
    enum class Collected
    {
        nothing, // no frame was handed over since the last reset
        ready,
        late // the worker missed its hop: this hop gets no fresh frame
    };

    /** Applies the gains under gainLock. */
    FFTRenderer (const SSE2Buffer& leftRightGainsToUse, const SSE2Buffer& sideMidGainsToUse, const juce::CriticalSection& gainLockToUse)
        : juce::Thread ("fft")
        , leftRightGains (leftRightGainsToUse)
        , sideMidGains (sideMidGainsToUse)
        , gainLock (gainLockToUse)
        , fft (std::make_unique<FFTWrapper>())
    {
    }

    ~FFTRenderer() override { stop(); }

    void start() { startThread (juce::Thread::Priority::highest); }

    /** Cooperative: a frame in progress is finished first. */
    void stop()
    {
        signalThreadShouldExit();
        notify();
        waitForThreadToExit (-1);
    }

    /** Only while the thread is stopped: sizes and silences the buffers for the order. */
    void prepare (int order)
    {
        jassert (! isThreadRunning());
        fft->prepare (order);

        const juce::ScopedLock sl (lock);
        pending = busy = dropped = false;
        frameOrder = order;

        for (auto* buffer : { &inputFrame, &spectrum, &outputFrame })
        {
            buffer->setSize (1 << order);
            buffer->clear();
        }
    }

    /** Copies the ring's frames oldest first, the oldest at start. A worker still busy with a frame the
        audio thread gave up on gets maximumWaitMs to finish it; after that this frame is dropped. */
    void handOver (const SSE2Buffer& ring, int start, int maximumWaitMs) noexcept
    {
        if (! finishesWithin (maximumWaitMs))
        {
            const juce::ScopedLock sl (lock);
            dropped = true;
            return;
        }

        {
            const juce::ScopedLock sl (lock);
            const auto* frames = ring.getData();
            auto* destination = std::copy (frames + start, frames + ring.getSize(), inputFrame.getData());
            std::copy (frames, frames + start, destination);

            doneEvent.reset();
            pending = busy = true;
            dropped = false;
        }

        notify();
    }

    /** Waits at most maximumWaitMs for the frame handed over one hop earlier. */
    Collected collect (int maximumWaitMs) noexcept
    {
        {
            const juce::ScopedLock sl (lock);
            if (! pending)
                return std::exchange (dropped, false) ? Collected::late : Collected::nothing;
        }

        const bool finished = finishesWithin (maximumWaitMs);
        const juce::ScopedLock sl (lock);
        pending = false;
        return finished ? Collected::ready : Collected::late;
    }

    /** Valid after collect answered ready, until the next hand-over. */
    const SSE2Buffer& getOutputFrame() const noexcept { return outputFrame; }

    void run() override
    {
        while (! threadShouldExit())
        {
            wait (-1);

            if (threadShouldExit())
                return;

            {
                // A wake-up left over from a stop finds no frame.
                const juce::ScopedLock sl (lock);
                if (! busy)
                    continue;
            }

            SpectralTransformer::filterFrame (*fft, frameOrder, inputFrame, spectrum, outputFrame, leftRightGains, sideMidGains, gainLock);

            // Cleared and signalled together, so that the next frame's flag is never the one cleared.
            const juce::ScopedLock sl (lock);
            busy = false;
            doneEvent.signal();
        }
    }

private:
    /** Whether the worker has no frame left, after waiting at most maximumWaitMs. Only the audio thread
        gives it frames, so an idle worker stays idle until the next hand-over. */
    bool finishesWithin (int maximumWaitMs) noexcept
    {
        {
            const juce::ScopedLock sl (lock);
            if (! busy)
                return true;
        }

        doneEvent.wait (maximumWaitMs);
        const juce::ScopedLock sl (lock);
        return ! busy;
    }

    const SSE2Buffer& leftRightGains;
    const SSE2Buffer& sideMidGains;
    const juce::CriticalSection& gainLock;
    juce::WaitableEvent doneEvent;
    juce::CriticalSection lock;
    std::unique_ptr<FFTWrapper> fft;
    SSE2Buffer inputFrame, spectrum, outputFrame;
    int frameOrder = SpectralTransformer::minOrder;
    bool pending = false; // handed over, not yet collected
    bool busy = false; // the worker has not finished its frame
    bool dropped = false; // a frame could not be handed over

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTRenderer)
};

//==============================================================================
struct SpectralTransformer::Frames
{
    Frames (int orderToUse, bool startActive, const juce::CriticalSection& gainLock)
        : order (orderToUse)
        , size (1 << orderToUse)
        , hop (size / 2)
        , active (startActive)
    {
        VRAKT_EXPECT_NO_AUDIO_LOCK ("sizing the spectral transformer");

        setUnityGains (*this);

        // Blocks pass a stopped transformer by: it holds its response alone, and no rings, plans or
        // workers, which at the largest order would cost megabytes for each stopped band.
        if (! startActive)
            return;

        for (auto* ring : { &inputRing, &outputRing })
        {
            ring->setSize (size);
            ring->clear();
        }

        for (int i = 0; i < numRenderers; ++i)
        {
            auto* renderer = renderers.add (new FFTRenderer (leftRightGains, sideMidGains, gainLock));
            renderer->prepare (order);
        }
    }

    ~Frames()
    {
        VRAKT_EXPECT_NO_AUDIO_LOCK ("stopping the spectral transformer's workers");
        stopWorkers();
    }

    void startWorkers()
    {
        VRAKT_EXPECT_NO_AUDIO_LOCK ("starting the spectral transformer's workers");

        for (auto* renderer : renderers)
            renderer->start();
    }

    void stopWorkers()
    {
        for (auto* renderer : renderers)
            renderer->stop();
    }

    const int order, size, hop;
    const bool active;
    SSE2Buffer leftRightGains, sideMidGains, inputRing, outputRing;
    int inputIndex = 0, outputIndex = 0, nextRenderer = 0;
    juce::OwnedArray<FFTRenderer> renderers;
};

//==============================================================================
SpectralTransformer::SpectralTransformer (int defaultOrder)
    : order ("order", minOrder, maxOrder, toOrder (defaultOrder, 13))
{
    // The order sizes every buffer and divides the ring positions: no value from anywhere may leave the range.
    order.setClampToRange (true);
    order.setClampedOnRead (true);
    order.setDescription ("DFT size eq");
    order.setExtraText (Translate::getInstance()->getText ("Xentrulio", "dftFilter"));

    for (int o = minOrder; o <= maxOrder; ++o)
        order.addOption (new ParameterOption (juce::String (1 << o), juce::String(), o));

    recalculate (order);
    order.setRecalculator (this);
}

SpectralTransformer::~SpectralTransformer()
{
    order.setRecalculator (nullptr);

    const juce::ScopedLock cl (changeLock);
    std::unique_ptr<Frames> old;

    {
        const juce::ScopedLock sl (processLock);
        std::swap (old, frames);
    }

    old.reset();
}

void SpectralTransformer::setActive (bool shouldBeActive)
{
    const juce::ScopedLock cl (changeLock);

    if (active == shouldBeActive)
        return;

    active = shouldBeActive;
    reset();
}

void SpectralTransformer::setBlockSize (int newBlockSize)
{
    const juce::ScopedLock cl (changeLock);

    if (blockSize == newBlockSize)
        return;

    blockSize = newBlockSize;
    reset();
}

int SpectralTransformer::getLatencySamples() const noexcept
{
    const auto hopLength = getConstantBlockSize();
    return juce::jmax (0, hopLength + hopLength * numRenderers - blockSize);
}

void SpectralTransformer::reset() { resetWithUnityGains (false); }

void SpectralTransformer::recalculate (Parameter&) { resetWithUnityGains (true); }

void SpectralTransformer::resetWithUnityGains (bool forceUnityGains)
{
    const juce::ScopedLock cl (changeLock);

    const int newOrder = toOrder (order.getValue(), frames != nullptr ? frames->order : 13);
    auto fresh = std::make_unique<Frames> (newOrder, active, responseLock);

    if (frames != nullptr && ! forceUnityGains && frames->size == fresh->size)
    {
        // Only updateResponse writes the gains, and it waits for the change lock.
        fresh->leftRightGains.copyFrom (frames->leftRightGains);
        fresh->sideMidGains.copyFrom (frames->sideMidGains);
    }

    if (active)
        fresh->startWorkers();

    {
        const juce::ScopedLock sl (processLock);
        std::swap (frames, fresh);
        size.store (frames->size, std::memory_order_relaxed);
    }

    // The frames no block can see any more: their workers finish and stop, off the audio thread.
    fresh.reset();
}

bool SpectralTransformer::areWorkersRunning() const
{
    const juce::ScopedLock cl (changeLock);
    return frames != nullptr && std::any_of (frames->renderers.begin(), frames->renderers.end(), [] (const FFTRenderer* r)
                                             { return r->isThreadRunning(); });
}

void SpectralTransformer::setUnityGains (Frames& f)
{
    for (auto* gains : { &f.leftRightGains, &f.sideMidGains })
    {
        gains->setSize (f.size);
        std::fill (gains->getData(), gains->getData() + f.size, twoLane::one());
    }
}

void SpectralTransformer::updateResponse (Source& source)
{
    const juce::ScopedLock cl (changeLock);
    const juce::ScopedLock sl (responseLock);
    auto& f = *frames;
    setUnityGains (f);
    source.fillSpectralResponse (f.leftRightGains, f.sideMidGains);

    // The workers index the gains by the frame length.
    if (f.leftRightGains.getSize() != f.size || f.sideMidGains.getSize() != f.size)
    {
        jassertfalse;
        setUnityGains (f);
    }
}

//==============================================================================
void SpectralTransformer::process (SSE2Buffer& block) noexcept
{
    const juce::ScopedLock sl (processLock);

    if (frames == nullptr || ! frames->active)
        return;

    auto& f = *frames;
    const int mask = f.size - 1;
    auto* data = block.getData();
    auto* input = f.inputRing.getData();

    for (int i = 0; i < block.getSize(); ++i)
    {
        input[f.inputIndex] = data[i];
        f.inputIndex = (f.inputIndex + 1) & mask;

        if ((f.inputIndex & (f.hop - 1)) == 0)
            blockReady (f);
    }

    const auto* output = f.outputRing.getData();

    for (int i = 0; i < block.getSize(); ++i)
    {
        data[i] = output[f.outputIndex];
        f.outputIndex = (f.outputIndex + 1) & mask;
    }
}

void SpectralTransformer::blockReady (Frames& f) noexcept
{
    const int maximumWait = maximumWaitMs.load (std::memory_order_relaxed);
    f.renderers.getUnchecked (f.nextRenderer)->handOver (f.inputRing, f.inputIndex, maximumWait);
    f.nextRenderer = (f.nextRenderer + 1) % numRenderers;
    collectInto (f, *f.renderers.getUnchecked (f.nextRenderer), maximumWait);
}

void SpectralTransformer::collectInto (Frames& f, FFTRenderer& renderer, int maximumWait) noexcept
{
    switch (renderer.collect (maximumWait))
    {
        case FFTRenderer::Collected::nothing:
            // Right after a reset the ring is silent, which is what a silent frame would leave.
            return;

        case FFTRenderer::Collected::late:
            // The ring still holds the previous frame's second half for this hop.
            missedFrames.fetch_add (1, std::memory_order_relaxed);
            return;

        case FFTRenderer::Collected::ready:
            break;
    }

    const int n = f.size;
    const int mask = n - 1;
    const int hop = f.hop;
    const double step = 1.0 / hop;
    const auto* frame = renderer.getOutputFrame().getData();
    auto* output = f.outputRing.getData();

    // The new frame fades in over the old frame's second half: weights (k + 1) / hop against the rest.
    for (int k = 0; k < hop; ++k)
    {
        auto& target = output[(f.outputIndex + k) & mask];
        const double fresh = (k + 1) * step;
        target = TwoLane (fresh) * frame[k] + TwoLane (1.0 - fresh) * target;
    }

    for (int k = hop; k < n; ++k)
        output[(f.outputIndex + k) & mask] = frame[k];
}

void SpectralTransformer::filterFrame (FFTWrapper& fft, int frameOrder, const SSE2Buffer& input, SSE2Buffer& spectrum, SSE2Buffer& output, const SSE2Buffer& leftRightGains, const SSE2Buffer& sideMidGains, const juce::CriticalSection& gainLock) noexcept
{
    fft.forwardTransform (spectrum.getDoubles(), input.getDoubles(), frameOrder);

    {
        const juce::ScopedLock sl (gainLock);
        const int n = 1 << frameOrder;
        auto* bins = spectrum.getData();
        const auto* leftRight = leftRightGains.getData();
        const auto* sideMid = sideMidGains.getData();

        for (int j = 0; j < n; ++j)
        {
            const double a = bins[j].lane0(), b = bins[j].lane1();
            const auto sm = TwoLane (a - b, a + b) * sideMid[j];
            const double s = sm.lane0(), m = sm.lane1();
            bins[j] = twoLane::half() * TwoLane (m + s, m - s) * leftRight[j];
        }
    }

    fft.inverseTransform (spectrum.getDoubles(), output.getDoubles(), frameOrder);
    fft.rescale (output.getDoubles(), frameOrder);
}
