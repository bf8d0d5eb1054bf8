/*
 * Routes each FFT call to a transform object for its order, building that object on first request
 * and keeping it until the wrapper is destroyed. Calls go through getTransform, which reads an
 * atomic slot without locking and takes the lock only when it finds the slot empty. An order
 * outside the range makes the calls do nothing, so the output array stays as it was.
 */
#include "framework/dsp/FFTWrapper.h"

#include "framework/dsp/FFTRealFixLen.h"
#include "framework/dsp/FFTWideKernels.h"
#include "framework/model/AudioThreadLocks.h"

#include <utility>

JUCE_IMPLEMENT_SINGLETON (FFTWrapper)

namespace
{
using TransformFactory = FFTRealFixLenInterface* (*) ();

template <int order>
FFTRealFixLenInterface* createTransform()
{
    return new ffft::FFTRealFixLen<order>();
}

template <int... offsets>
constexpr std::array<TransformFactory, sizeof...(offsets)> makeFactories (std::integer_sequence<int, offsets...>)
{
    return { &createTransform<offsets + FFTWrapper::minOrder>... };
}

// The sequence length is maxOrder, which equals the number of orders only because minOrder is 1:
// offsets 0 to 17 give orders 1 to 18.
constexpr auto factories = makeFactories (std::make_integer_sequence<int, FFTWrapper::maxOrder>());

bool isValidOrder (int order) { return order >= FFTWrapper::minOrder && order <= FFTWrapper::maxOrder; }
} // namespace

FFTWrapper::FFTWrapper (Kernels kernels)
    : wide (kernels == Kernels::widest && hasWideKernels())
{
}

bool FFTWrapper::hasWideKernels() noexcept { return ffft::hasWideKernels(); }

FFTWrapper::~FFTWrapper()
{
    for (auto i = transforms.size(); i > 0; --i)
        delete transforms[i - 1].exchange (nullptr);

    clearSingletonInstance();
}

FFTRealFixLenInterface* FFTWrapper::getTransform (int order)
{
    jassert (isValidOrder (order));
    if (! isValidOrder (order))
        return nullptr;

    auto& slot = transforms[(size_t) (order - minOrder)];
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // finished object.
    if (auto* transform = slot.load (std::memory_order_acquire))
        return transform;

    const juce::ScopedLock sl (creationLock);
    // Another thread may have filled the slot while this one waited for the lock, so it is read
    // again.
    auto* transform = slot.load (std::memory_order_relaxed);
    if (transform == nullptr)
    {
        transform = wide ? ffft::createWideTransform (order) : nullptr;
        if (transform == nullptr)
            transform = factories[(size_t) (order - minOrder)]();
        slot.store (transform, std::memory_order_release);
    }
    return transform;
}

void FFTWrapper::forwardTransform (double* spectrumOut, const double* timeIn, int order)
{
    if (auto* transform = getTransform (order))
        transform->forwardTransform (spectrumOut, timeIn);
}

void FFTWrapper::inverseTransform (const double* spectrumIn, double* timeOut, int order)
{
    if (auto* transform = getTransform (order))
        transform->inverseTransform (spectrumIn, timeOut);
}

void FFTWrapper::rescale (double* data, int order)
{
    if (auto* transform = getTransform (order))
        transform->rescale (data);
}

void FFTWrapper::prepare (int order)
{
    VRAKT_EXPECT_NO_AUDIO_LOCK ("planning an FFT");
    getTransform (order);
}
