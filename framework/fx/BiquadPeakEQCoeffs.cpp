#include "framework/fx/BiquadPeakEQCoeffs.h"

#include "framework/model/Translate.h"

#include <cmath>

namespace
{
const juce::String tooltipSection ("EQBand");

BiquadSection divideByA0 (double a0, double a1, double a2, double b0, double b1, double b2, const BiquadSection& targets)
{
    auto s = targets;
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
    return s;
}

// Slopes above 1 stay just above it, however wide the band.
double shelfSlope (double width)
{
    return width <= 1.0 ? width : 1.0 + 0.1 * std::sqrt (0.01 * width);
}
} // namespace

BiquadPeakEQCoeffs::BiquadPeakEQCoeffs (int initialType)
{
    auto* translations = Translate::getInstance();
    typeParameter.setExtraText (translations->getText (tooltipSection, 5));
    gainParameter.setExtraText (translations->getText (tooltipSection, 0));
    frequencyParameter.setExtraText (translations->getText (tooltipSection, 1));
    widthParameter.setExtraText (translations->getText (tooltipSection, 2));

    SimpleNamableObject::setName ("EQBand", false);

    typeParameter.setValue (initialType, nullptr, {}, false);
    currentType = (int) Parameter::roundHalfToEven ((float) typeParameter.getValue());

    // Only now that every parameter exists may a change of one of them recalculate.
    for (Parameter* p : { (Parameter*) &gainParameter, (Parameter*) &widthParameter, (Parameter*) &typeParameter, (Parameter*) &frequencyParameter })
        p->setRecalculator (this);
}

BiquadPeakEQCoeffs::~BiquadPeakEQCoeffs() = default;

//==============================================================================
void BiquadPeakEQCoeffs::SectionExchange::publish (const BiquadSection& section) noexcept
{
    const juce::SpinLock::ScopedLockType lock (writeLock);
    slots[back] = section;
    back = pending.exchange (back | freshFlag, std::memory_order_acq_rel) & indexMask;
}

const BiquadSection& BiquadPeakEQCoeffs::SectionExchange::acquire() noexcept
{
    if ((pending.load (std::memory_order_acquire) & freshFlag) != 0)
        front = pending.exchange (front, std::memory_order_acq_rel) & indexMask;

    return slots[front];
}

const BiquadSection& BiquadPeakEQCoeffs::getSectionForProcessing() noexcept
{
    return exchange.acquire();
}

//==============================================================================
double BiquadPeakEQCoeffs::getGainDb() const
{
    return gainParameter.getValue() * getGainRange();
}

double BiquadPeakEQCoeffs::getGainFactor() const
{
    return std::pow (10.0, getGainDb() * 0.025);
}

double BiquadPeakEQCoeffs::amplitudeOf (double gainDb) noexcept
{
    // A frequency glide recalculates every block at an unchanged gain.
    if (gainDb != amplitudeGainDb)
    {
        amplitudeGainDb = gainDb;
        amplitude = std::pow (10.0, gainDb / 40.0);
    }

    return amplitude;
}

void BiquadPeakEQCoeffs::recalculate()
{
    currentType = (int) Parameter::roundHalfToEven ((float) typeParameter.getValue());
    const double q = getQ();
    updateParameterIcons();
    const double gainDb = getGainDb();
    const double w0 = frequencyParameter.getAngularFrequency();

    double gainFactor = latest.gainFactor;
    double width = q;

    switch ((BandType) currentType)
    {
        case BandType::peak:
            gainFactor = amplitudeOf (gainDb);
            break;

        case BandType::lowShelf:
        case BandType::highShelf:
        {
            const double a = gainFactor = amplitudeOf (gainDb);
            // The shelf's width term: beta x sin (w0) is the cookbook's 2 sqrt (A) alpha.
            width = std::sqrt (juce::jmax (0.0, (a * a + 1.0) / shelfSlope (q) - (a - 1.0) * (a - 1.0)));
            break;
        }

        case BandType::gain:
            gainFactor = std::pow (10.0, gainDb / 20.0);
            break;

        case BandType::bandPass:
        case BandType::lowPass:
        case BandType::highPass:
        case BandType::notch:
            break;

        case BandType::highPass18dB:
        case BandType::highPass6dB:
        case BandType::lowPass6dB:
        default:
            // Run by the filter-design library elsewhere: the previous section stays.
            return;
    }

    latest = designSection (currentType, gainFactor, w0, width);
    exchange.publish (latest);
}

