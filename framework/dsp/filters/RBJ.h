#pragma once

#include "framework/dsp/filters/Filter.h"

namespace Dsp
{
namespace RBJ
{
    /** The state of an Audio EQ Cookbook design: one second-order section. */
    class Stage
    {
    public:
        static constexpr int maxStages = 1;

        const BiquadStage* getStages() const noexcept { return &stage; }
        int getNumStages() const noexcept { return 1; }
        Complex response (double normalisedFrequency) const noexcept { return stage.response (normalisedFrequency); }
        std::vector<StageRoots> getPoleZeros() const { return { stage.getStageRoots().roots }; }

    protected:
        BiquadStage stage;
    };

    namespace Design
    {
        /** Low shelf: (sample rate, cutoff Hz, gain dB, shelf slope). */
        class LowShelf final : public Stage, public ParamList<ParamInfo::sampleRate, ParamInfo::cutoffFrequency, ParamInfo::gain, ParamInfo::slope>
        {
        public:
            static constexpr FilterKind kind = FilterKind::lowShelf;
            static constexpr const char* name = "RBJ Low Shelf";
            void setParams (const FilterParams& p) noexcept;
        };

        /** High shelf: (sample rate, cutoff Hz, gain dB, shelf slope). */
        class HighShelf final : public Stage, public ParamList<ParamInfo::sampleRate, ParamInfo::cutoffFrequency, ParamInfo::gain, ParamInfo::slope>
        {
        public:
            static constexpr FilterKind kind = FilterKind::highShelf;
            static constexpr const char* name = "RBJ High Shelf";
            void setParams (const FilterParams& p) noexcept;
        };

        /** Peaking EQ: (sample rate, center Hz, gain dB, bandwidth in octaves). */
        class BandShelf final : public Stage, public ParamList<ParamInfo::sampleRate, ParamInfo::centerFrequency, ParamInfo::gain, ParamInfo::bandwidth>
        {
        public:
            static constexpr FilterKind kind = FilterKind::bandShelf;
            static constexpr const char* name = "RBJ Band Shelf";
            void setParams (const FilterParams& p) noexcept;
        };

        /** Band pass with 0 dB peak: (sample rate, center Hz, bandwidth), the bandwidth serving as Q. */
        class BandPass2 final : public Stage, public ParamList<ParamInfo::sampleRate, ParamInfo::centerFrequency, ParamInfo::bandwidth>
        {
        public:
            static constexpr FilterKind kind = FilterKind::bandPass;
            static constexpr const char* name = "RBJ Band Pass 2";
            void setParams (const FilterParams& p) noexcept;
        };

        /** Notch: (sample rate, center Hz, bandwidth), the bandwidth serving as Q. */
        class BandStop final : public Stage, public ParamList<ParamInfo::sampleRate, ParamInfo::centerFrequency, ParamInfo::bandwidth>
        {
        public:
            static constexpr FilterKind kind = FilterKind::bandStop;
            static constexpr const char* name = "RBJ Band Stop";
            void setParams (const FilterParams& p) noexcept;
        };
    } // namespace Design
} // namespace RBJ
} // namespace Dsp
