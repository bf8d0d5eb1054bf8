/*
 * Turns a band's type, gain, frequency and width into one normalised second-order section.
 * Parameter changes and new rates lead to recalculate(), which derives the gain factor and width
 * term that the type needs, has designSection() build the section and publishes it. The plain copy
 * in latest answers curve queries, while the exchange hands the same values to the filtering
 * thread. Amplitude, rounded type, cosine and sine are cached, so a recalculation pays only for
 * what moved.
 */
#include "framework/fx/BiquadPeakEQCoeffs.h"

#include "framework/dsp/TwoLane.h"

#include "framework/model/Translate.h"

#include <cmath>

namespace
{
const juce::String tooltipSection ("EQBand");

// The a terms come before the b terms. Gain factor, width and angle pass through from targets;
// only the five coefficients are replaced.
BiquadSection divideByA0 (double a0, double a1, double a2, double b0, double b1, double b2, const BiquadSection& targets)
{
    // Two lanes at a time: each lane rounds as its own division would.
    const TwoLane d (a0);
    const TwoLane q0 = TwoLane (b0, b1) / d, q1 = TwoLane (b2, a1) / d, q2 = TwoLane (a2) / d;

    auto s = targets;
    s.b0 = q0.lane0();
    s.b1 = q0.lane1();
    s.b2 = q1.lane0();
    s.a1 = q1.lane1();
    s.a2 = q2.lane0();
    return s;
}

// Zero means that no band has been given a rate yet. Relaxed access is enough because no other
// data is published through this value.
std::atomic<double> lastGivenRate { 0.0 };

// Slopes above 1 stay just above it, however wide the band.
double shelfSlope (double width)
{
    // A width of 4 gives 1 + 0.1 x sqrt (0.04) = 1.02, and a width of 100 gives 1.1.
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

    // Assigned directly: setSampleRate() would record this fallback as a rate that a band was
    // given, and would recalculate before the type is set.
    sampleRate = getDisplayRate();
    frequencyParameter.setSampleRate (sampleRate);

    typeParameter.setValue (initialType, nullptr, {}, false);
    // No recalculator is attached yet, so the cached type is brought in line by hand.
    updateCurrentType();

    // Only now that every parameter exists may a change of one of them recalculate.
    for (Parameter* p : { (Parameter*) &gainParameter, (Parameter*) &widthParameter, (Parameter*) &typeParameter, (Parameter*) &frequencyParameter })
        p->setRecalculator (this);
}

BiquadPeakEQCoeffs::~BiquadPeakEQCoeffs() = default;

//==============================================================================
void BiquadPeakEQCoeffs::SectionExchange::publish (const BiquadSection& section) noexcept
{
    // Serialises the writers, which share the plain index back. The reader never takes this lock.
    const juce::SpinLock::ScopedLockType lock (writeLock);
    slots[back] = section;
    // back, pending and front always hold three different slots. From 0, 1 and 2, a publish fills
    // slot 0, leaves 4 (slot 0, fresh) in pending and takes slot 1 as back. A second publish
    // before any read fills slot 1 and gets slot 0 back, so the unread section is simply
    // superseded. The release half makes the filled slot visible to the reader.
    back = pending.exchange (back | freshFlag, std::memory_order_acq_rel) & indexMask;
}

const BiquadSection& BiquadPeakEQCoeffs::SectionExchange::acquire() noexcept
{
    // Swapping only when the flag is set keeps the current section in use; an unconditional swap
    // would bring an older one back. front goes into pending without the flag, so the next call
    // does not take it for new.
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
    // 0.025 is 1 / 40, so this equals amplitudeOf() without its cache: 12 dB gives 10 ^ 0.3, about
    // 1.995.
    return std::pow (10.0, getGainDb() * 0.025);
}

double BiquadPeakEQCoeffs::amplitudeOf (double gainDb) noexcept
{
    // A frequency glide recalculates every block at an unchanged gain.
    if (gainDb != amplitudeGainDb)
    {
        // The initial pair, 0 dB and 1.0, already agrees, so a first call at 0 dB needs no power.
        amplitudeGainDb = gainDb;
        amplitude = std::pow (10.0, gainDb / 40.0);
    }

    return amplitude;
}

void BiquadPeakEQCoeffs::updateCurrentType() noexcept
{
    // A frequency glide recalculates every block at an unchanged type.
    const double value = typeParameter.getValue();

    // typeValue starts as NaN, which is unequal to everything, so the first call always rounds.
    if (value != typeValue)
    {
        typeValue = value;
        currentType = (int) Parameter::roundHalfToEven ((float) value);
    }
}

void BiquadPeakEQCoeffs::recalculate()
{
    // Comes first because both the icons and the switch below read currentType.
    updateCurrentType();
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
            // At slope 1 the root below reduces to sqrt (2A), so 0 dB gives a width of about
            // 1.414. The limit at zero matters for large gains with slopes above 1, where a
            // negative difference would turn the width into NaN.
            const double a = gainFactor = amplitudeOf (gainDb);
            // The shelf's width term: beta x sin (w0) is the cookbook's 2 sqrt (A) alpha.
            width = std::sqrt (juce::jmax (0.0, (a * a + 1.0) / shelfSlope (q) - (a - 1.0) * (a - 1.0)));
            break;
        }