BiquadSection BiquadPeakEQCoeffs::designSection (int type, double a, double w0, double width) noexcept
{
    BiquadSection targets;
    targets.gainFactor = a;
    targets.angularFrequency = w0;
    targets.width = width;

    const double cs = std::cos (w0);
    const double sn = std::sin (w0);
    const double alpha = sn / (2.0 * width);

    switch ((BandType) type)
    {
        case BandType::peak:
            return divideByA0 (1.0 + alpha / a, -2.0 * cs, 1.0 - alpha / a, 1.0 + alpha * a, -2.0 * cs, 1.0 - alpha * a, targets);

        case BandType::lowShelf:
        case BandType::highShelf:
        {
            const double sq = width * sn;
            const double s = type == (int) BandType::lowShelf ? 1.0 : -1.0;

            return divideByA0 ((a + 1.0) + s * (a - 1.0) * cs + sq,
                               -2.0 * s * ((a - 1.0) + s * (a + 1.0) * cs),
                               (a + 1.0) + s * (a - 1.0) * cs - sq,
                               a * ((a + 1.0) - s * (a - 1.0) * cs + sq),
                               2.0 * s * a * ((a - 1.0) - s * (a + 1.0) * cs),
                               a * ((a + 1.0) - s * (a - 1.0) * cs - sq),
                               targets);
        }

        case BandType::gain:
            return divideByA0 (1.0, 0.0, 0.0, a, 0.0, 0.0, targets);

        case BandType::bandPass:
            return divideByA0 (1.0 + alpha, -2.0 * cs, 1.0 - alpha, alpha, 0.0, -alpha, targets);

        case BandType::lowPass:
            return divideByA0 (1.0 + alpha, -2.0 * cs, 1.0 - alpha, (1.0 - cs) / 2.0, 1.0 - cs, (1.0 - cs) / 2.0, targets);

        case BandType::highPass:
            return divideByA0 (1.0 + alpha, -2.0 * cs, 1.0 - alpha, (1.0 + cs) / 2.0, -(1.0 + cs), (1.0 + cs) / 2.0, targets);

        case BandType::notch:
            return divideByA0 (1.0 + alpha, -2.0 * cs, 1.0 - alpha, 1.0, -2.0 * cs, 1.0, targets);

        case BandType::highPass18dB:
        case BandType::highPass6dB:
        case BandType::lowPass6dB:
        default:
            return targets;
    }
}

double BiquadPeakEQCoeffs::getMagnitudeAt (double hz) const
{
    const double w = juce::MathConstants<double>::twoPi * hz / sampleRate;
    const double c1 = std::cos (w);
    const double c2 = std::cos (2.0 * w);
    const auto& s = latest;

    const double n = s.b0 * s.b0 + s.b1 * s.b1 + s.b2 * s.b2 + 2.0 * (s.b0 * s.b2 * c2 + (s.b0 + s.b2) * s.b1 * c1);
    const double d = 1.0 + s.a1 * s.a1 + s.a2 * s.a2 + 2.0 * ((s.a1 * s.a2 + s.a1) * c1 + s.a2 * c2);
    return std::sqrt (n / d);
}

void BiquadPeakEQCoeffs::setIconIfChanged (Parameter& p, const char* icon)
{
    if (p.getIconName() != icon)
        p.setIconName (icon);
}

void BiquadPeakEQCoeffs::updateParameterIcons()
{
    struct Icons
    {
        const char *frequency, *gain, *width;
    };

    static const Icons table[] = {
        { "pk-freq", "pk-gain", "q" },
        { "ls-freq", "ls-gain", "q" },
        { "hs-freq", "hs-gain", "q" },
        { "bp-freq", "q", "empty" },
        { "lp-freq", "q", "empty" },
        { "hp-freq", "q", "empty" },
        { "nt-freq", "q", "empty" },
        { "empty", "volume", "empty" },
    };

    // Every frequency drag recalculates: the icons are looked at only when the type changed.
    if (currentType == iconsType || ! juce::isPositiveAndBelow (currentType, (int) std::size (table)))
        return;

    iconsType = currentType;
    const auto& icons = table[currentType];
    setIconIfChanged (frequencyParameter, icons.frequency);
    setIconIfChanged (gainParameter, icons.gain);
    setIconIfChanged (widthParameter, icons.width);
}

void BiquadPeakEQCoeffs::setSampleRate (double rate)
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return;

    sampleRate = rate;
    frequencyParameter.setSampleRate (rate);
    recalculate();
}

void BiquadPeakEQCoeffs::setType (int type, juce::UndoManager* undoManager)
{
    if (type != currentType)
        typeParameter.setValue (type, undoManager, {}, true);
}

double BiquadPeakEQCoeffs::toDecibels (double linear)
{
    return linear >= 9e-51 ? 20.0 * std::log10 (linear) : -1000.0;
}
