#include "framework/dsp/MultiOverSamplerRenderer.h"

#include <algorithm>

namespace
{
constexpr double kaiserBeta = 10.0;

// 48 taps per phase at the largest factor (128) need 6145; this leaves room for longer phases.
constexpr juce::int64 maxTaps = (juce::int64) 1 << 16;

// Twice the FIR's cut-off: 21.5 kHz, lowered to 0.45 of the host rate where that would reach past the host's
// Nyquist frequency and let images through.
double cutoffNumeratorFor (double hostRate) { return 2.0 * std::min (21500.0, 0.45 * hostRate); }
} // namespace

MultiOverSampler::Renderer::Renderer (MultiOverSampler* samplerToUse) { setSampler (samplerToUse); }

MultiOverSampler::Renderer::~Renderer()
{
    if (auto* bound = sampler.get())
        bound->removeListener (this);
}

void MultiOverSampler::Renderer::setSampler (MultiOverSampler* samplerToUse)
{
    auto* target = samplerToUse != nullptr ? samplerToUse->getEffectiveSampler() : nullptr;

    if (target == sampler.get())
        return;

    if (auto* old = sampler.get())
        old->removeListener (this);

    sampler = target;

    if (target != nullptr)
        target->addListener (this);
}

void MultiOverSampler::Renderer::prepare (int newMaximumBlockSize)
{
    // The sampler's lock keeps a block from running while the arrays move.
    juce::CriticalSection unbound;
    auto* bound = sampler.get();
    const juce::ScopedLock sl (bound != nullptr ? bound->getLock() : unbound);
    maximumBlockSize = std::max (0, newMaximumBlockSize);
    sizeWorkArrays();
}

void MultiOverSampler::Renderer::sizeWorkArrays()
{
    // The owner checks its blocks against the bound; one past it is not sized for here either.
    if (! MultiOverSampler::fitsFrameBound (maximumBlockSize, factor))
        return;

    const auto frames = maximumBlockSize * factor;
    const auto used = scratch.getSize();
    scratch.setSize (std::max (frames, used));
    scratch.setSize (used);
    fir.setMaximumBlockSize (maximumBlockSize);
}

void MultiOverSampler::Renderer::oversampledRateChanged (double)
{
    auto* bound = sampler.get();

    // Without a host rate there is nothing to design for: audio passes through until the owner prepares.
    if (bound == nullptr || bound->getStages() == 0 || bound->getHostRate() <= 0.0)
    {
        stages = 0;
        factor = 1;
        return;
    }

    const auto hostRate = bound->getHostRate();
    const auto numTaps64 = (juce::int64) bound->getTapsPerPhase() * bound->getFactor() + 1;

    // The sampler keeps its factor within the supported host rates; a design past this would be a fault.
    if (numTaps64 > maxTaps)
    {
        jassertfalse;
        stages = 0;
        factor = 1;
        return;
    }

    stages = bound->getStages();
    factor = bound->getFactor();
    filterType = bound->getFilterType();

    if ((int) upStages.size() < stages)
    {
        upStages.resize ((size_t) stages);
        downStages.resize ((size_t) stages);
    }

    for (auto& state : upStages)
        state.reset();

    for (auto& state : downStages)
        state.reset();

    const auto numTaps = (int) numTaps64;
    const auto coefficients = PolyphaseFir::designWindowedSincLowPass (numTaps, cutoffNumeratorFor (hostRate), factor * hostRate, kaiserBeta);
    fir.setCoefficients (coefficients.data(), numTaps, factor, 1.0, MultiOverSampler::fitsFrameBound (maximumBlockSize, factor) ? maximumBlockSize : 0);
    sizeWorkArrays();
}

void MultiOverSampler::Renderer::upsample (SSE2Buffer& in, SSE2Buffer& out)
{
    run (in, out, upStages, &PolyphaseFir::interpolate, &HalfBandStageState::interpolate);
}

void MultiOverSampler::Renderer::downsample (SSE2Buffer& in, SSE2Buffer& out)
{
    run (in, out, downStages, &PolyphaseFir::decimate, &HalfBandStageState::decimate);
}

void MultiOverSampler::Renderer::run (SSE2Buffer& in, SSE2Buffer& out, std::vector<HalfBandStageState>& states, FirStep firStep, StageStep stageStep)
{
    if (stages == 0)
    {
        in.swapWith (out);
        return;
    }

    if (filterType == linearphase)
    {
        (fir.*firStep) (in, out);
        return;
    }

    // Stage 1 reads in; the intermediate results alternate between scratch and in; the last stage writes out.
    const SSE2Buffer* source = &in;

    for (int stage = 0; stage < stages; ++stage)
    {
        auto& target = stage == stages - 1 ? out : (stage % 2 == 0 ? scratch : in);
        (states[(size_t) stage].*stageStep) (*source, target);
        source = &target;
    }
}
