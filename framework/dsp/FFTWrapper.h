#pragma once

#include "framework/dsp/FFTRealFixLenInterface.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

/** The two-lane real FFT at every order from 1 to 18, each size built the first time it is used. */
class FFTWrapper final : public juce::DeletedAtShutdown
{
public:
    static constexpr int minOrder = 1;
    static constexpr int maxOrder = 18;

    /** The kernels sizes are built on: the widest this processor runs, or the SSE2 ones every x86-64 runs. */
    enum class Kernels
    {
        widest,
        baseline
    };

    explicit FFTWrapper (Kernels kernels = Kernels::widest);
    ~FFTWrapper() override;

    /** True when this processor runs kernels wider than the baseline, which Kernels::widest then picks. */
    static bool hasWideKernels() noexcept;

    /** Arrays hold 2^order points of two doubles; see FFTRealFixLenInterface for the packed layout. */
    void forwardTransform (double* spectrumOut, const double* timeIn, int order);
    void inverseTransform (const double* spectrumIn, double* timeOut, int order);
    void rescale (double* data, int order);

    /** Builds the size now, so that its first transform neither allocates nor locks. */
    void prepare (int order);

    JUCE_DECLARE_SINGLETON (FFTWrapper, false)

private:
    FFTRealFixLenInterface* getTransform (int order);

    // Several threads may ask for a size at once; each size is built once, under the lock.
    const bool wide;
    std::array<std::atomic<FFTRealFixLenInterface*>, (size_t) maxOrder> transforms {};
    juce::CriticalSection creationLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTWrapper)
};
