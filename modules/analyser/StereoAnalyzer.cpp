#include "modules/analyser/StereoAnalyzer.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ParameterEditorServices.h"
#include "modules/analyser/StereoAnalyzerChannel.h"
#include "modules/analyser/StereoAnalyzerReference.h"

#include <cstring>
#include <thread>

// Where each value's store is a plain move anyway, the push copies whole runs at once; the thread sanitizer
// builds see one atomic store per value, so that they check the protocol rather than the hardware.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VRAKT_ANALYSER_RING_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(VRAKT_ANALYSER_RING_TSAN)
#define VRAKT_ANALYSER_RING_BY_BLOCK 0
#elif defined(__x86_64__) || defined(_M_X64)
#define VRAKT_ANALYSER_RING_BY_BLOCK 1
#else
#define VRAKT_ANALYSER_RING_BY_BLOCK 0
#endif

namespace
{
int ringOrderFor (const AnalyserSettings& settings)
{
    return juce::jlimit (1, 16, (int) settings.order.getMaximum());
}

/** How often a copy the writer overtook is repeated before its overtaken frames are given up. */
constexpr int copyAttempts = 4;
} // namespace

StereoAnalyzer::StereoAnalyzer (AnalyserSettings& s)
    : Analyser (&s)
    , ringSize (1 << ringOrderFor (s))
    , ringMask (ringSize - 1)
    , ring (new std::atomic<double>[(size_t) (2 * ringSize)])
{
    for (int i = 0; i < 2 * ringSize; ++i)
        ring[(size_t) i].store (0.0, std::memory_order_relaxed);

    for (auto& l : listeners)
        l.store (nullptr);

    switches.mid.setValue (1.0, nullptr, {}, true);

    // The mid curve is the sum of both channels: asking for "all" means it.
    switches.setSwitchForName ("all", &switches.mid);

    s.order.addListener (this);
}

StereoAnalyzer::~StereoAnalyzer()
{
    masterReference.clear();

    if (auto* s = getSettings())
        s->order.removeListener (this);
}

//==============================================================================
void StereoAnalyzer::pushFrames (const SSE2Buffer& block) noexcept
{
    pushFrames (block.getData(), block.getSize());
}

void StereoAnalyzer::copyRun (std::atomic<double>* dest, const double* src, int numFrames) noexcept
{
#if VRAKT_ANALYSER_RING_BY_BLOCK
    // A block move. A reader takes values only from frames whose writing had not begun when it started and
    // had not begun when it finished (the counts around the run tell it), so it never keeps a value this move
    // is writing; the release store of the count after the run orders it for the reader.
    static_assert (sizeof (std::atomic<double>) == sizeof (double) && std::atomic<double>::is_always_lock_free);
    std::memcpy (static_cast<void*> (dest), src, sizeof (double) * 2 * (size_t) numFrames);
#else
    // Value by value with the storage in locals: an atomic store could alias the members otherwise, and
    // the compiler would reload them for every value.
    const int values = 2 * numFrames;
    for (int i = 0; i < values; ++i)
        dest[i].store (src[i], std::memory_order_relaxed);
#endif
}

