#pragma once

#include "framework/dsp/filters/DirectFormI.h"
#include "framework/dsp/filters/Filter.h"

#include <algorithm>
#include <array>

namespace Dsp
{
/** A filter over one design (its coefficients and self-description), without history.

    A design class offers kind, name, numParams, maxStages and getParamInfo (index) as statics, and setParams,
    getStages, getNumStages, response and getPoleZeros on its state.
*/
template <class DesignClass>
class FilterDesignBase : public Filter
{
public:
    FilterKind getKind() const override { return DesignClass::kind; }
    juce::String getName() const override { return DesignClass::name; }
    int getNumParams() const override { return DesignClass::numParams; }
    ParamInfo getParamInfo (int index) const override { return DesignClass::getParamInfo (index); }
    std::vector<StageRoots> getPoleZeros() const override { return design.getPoleZeros(); }
    Complex response (double normalisedFrequency) const override { return design.response (normalisedFrequency); }

protected:
    void doSetParams (const FilterParams& newParams) override { design.setParams (newParams); }

    DesignClass design;
};

/** A design with the history of its channels, filtering every sample with the design's coefficients. */
template <class DesignClass, int Channels = 1>
class FilterDesign : public FilterDesignBase<DesignClass>
{
public:
    FilterDesign()
        : histories (makeHistories (std::make_index_sequence<(size_t) Channels>()))
    {
    }

    int getNumChannels() const override { return Channels; }

    void reset() override
    {
        for (auto& h : histories)
            h.reset();
    }

    void process (int numSamples, float* const* channels) override { processSteady (0, numSamples, channels); }
    void process (int numSamples, double* const* channels) override { processSteady (0, numSamples, channels); }

protected:
    template <class Sample>
    static Sample run (CascadeHistory& history, Sample in, const DesignClass& d) noexcept
    {
        if constexpr (std::is_same_v<Sample, TwoLane>)
            return history.processFrame (in, d.getStages(), d.getNumStages());
        else
            return (Sample) history.process ((double) in, d.getStages(), d.getNumStages());
    }

    template <class Sample>
    void processSteady (int first, int numSamples, Sample* const* channels) noexcept
    {
        for (int c = 0; c < Channels; ++c)
            for (int k = first; k < numSamples; ++k)
                channels[c][k] = run (histories[(size_t) c], channels[c][k], this->design);
    }

    std::array<CascadeHistory, (size_t) Channels> histories;

private:
    template <size_t... index>
    static std::array<CascadeHistory, (size_t) Channels> makeHistories (std::index_sequence<index...>)
    {
        return { ((void) index, CascadeHistory (DesignClass::maxStages))... };
    }
};

/** A design whose parameter changes glide linearly, in their own units, over a fixed number of samples.

    During a transition the filter is redesigned at every sample from the interpolated parameters; a change in
    mid-transition starts a new full-length glide from where the parameters stand. Channel blocks and stereo
    frames share the same history, so the steady design takes over where the transition left it.
*/
template <class DesignClass, int Channels = 1>
class SmoothedFilterDesign final : public FilterDesign<DesignClass, Channels>
{
public:
    /** The system passes int (sampleRate * 0.01). */
    explicit SmoothedFilterDesign (int transitionSampleCount)
        : transitionSamples (std::max (0, transitionSampleCount))
    {
    }

    void process (int numSamples, float* const* channels) override { processBlock (numSamples, channels); }
    void process (int numSamples, double* const* channels) override { processBlock (numSamples, channels); }
    void processStereoFrames (int numFrames, TwoLane* const* channels) override { processBlock (numFrames, channels); }

    const FilterParams& getTransitionParams() const noexcept { return transitionParams; }
    /** Samples left in the running transition; -1 before the first parameters. */
    int getRemainingSamples() const noexcept { return remainingSamples; }

protected:
    void doSetParams (const FilterParams& newParams) override
    {
        if (remainingSamples < 0)
        {
            remainingSamples = 0;
            transitionParams = newParams;
        }
        else
        {
            remainingSamples = transitionSamples;
        }

        FilterDesignBase<DesignClass>::doSetParams (newParams);
    }

private:
    template <class Sample>
    void processBlock (int numSamples, Sample* const* channels) noexcept
    {
        // Without parameters there is nothing to filter with: the block stays as it is.
        if (remainingSamples < 0 || numSamples <= 0)
            return;

        const int ramped = std::min (remainingSamples, numSamples);

        if (ramped >= 1)
        {
            constexpr int count = DesignClass::numParams;
            const double t = 1.0 / remainingSamples;
            double step[(size_t) count];
            for (int i = 0; i < count; ++i)
                step[i] = (this->params[i] - transitionParams[i]) * t;

            for (int k = 0; k < ramped; ++k)
            {
                for (int i = 0; i < count; ++i)
                    transitionParams[i] += step[i];

                transitionFilter.setParams (transitionParams);

                for (int c = Channels; --c >= 0;)
                    channels[c][k] = this->run (this->histories[(size_t) c], channels[c][k], transitionFilter);
            }

            remainingSamples -= ramped;
            if (remainingSamples == 0)
                transitionParams = this->params;
        }

        if (ramped < numSamples)
            this->processSteady (ramped, numSamples, channels);
    }

    FilterParams transitionParams;
    DesignClass transitionFilter;
    int transitionSamples;
    int remainingSamples = -1;
};
} // namespace Dsp
