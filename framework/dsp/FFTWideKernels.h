#pragma once

#include "framework/dsp/FFTRealFixLenInterface.h"

namespace ffft
{
/** True when this processor runs the wide kernels (AVX2); the test is made once. */
bool hasWideKernels() noexcept;

/** The transform of 2^order points on the wide kernels, or null where this processor or build lacks them. */
FFTRealFixLenInterface* createWideTransform (int order);
} // namespace ffft
