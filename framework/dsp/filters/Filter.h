#pragma once

#include "framework/dsp/TwoLane.h"
#include "framework/dsp/filters/Biquad.h"
#include "framework/dsp/filters/ParamInfo.h"

#include <vector>

namespace Dsp
{
/** A design's parameter values in the order of its parameter list; values past its count are carried along. */
struct FilterParams
{
    static constexpr int maxParams = 8;

    double& operator[] (int index) noexcept { return values[index]; }
    double operator[] (int index) const noexcept { return values[index]; }

    double values[maxParams] {};
};

enum class FilterKind
{
    lowPass = 0,
    highPass = 1,
    bandPass = 2,
    bandStop = 3,
    lowShelf = 4,
    highShelf = 5,
    bandShelf = 6
};

/** A filter that describes its design and parameters and filters blocks of channels in place. */
class Filter
{
public:
    virtual ~Filter() = default;

    virtual FilterKind getKind() const = 0;
    virtual juce::String getName() const = 0;
    virtual int getNumParams() const = 0;
    /** Throws std::logic_error for an index the design has no parameter for. */
    virtual ParamInfo getParamInfo (int index) const = 0;
    virtual std::vector<StageRoots> getPoleZeros() const = 0;
    /** The steady design's response at a frequency divided by the sample rate. */
    virtual Complex response (double normalisedFrequency) const = 0;

    virtual int getNumChannels() const = 0;
    virtual void reset() = 0;
    virtual void process (int numSamples, float* const* channels) = 0;
    virtual void process (int numSamples, double* const* channels) = 0;
    /** Each channel pointer designates numFrames consecutive stereo frames, both lanes filtered at once. */
    virtual void processStereoFrames (int numFrames, TwoLane* const* channels) = 0;

    /** The only way parameters enter a filter. */
    void setParams (const FilterParams& newParams)
    {
        params = newParams;
        doSetParams (newParams);
    }

    const FilterParams& getParams() const noexcept { return params; }

protected:
    virtual void doSetParams (const FilterParams& newParams) = 0;

    FilterParams params;
};
} // namespace Dsp
