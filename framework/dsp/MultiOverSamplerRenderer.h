#pragma once

#include "framework/dsp/HalfBandStageState.h"
#include "framework/dsp/MultiOverSampler.h"
#include "framework/dsp/PolyphaseFir.h"

#include <vector>

/** Raises one stereo channel pair to its sampler's oversampled rate and lowers it again.

    Owners call the sampler's setSampleRate and the renderer's prepare before the first block, keep their
    in and out arrays able to hold maximumBlockSize x factor frames (resizing them from their own
    oversampledRateChanged), and hold the sampler's lock around upsample and downsample. Then neither
    call allocates.

    Every new design (filters, stage memories, work arrays) is made aside on the thread that changes the
    settings and swapped in under the sampler's lock; the old one is freed after the lock is let go.
*/
class MultiOverSampler::Renderer final : public MultiOverSampler::Listener
{
public:
    explicit Renderer (MultiOverSampler* sampler);
    ~Renderer() override;

    /** Binds to the sampler's sync source when it is alive and followed, else to the sampler itself. */
    void setSampler (MultiOverSampler* sampler);
    MultiOverSampler* getSampler() const noexcept { return sampler.get(); }

    /** Sizes the filters' work arrays for host blocks of up to maximumBlockSize frames, now and after
        every later rebuild. */
    void prepare (int maximumBlockSize);

    /** Rebuilds the filters from the bound sampler and clears their memory; the rate itself is not used.
        A design prepared for these settings is taken as it is. */
    void oversampledRateChanged (double oversampledRate) override;

    /** Makes the design for settings the sampler is about to take, so that taking them only swaps. */
    void prepareDesign (const MultiOverSampler::Settings& settings);

    /** out gets factor times the frames of in. in is consumed: with no oversampling the two arrays are
        exchanged, and a cascade of three or more half-band stages keeps intermediate results in it. */
    void upsample (SSE2Buffer& in, SSE2Buffer& out);

    /** Lowers in by the factor. The linear-phase filter writes as many frames as out already holds
        (the caller sizes it to the host block); the half-band cascade sizes out itself. */
    void downsample (SSE2Buffer& in, SSE2Buffer& out);

    /** The factor of the design in use; read it under the sampler's lock. */
    int getFactor() const noexcept { return design->settings.factor; }

    /** The linear-phase filter, designed in both modes. */
    const PolyphaseFir& getFir() const noexcept { return design->fir; }

private:
    /** What the filters were built for and the filters themselves; processing follows this, never a
        half-changed sampler. */
    struct Design
    {
        MultiOverSampler::Settings settings;
        int tapsPerPhase = 0, maximumBlockSize = 0;
        std::vector<HalfBandStageState> upStages, downStages;
        PolyphaseFir fir;
        SSE2Buffer scratch;
    };

    /** The design for the settings: stages = 0 or no host rate passes audio through. */
    std::unique_ptr<Design> makeDesign (const MultiOverSampler::Settings& settings, int tapsPerPhase, int maximumBlockSize) const;
    static bool isDesignFor (const Design& d, const MultiOverSampler::Settings& settings, int tapsPerPhase, int maximumBlockSize) noexcept;
    static MultiOverSampler::Settings effectiveSettings (const MultiOverSampler::Settings& settings) noexcept;
    void swapIn (std::unique_ptr<Design>& fresh);

    int maximumBlockSize = 0;

    juce::WeakReference<MultiOverSampler> sampler;
    std::unique_ptr<Design> design, prepared;

    using FirStep = void (PolyphaseFir::*) (const SSE2Buffer&, SSE2Buffer&);
    using StageStep = void (HalfBandStageState::*) (const SSE2Buffer&, SSE2Buffer&, HalfBandStageState::Kernels);

    void run (SSE2Buffer& in, SSE2Buffer& out, std::vector<HalfBandStageState>& states, FirStep firStep, StageStep stageStep);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Renderer)
};