        case BandType::gain:
            // Divided by 20, not 40, because this factor becomes b0 itself: 20 dB gives 10 here,
            // but an A of 3.162 for the peak.
            gainFactor = std::pow (10.0, gainDb / 20.0);
            break;

        // These four designs do not use the gain factor, so the previous one is carried along and
        // the width stays the plain Q.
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

    // A drag of the gain or the width keeps the angle: its cosine and sine are taken again only when it moved.
    if (w0 != trigAngle)
    {
        // trigAngle also starts as NaN, so the first design always takes its cosine and sine.
        trigAngle = w0;
        trigCosine = std::cos (w0);
        trigSine = std::sin (w0);
    }

    latest = designSection (currentType, gainFactor, w0, trigCosine, trigSine, width);
    exchange.publish (latest);
}

BiquadSection BiquadPeakEQCoeffs::designSection (int type, double a, double w0, double width) noexcept
{
    return designSection (type, a, w0, std::cos (w0), std::sin (w0), width);
}

BiquadSection BiquadPeakEQCoeffs::designSection (int type, double a, double w0, double cs, double sn, double width) noexcept
{
    // Starts as a pass-through section (b0 = 1, the rest 0), which is what types without a formula
    // here return, with their inputs recorded.
    BiquadSection targets;
    targets.gainFactor = a;
    targets.angularFrequency = w0;
    targets.width = width;

    // The cookbook's alpha is sn / 2 width: each section is written here times 2 width (the peak's
    // times 2 width A too), so that a glide's design divides by nothing but its a0.
    const double m = 2.0 * width;

    switch ((BandType) type)
    {
        case BandType::peak:
        {
            // With A = 2, width 1 and an angle of pi / 2, ma is 4 and snA2 is 4, so b0 = 8 / 5, b2
            // = 0 and a2 = 3 / 5. The gain at the centre is then 1.6 / 0.4 = 4, which is A
            // squared. At A = 1 numerator and denominator agree and the signal passes unchanged.
            const double ma = m * a, snA2 = sn * a * a;
            return divideByA0 (ma + sn, -2.0 * cs * ma, ma - sn, ma + snA2, -2.0 * cs * ma, ma - snA2, targets);
        }

        case BandType::lowShelf:
        case BandType::highShelf:
        {
            const double sq = width * sn;
            // The sign flips the terms that mirror a low shelf into a high one, so one set of
            // formulas serves both.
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
            // At the centre frequency this gives unity gain whatever the width.
            return divideByA0 (m + sn, -2.0 * cs * m, m - sn, sn, 0.0, -sn, targets);

        case BandType::lowPass:
            // The b terms and the a terms both sum to 4 width (1 - cs), so the gain at 0 Hz is 1
            // for every width.
            return divideByA0 (m + sn, -2.0 * cs * m, m - sn, width * (1.0 - cs), m * (1.0 - cs), width * (1.0 - cs), targets);

        case BandType::highPass:
            return divideByA0 (m + sn, -2.0 * cs * m, m - sn, width * (1.0 + cs), -m * (1.0 + cs), width * (1.0 + cs), targets);

        case BandType::notch:
            // The numerator's zeros lie on the unit circle at the angle itself, so the centre is
            // removed completely.
            return divideByA0 (m + sn, -2.0 * cs * m, m - sn, m, -2.0 * cs * m, m, targets);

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

    // n and d are the squared magnitudes of numerator and denominator, expanded so that no complex
    // arithmetic is needed. At 0 Hz both cosines are 1 and n becomes (b0 + b1 + b2) squared.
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

    // Rows are indexed by the type's number, so their order must follow it. In rows 3 to 6 the
    // gain parameter carries the "q" icon and the width parameter "empty".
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
    // Written as a negated comparison so that NaN is rejected along with zero and negative rates;
    // a refused rate changes nothing.
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return;

    sampleRate = rate;
    lastGivenRate.store (rate, std::memory_order_relaxed);
    // The frequency parameter supplies the angle, so it must know the new rate before the section
    // is recalculated.
    frequencyParameter.setSampleRate (rate);
    recalculate();
}

double BiquadPeakEQCoeffs::getDisplayRate() noexcept
{
    const double rate = lastGivenRate.load (std::memory_order_relaxed);
    return rate > 0.0 ? rate : 48000.0;
}

void BiquadPeakEQCoeffs::setType (int type, juce::UndoManager* undoManager)
{
    if (type != currentType)
        typeParameter.setValue (type, undoManager, {}, true);
}

double BiquadPeakEQCoeffs::toDecibels (double linear)
{
    // Zero, negative and NaN input all fail the comparison and never reach the logarithm. The
    // threshold itself lies near -1000.9 dB, so the floor joins the curve almost without a step;
    // 0.1 gives -20.
    return linear >= 9e-51 ? 20.0 * std::log10 (linear) : -1000.0;
}