void StereoAnalyzer::pushFrames (const TwoLane* frames, int numFrames) noexcept
{
    if (numFrames > 0)
    {
        const auto start = framesWritten.load (std::memory_order_relaxed);
        const auto* input = reinterpret_cast<const double*> (frames);

        // A reader that sees any of the values below also sees that these frames were begun.
        framesStarted.store (start + numFrames, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        // Of a block longer than the ring only the newest ring-full can still be read: the older frames
        // are counted but never stored. What is stored goes in two straight runs, ring end and ring start.
        const int skipped = juce::jmax (0, numFrames - ringSize);
        const int stored = numFrames - skipped;
        auto* const storage = ring.get();
        const auto slot = (int) ((start + skipped) & ringMask);
        const int firstRun = juce::jmin (stored, ringSize - slot);
        copyRun (storage + 2 * slot, input + 2 * skipped, firstRun);
        copyRun (storage, input + 2 * (skipped + firstRun), stored - firstRun);

        framesWritten.store (start + numFrames, std::memory_order_release);
    }

    // Odd while the listeners are walked. The push is the only writer, so plain stores do; the first
    // is sequentially consistent so that a remover either sees it or this walk sees the removal.
    const auto sequence = pushSequence.load (std::memory_order_relaxed) + 1;
    pushSequence.store (sequence);

    for (int i = listenerSlotsInUse.load(); --i >= 0;)
        if (auto* l = listeners[(size_t) i].load())
            l->framesArrived();

    pushSequence.store (sequence + 1, std::memory_order_release);
}

void StereoAnalyzer::addListener (StereoAnalyzerListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (listenerLock);

    for (auto& l : listeners)
        if (l.load() == listener)
            return;

    for (int i = 0; i < maxListeners; ++i)
    {
        if (listeners[(size_t) i].load() == nullptr)
        {
            listeners[(size_t) i].store (listener);

            if (i >= listenerSlotsInUse.load())
                listenerSlotsInUse.store (i + 1);

            return;
        }
    }

    jassertfalse; // more renderers on one analyser than anyone expected
}

void StereoAnalyzer::removeListener (StereoAnalyzerListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);

        for (auto& l : listeners)
            if (l.load() == listener)
                l.store (nullptr);
    }

    // A push that may have loaded the listener before it was taken out is waited for here, on the
    // message thread: the push itself never waits. It holds no lock, so this ends within one push.
    const auto sequence = pushSequence.load();

    if ((sequence & 1) != 0)
        while (pushSequence.load() == sequence)
            std::this_thread::yield();
}

//==============================================================================
void StereoAnalyzer::copyOnce (juce::int64 firstFrame, int numFrames, TwoLane* dest) const noexcept
{
    const auto written = framesWritten.load (std::memory_order_acquire);
    const auto validFrom = juce::jmax ((juce::int64) 0, firstValidFrame.load (std::memory_order_acquire));
    auto* out = reinterpret_cast<double*> (dest);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto frame = firstFrame + i;

        if (frame < validFrom || frame >= written)
        {
            out[2 * i] = out[2 * i + 1] = 0.0;
            continue;
        }

        const auto slot = (size_t) (frame & ringMask);
        out[2 * i] = ring[2 * slot].load (std::memory_order_relaxed);
        out[2 * i + 1] = ring[2 * slot + 1].load (std::memory_order_relaxed);
    }
}

bool StereoAnalyzer::wasOvertaken (juce::int64 firstFrame) const noexcept
{
    // Pairs with the writer's release fence: a value of a frame it began shows its begun count.
    std::atomic_thread_fence (std::memory_order_acquire);
    return framesStarted.load (std::memory_order_relaxed) > firstFrame + ringSize;
}

void StereoAnalyzer::copyFrames (juce::int64 firstFrame, int numFrames, TwoLane* dest) const noexcept
{
    numFrames = juce::jlimit (0, ringSize, numFrames);

    for (int attempt = 0; attempt < copyAttempts; ++attempt)
    {
        copyOnce (firstFrame, numFrames, dest);

        if (! wasOvertaken (firstFrame))
            return;
    }

    // The writer kept overtaking: the frames it may have overwritten during the copy read as zero.
    const auto overtaken = framesStarted.load (std::memory_order_relaxed) - ringSize - firstFrame;
    auto* out = reinterpret_cast<double*> (dest);

    for (int i = 0; i < juce::jmin ((juce::int64) numFrames, overtaken); ++i)
        out[2 * i] = out[2 * i + 1] = 0.0;
}

//==============================================================================
std::unique_ptr<AnalyserChannel> StereoAnalyzer::createChannel()
{
    return std::make_unique<StereoAnalyzerChannel> (this);
}

AnalyserReference* StereoAnalyzer::createReference()
{
    return new StereoAnalyzerReference (this);
}

void StereoAnalyzer::parameterChanged (Parameter* source, juce::UndoManager*)
{
    auto* s = getSettings();

    if (s != nullptr && source == &s->order)
        firstValidFrame.store (framesWritten.load (std::memory_order_acquire), std::memory_order_release);
}

juce::Array<juce::PropertyComponent*> StereoAnalyzer::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;

    if (auto* s = getSettings())
        if (auto* services = EditorServices::find<ParameterEditorServices>())
            if (auto row = services->createPropertyComponent (s->order))
                rows.add (row.release());

    return rows;
}
