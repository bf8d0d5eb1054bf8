#pragma once

#include "framework/dsp/filters/Filter.h"

namespace Dsp
{
/** Maps an analog low-pass layout to a digital low pass with the bilinear transform; fc is cutoff / rate. */
void lowPassTransform (double normalisedCutoff, RootLayout& digital, const RootLayout& analog) noexcept;
/** The same to a digital high pass, normalised at the Nyquist frequency. */
void highPassTransform (double normalisedCutoff, RootLayout& digital, const RootLayout& analog) noexcept;

namespace Butterworth
{
    /** The analog Butterworth low pass of unit cutoff: poles evenly spaced on the left half of the unit circle. */
    class AnalogPrototype final : public RootLayout
    {
    public:
        /** Lays out the poles of that order; the same order again changes nothing. */
        void design (int order) noexcept;

        int getDesignedOrder() const noexcept { return designedOrder; }

    private:
        int designedOrder = -1;
    };

    /** The state of a Butterworth design up to maxOrder: prototype, digital layout and the cascade they give. */
    template <int maxOrder>
    class Layout
    {
    public:
        static constexpr int maxStages = (maxOrder + 1) / 2;
        static constexpr int numParams = 3;

        Layout()
        {
            prototypeStorage.attach (prototypeRoots.data(), maxOrder);
            prototypeStorage.setNormal (0.0, 1.0);
        }

        static ParamInfo getParamInfo (int index)
        {
            switch (index)
            {
                case 0:
                    return ParamInfo::sampleRate();
                case 1:
                    return ParamInfo::order (maxOrder);
                case 2:
                    return ParamInfo::cutoffFrequency();
                default:
                    return ParamInfo();
            }
        }

        const BiquadStage* getStages() const noexcept { return cascade.getStages(); }
        int getNumStages() const noexcept { return cascade.getNumStages(); }
        Complex response (double normalisedFrequency) const noexcept { return cascade.response (normalisedFrequency); }

        std::vector<StageRoots> getPoleZeros() const
        {
            std::vector<StageRoots> roots;
            for (int i = 0; i < (digital.getNumPoles() + 1) / 2; ++i)
                roots.push_back (digital[i]);
            return roots;
        }

        const AnalogPrototype& getPrototype() const noexcept { return prototypeStorage; }

    protected:
        /** (sample rate, order, cutoff Hz); the order is truncated toward zero and must lie in 1 .. maxOrder. */
        void setup (const FilterParams& p, bool highPass, bool positiveAtNormal = false) noexcept
        {
            const int order = (int) p[1];
            jassert (order >= 1 && order <= maxOrder);

            prototypeStorage.design (order);
            const double normalisedCutoff = p[2] / p[0];
            if (highPass)
                highPassTransform (normalisedCutoff, digital, prototypeStorage);
            else
                lowPassTransform (normalisedCutoff, digital, prototypeStorage);
            cascade.setLayout (digital);

            if (positiveAtNormal)
                cascade.makeNormalGainPositive (digital);
        }

    private:
        AnalogPrototype prototypeStorage;
        std::array<StageRoots, (size_t) maxStages> prototypeRoots {};
        RootLayoutStorage<maxOrder> digital;
        BiquadCascadeStorage<maxStages> cascade;

        JUCE_DECLARE_NON_COPYABLE (Layout)
    };

    namespace Design
    {
        /** Butterworth low pass up to maxOrder, gain 1 at 0 Hz. */
        template <int maxOrder>
        class LowPass final : public Layout<maxOrder>
        {
        public:
            static constexpr FilterKind kind = FilterKind::lowPass;
            static constexpr const char* name = "Butterworth Low Pass";

            void setParams (const FilterParams& p) noexcept { this->setup (p, false); }
        };

        /** Butterworth high pass up to maxOrder, gain 1 at the Nyquist frequency. */
        template <int maxOrder>
        class HighPass final : public Layout<maxOrder>
        {
        public:
            static constexpr FilterKind kind = FilterKind::highPass;
            static constexpr const char* name = "Butterworth High Pass";

            void setParams (const FilterParams& p) noexcept { this->setup (p, true); }
        };

        /** Butterworth high pass up to maxOrder, gain +1 at the Nyquist frequency for every order: the
            odd orders are turned over, so that a passband never comes out in opposite polarity. */
        template <int maxOrder>
        class UprightHighPass final : public Layout<maxOrder>
        {
        public:
            static constexpr FilterKind kind = FilterKind::highPass;
            static constexpr const char* name = "Butterworth High Pass";

            void setParams (const FilterParams& p) noexcept { this->setup (p, true, true); }
        };
    } // namespace Design
} // namespace Butterworth
} // namespace Dsp
