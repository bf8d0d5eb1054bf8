/*
 * Runs a 2x up- or downsampling stage by sending two-lane frames through two all-pass chains. Both
 * directions size the output, then either hand the chain memory to the wide kernels or load it
 * into two ChainRunner objects, whose destructors write it back. That memory carries over from
 * call to call, so a signal may be split into blocks; when decimating, the blocks need even
 * lengths for this, as a dropped last frame never reaches the chains.
 */
#include "framework/dsp/HalfBandStageState.h"

#include "framework/dsp/HalfBandWideKernels.h"

namespace
{
// Two all-pass chains whose half-sum is a half-band low pass with a transition band of 0.01 of the high rate
// and about 86 dB of stopband rejection.
constexpr double coefficientsA[HalfBandStageState::numSections] { 0.0514576, 0.359787, 0.672548, 0.859088, 0.954021 };
constexpr double coefficientsB[HalfBandStageState::numSections] { 0.186219, 0.529951, 0.781026, 0.914182, 0.985475 };

/** One chain's memory held in locals for the length of a block, so it can live in registers. */
struct ChainRunner final
{
    ChainRunner (HalfBandStageState::Chain& chainToRun, const double* coefficients) noexcept
        : chain (chainToRun)
        , previousInput (chainToRun.previousInput)
    {
        for (int i = 0; i < HalfBandStageState::numSections; ++i)
        {
            k[i] = TwoLane (coefficients[i]);
            previousOutputs[i] = chainToRun.previousOutputs[i];
        }
    }

    ~ChainRunner()
    {
        chain.previousInput = previousInput;

        for (int i = 0; i < HalfBandStageState::numSections; ++i)
            chain.previousOutputs[i] = previousOutputs[i];
    }

    // Each section is A(z) = (a + z^-1) / (1 + a z^-1): y = xPrevious + a (x - yPrevious).
    TwoLane process (TwoLane x) noexcept
    {
        auto sectionPreviousInput = previousInput;
        previousInput = x;

        // A section's previous input is the previous output of the section before it, so one
        // stored value per section is enough. From rest, x = 1 through chain A gives 0.0514576
        // after the first section and 0.359787 * 0.0514576, about 0.0185, after the second.
        for (int i = 0; i < HalfBandStageState::numSections; ++i)
        {
            const auto y = sectionPreviousInput + k[i] * (x - previousOutputs[i]);
            sectionPreviousInput = previousOutputs[i];
            previousOutputs[i] = y;
            x = y;
        }

        return x;
    }

    TwoLane lastOutput() const noexcept { return previousOutputs[HalfBandStageState::numSections - 1]; }

    HalfBandStageState::Chain& chain;
    TwoLane k[HalfBandStageState::numSections];
    TwoLane previousInput;
    TwoLane previousOutputs[HalfBandStageState::numSections];

    JUCE_DECLARE_NON_COPYABLE (ChainRunner)
};
} // namespace

static_assert (sizeof (HalfBandStageState::Chain) == sizeof (TwoLane) * (1 + HalfBandStageState::numSections),
               "the wide kernels read a chain as its previous input and then its sections' previous outputs");

namespace
{
bool runsWide (HalfBandStageState::Kernels kernels) noexcept
{
    return kernels == HalfBandStageState::Kernels::widest && halfBand::hasWideKernels();
}

// Seen as doubles, the previous input is at 0 and 1 and section i's previous output starts at 2 *
// (i + 1), so the last section's is at 10 and 11.
double* memoryOf (HalfBandStageState::Chain& chain) noexcept { return reinterpret_cast<double*> (&chain.previousInput); }
} // namespace

void HalfBandStageState::interpolate (const SSE2Buffer& in, SSE2Buffer& out, Kernels kernels)
{
    const auto numIn = in.getSize();
    out.setSize (2 * numIn);

    if (runsWide (kernels))
    {
        halfBand::interpolateWide (memoryOf (a), memoryOf (b), coefficientsA, coefficientsB, in.getDoubles(), out.getDoubles(), numIn);
        return;
    }

    const auto* source = in.getData();
    auto* destination = out.getData();
    // Created only after the wide branch: runners alive during it would overwrite the kernels'
    // results with old memory when destroyed.
    ChainRunner chainA (a, coefficientsA), chainB (b, coefficientsB);

    for (int i = 0; i < numIn; ++i)
    {
        const auto x = source[i];
        destination[2 * i] = chainA.process (x);
        destination[2 * i + 1] = chainB.process (x);
    }
}

void HalfBandStageState::decimate (const SSE2Buffer& in, SSE2Buffer& out, Kernels kernels)
{
    const auto numOut = in.getSize() / 2;
    out.setSize (numOut);

    if (runsWide (kernels))
    {
        halfBand::decimateWide (memoryOf (a), memoryOf (b), coefficientsA, coefficientsB, in.getDoubles(), out.getDoubles(), numOut);
        return;
    }

    const auto* source = in.getData();
    auto* destination = out.getData();
    ChainRunner chainA (a, coefficientsA), chainB (b, coefficientsB);
    const auto half = twoLane::half();

    for (int i = 0; i < numOut; ++i)
    {
        // Chain B's last output is read before B takes this pair's odd frame, so output 1 joins
        // frame 2 through A with frame 1 through B. Output 0 uses the value left by the previous
        // block.
        destination[i] = half * (chainA.process (source[2 * i]) + chainB.lastOutput());
        chainB.process (source[2 * i + 1]);
    }
}
