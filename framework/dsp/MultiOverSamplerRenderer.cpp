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

MultiOverSampler::Renderer::Renderer (MultiOverSampler* samplerToUse)
    : design (std::make_unique<Design>())
{
    setSampler (samplerToUse);
}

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

MultiOverSampler::Settings MultiOverSampler::Renderer::effectiveSettings (const MultiOverSampler::Settings& settings) noexcept
{
    // Without a host rate there is nothing to design for: audio passes through until the owner prepares.
    if (settings.stages == 0 || settings.hostRate <= 0.0)
        return {};

    return settings;
}

bool MultiOverSampler::Renderer::isDesignFor (const Design& d, const MultiOverSampler::Settings& settings, int taps, int blockSize) noexcept
{
    return d.settings == effectiveSettings (settings) && d.maximumBlockSize == blockSize && (d.settings.stages == 0 || d.tapsPerPhase == taps);
}

std::unique_ptr<MultiOverSampler::Renderer::Design> MultiOverSampler::Renderer::makeDesign (const MultiOverSampler::Settings& wanted, int taps, int blockSize) const
{
    auto fresh = std::make_unique<Design>();
    fresh->settings = effectiveSettings (wanted);
    fresh->tapsPerPhase = taps;
    fresh->maximumBlockSize = blockSize;

    // The sampler keeps its factor within the supported host rates and the owner its blocks within the frame
    // bound; a design or a size past them would be a fault, so it passes audio through instead.
    if ((juce::int64) taps * fresh->settings.factor + 1 > maxTaps || ! MultiOverSampler::fitsFrameBound (blockSize, fresh->settings.factor))
    {
        fresh->settings = {};
        fresh->maximumBlockSize = MultiOverSampler::fitsFrameBound (blockSize, 1) ? blockSize : 0;
        fresh->fir.setMaximumBlockSize (fresh->maximumBlockSize);
        fresh->scratch.setSize (fresh->maximumBlockSize);
        fresh->scratch.setSize (0);
        return fresh;
    }

    const auto& settings = fresh->settings;

    if (settings.stages > 0)
    {
        fresh->upStages.resize ((size_t) settings.stages);
        fresh->downStages.resize ((size_t) settings.stages);

        const auto numTaps = taps * settings.factor + 1;
        const auto coefficients = PolyphaseFir::designWindowedSincLowPass (numTaps, cutoffNumeratorFor (settings.hostRate), settings.factor * settings.hostRate, kaiserBeta);
        fresh->fir.setCoefficients (coefficients.data(), numTaps, settings.factor, 1.0, blockSize);
    }

    fresh->fir.setMaximumBlockSize (blockSize);
    fresh->scratch.setSize (blockSize * settings.factor);
    fresh->scratch.setSize (0);
    return fresh;
}

void MultiOverSampler::Renderer::swapIn (std::unique_ptr<Design>& fresh)
{
    juce::CriticalSection unbound;
    auto* bound = sampler.get();

    {
        const juce::ScopedLock sl (bound != nullptr ? bound->getLock() : unbound);
        std::swap (design, fresh);
    }

    // The design the audio thread can no longer see goes here, outside the lock.
    fresh.reset();
}

void MultiOverSampler::Renderer::prepare (int newMaximumBlockSize)
{
    maximumBlockSize = std::max (0, newMaximumBlockSize);
    auto* bound = sampler.get();
    const auto settings = bound != nullptr ? bound->getSettings() : design->settings;
    const auto taps = bound != nullptr ? bound->getTapsPerPhase() : design->tapsPerPhase;

    if (isDesignFor (*design, settings, taps, maximumBlockSize))
        return;

    auto fresh = makeDesign (settings, taps, maximumBlockSize);
    swapIn (fresh);
}

void MultiOverSampler::Renderer::prepareDesign (const MultiOverSampler::Settings& settings)
{
    auto* bound = sampler.get();

    if (bound == nullptr || isDesignFor (*design, settings, bound->getTapsPerPhase(), maximumBlockSize))
        return;

    prepared = makeDesign (settings, bound->getTapsPerPhase(), maximumBlockSize);
}

void MultiOverSampler::Renderer::oversampledRateChanged (double)
{
    auto* bound = sampler.get();
    const auto settings = bound != nullptr ? bound->getSettings() : MultiOverSampler::Settings();
    const auto taps = bound != nullptr ? bound->getTapsPerPhase() : 0;

    std::unique_ptr<Design> fresh;

    if (prepared != nullptr && isDesignFor (*prepared, settings, taps, maximumBlockSize))
        fresh = std::move (prepared);
    else
        fresh = makeDesign (settings, taps, maximumBlockSize);

    prepared.reset();
    swapIn (fresh);
}

void MultiOverSampler::Renderer::upsample (SSE2Buffer& in, SSE2Buffer& out)
{
    run (in, out, design->upStages, &PolyphaseFir::interpolate, &HalfBandStageState::interpolate);
}

void MultiOverSampler::Renderer::downsample (SSE2Buffer& in, SSE2Buffer& out)
{
    run (in, out, design->downStages, &PolyphaseFir::decimate, &HalfBandStageState::decimate);
}

void MultiOverSampler::Renderer::run (SSE2Buffer& in, SSE2Buffer& out, std::vector<HalfBandStageState>& states, FirStep firStep, StageStep stageStep)
{
    const int stages = design->settings.stages;

    if (stages == 0)
    {
        in.swapWith (out);
        return;
    }

    if (design->settings.filterType == linearphase)
    {
        (design->fir.*firStep) (in, out);
        return;
    }

    // Stage 1 reads in; the intermediate results alternate between scratch and in; the last stage writes out.
    const SSE2Buffer* source = &in;

    for (int stage = 0; stage < stages; ++stage)
    {
        auto& target = stage == stages - 1 ? out : (stage % 2 == 0 ? design->scratch : in);
        (states[(size_t) stage].*stageStep) (*source, target, HalfBandStageState::Kernels::widest);
        source = &target;
    }
}
