#pragma once

namespace halfBand
{
/** True when this processor runs the wide kernels (AVX2); the test is made once. */
bool hasWideKernels() noexcept;

/** A stage's two all-pass chains side by side in one wide vector, on raw memory: each chain's memory is its
    previous input and then its sections' previous outputs, two lanes each; frames are lane pairs. They give
    the bits of the two-lane loops and may be called only where hasWideKernels() holds. */
void interpolateWide (double* chainA, double* chainB, const double* kA, const double* kB, const double* in, double* out, int numIn) noexcept;
void decimateWide (double* chainA, double* chainB, const double* kA, const double* kB, const double* in, double* out, int numOut) noexcept;
} // namespace halfBand
