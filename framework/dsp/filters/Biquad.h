#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <complex>

namespace Dsp
{
using Complex = std::complex<double>;

/** The poles and zeros of one second-order section; a single-pole section has zero second pole and zero. */
struct StageRoots
{
    Complex pole1, pole2, zero1, zero2;

    bool isSinglePole() const noexcept { return pole2 == Complex() && zero2 == Complex(); }
};

/** One second-order section H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), stored divided by a0. */
class BiquadStage final
{
public:
    void setCoefficients (double a0, double a1, double a2, double b0, double b1, double b2) noexcept;
    void setOnePole (Complex pole, Complex zero) noexcept;
    void setTwoPole (Complex pole1, Complex zero1, Complex pole2, Complex zero2) noexcept;
    void setStageRoots (const StageRoots& roots) noexcept;
    void applyScale (double scale) noexcept;

    Complex response (double normalisedFrequency) const noexcept;

    struct RootsAndGain
    {
        StageRoots roots;
        double gain;
    };
    RootsAndGain getStageRoots() const noexcept;

    // The coefficients as passed in, before the division by a0.
    double getA0() const noexcept { return a0; }
    double getA1() const noexcept { return a1 * a0; }
    double getA2() const noexcept { return a2 * a0; }
    double getB0() const noexcept { return b0 * a0; }
    double getB1() const noexcept { return b1 * a0; }
    double getB2() const noexcept { return b2 * a0; }

private:
    friend class DirectFormI;
    friend class BiquadCascade;

    // Until a design sets it, a stage passes its input through.
    double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0, b0 = 1.0;
};

/** The pole/zero layout of a whole design, normalised to a gain at one frequency; storage comes from its owner. */
class RootLayout
{
public:
    void attach (StageRoots* storage, int maxPoles) noexcept;

    void reset() noexcept { numPoles = 0; }
    void add (Complex pole, Complex zero) noexcept;
    void addConjugatePairs (Complex pole, Complex zero) noexcept;
    void setNormal (double w, double gain) noexcept;

    int getNumPoles() const noexcept { return numPoles; }
    const StageRoots& operator[] (int index) const noexcept { return roots[index]; }
    double getNormalW() const noexcept { return normalW; }
    double getNormalGain() const noexcept { return normalGain; }

private:
    int numPoles = 0;
    int maxPoles = 0;
    StageRoots* roots = nullptr;
    double normalW = 0.0;
    double normalGain = 1.0;
};

/** A layout with room for poleCapacity poles inside it. */
template <int poleCapacity>
class RootLayoutStorage final : public RootLayout
{
public:
    RootLayoutStorage() { attach (storage.data(), poleCapacity); }

private:
    std::array<StageRoots, (size_t) (poleCapacity + 1) / 2> storage {};

    JUCE_DECLARE_NON_COPYABLE (RootLayoutStorage)
};

/** Second-order sections in series, laid out from a pole/zero layout; storage comes from its owner. */
class BiquadCascade
{
public:
    void attach (BiquadStage* storage, int maxStages) noexcept;

    /** Sets one stage per pair of poles and scales the first to the layout's gain at its normal frequency. */
    void setLayout (const RootLayout& layout) noexcept;

    /** After setLayout: turns the cascade over where its gain at the normal frequency came out
        negative, so that the passband keeps the input's polarity (a one-pole high-pass stage gives
        -1 at the Nyquist frequency). */
    void makeNormalGainPositive (const RootLayout& layout) noexcept;

    Complex response (double normalisedFrequency) const noexcept;

    int getNumStages() const noexcept { return numStages; }
    const BiquadStage* getStages() const noexcept { return stages; }

private:
    int numStages = 0;
    int maxStages = 0;
    BiquadStage* stages = nullptr;
};

/** A cascade with room for stageCapacity stages inside it. */
template <int stageCapacity>
class BiquadCascadeStorage final : public BiquadCascade
{
public:
    BiquadCascadeStorage() { attach (storage.data(), stageCapacity); }

private:
    std::array<BiquadStage, (size_t) stageCapacity> storage {};

    JUCE_DECLARE_NON_COPYABLE (BiquadCascadeStorage)
};
} // namespace Dsp
