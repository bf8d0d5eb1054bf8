/*
 * Translates an EQ band's settings between the numbers held as parameter values and what a user
 * reads and types: Q, Hz, dB and a filter type. Width and frequency also derive the quantity a
 * filter is designed with each time setProcessingValue runs, and keep it in an atomic for other
 * threads to read. The owner supplies the name, the frequency range and the gain range at each
 * call, and fixed defaults serve when it is null. The frequency's angle stays 0 until
 * setSampleRate has brought a rate.
 */
#include "framework/fx/EQBandParameters.h"

#include "framework/fx/BiquadPeakEQCoeffs.h"
#include "framework/model/DialogService.h"

#include <cmath>

namespace
{
// The axis of a frequency parameter without an owner.
constexpr double defaultMinimumHz = 20.0;
constexpr double defaultMaximumHz = 20000.0;

const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys altWithLeftButton (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);

juce::String nameWithOwner (const BiquadPeakEQCoeffs* owner, const juce::String& ownName, const char* suffix)
{
    // Asked of the owner at each call, so a renamed owner shows at once.
    return owner != nullptr ? owner->getName() + suffix : ownName;
}

// Alt is the modifier of coarse steps here, not of the base's tenfold finer ones.
void useCoarseAltSteps (SimpleParameter& p, bool altFineTakesFineDivisor)
{
    // The getter answers a step and the setter takes a divisor, hence the reciprocals. Both are
    // read without alt, before any alt entry is set.
    const double plainNormal = 1.0 / p.getDragStepSize ({}, false);
    const double plainFine = 1.0 / p.getDragStepSize ({}, true);
    p.setDragStepSize (alt, true, altFineTakesFineDivisor ? plainFine : plainNormal);
    p.setDragStepSize (altWithLeftButton, false, plainNormal);
}
} // namespace

//==============================================================================
BiquadWidthParameter::BiquadWidthParameter (BiquadPeakEQCoeffs* ownerToUse)
    : SimpleParameter ("Q", -2.0, 2.0, 0.0)
    , owner (ownerToUse)
{
    setIconName ("q");
    setDescription ("Q");
    setDrawnFromOrigin (true);
    setDisplayOrigin (0.0);
    setClampedOnRead (true);
    useCoarseAltSteps (*this, false);
    setDragStepSize ({}, true, 50.0);
    // A call made while the base was being constructed could not reach this override, so the Q is
    // derived here.
    setProcessingValue (getValue());
}

void BiquadWidthParameter::setProcessingValue (double v)
{
    // A value of -1 gives a Q of 10 and a value of 2 gives 0.01. It is stored before the base
    // call, so whatever that call sets off reads the new Q.
    q.store (std::pow (10.0, -v), std::memory_order_relaxed);
    SimpleParameter::setProcessingValue (v);
}

juce::String BiquadWidthParameter::getName() const
{
    return nameWithOwner (owner, SimpleParameter::getName(), "-width");
}

juce::String BiquadWidthParameter::getValueText (const Parameter&) const
{
    return juce::String (getQ(), 2);
}

double BiquadWidthParameter::getValueFromText (const Parameter& p, const juce::String& text) const
{
    double typedQ = 0.0;

    if (! readLeadingNumber (text, typedQ))
        return p.getValue();

    // The limit keeps the logarithm finite: a typed 0 counts as 0.01 and gives 2, while a typed
    // 500 counts as 100 and gives -2.
    return -std::log10 (juce::jlimit (0.01, 100.0, typedQ));
}

//==============================================================================
BiquadFrequencyParameter::BiquadFrequencyParameter (BiquadPeakEQCoeffs* ownerToUse)
    : SimpleParameter ("freq", 0.0, 1.0, 0.5)
    , owner (ownerToUse)
{
    setIconName ("eqFreq");
    setDescription ("frequency");
    setClampedOnRead (true);
    useCoarseAltSteps (*this, false);
    setProcessingValue (getValue());
}

double BiquadFrequencyParameter::getFrequencyRatio() const
{
    return getMaxFrequency() / getMinFrequency();
}

double BiquadFrequencyParameter::getMinFrequency() const
{
    return owner != nullptr ? owner->getMinFrequency() : defaultMinimumHz;
}

double BiquadFrequencyParameter::getMaxFrequency() const
{
    return owner != nullptr ? owner->getMaxFrequency() : defaultMaximumHz;
}

void BiquadFrequencyParameter::setSampleRate (double rate)
{
    // The rate goes in first because angleOf reads it; setting the present value again then
    // derives the angle for the new rate.
    sampleRate = rate;
    setProcessingValue (getValue());
    sendChangeMessage();
}

double BiquadFrequencyParameter::hzOf (double normalised) const
{
    const double maxHz = getMaxFrequency();
    // On the default axis the ratio is 1000, so position 1 is 20000 Hz, 0.5 is about 632.46 Hz and
    // 0 is 20 Hz.
    return maxHz * std::pow (getFrequencyRatio(), normalised - 1.0);
}

double BiquadFrequencyParameter::getFrequencyHz() const
{
    return hzOf (getValue());
}

double BiquadFrequencyParameter::hzToNormalised (double hz) const
{
    // The inverse of hzOf: on an axis from 20 to 20000 Hz, 200 Hz gives log 10 / log 1000, a third
    // of the way. A frequency beyond the axis gives a position outside 0 to 1.
    return std::log (hz / getMinFrequency()) / std::log (getFrequencyRatio());
}

void BiquadFrequencyParameter::setProcessingValue (double v)
{
    // The angle is in place before the base call, for the same reason as the width's Q.
    angularFrequency.store (angleOf (v), std::memory_order_relaxed);
    SimpleParameter::setProcessingValue (v);
}

double BiquadFrequencyParameter::angleOf (double normalised)
{
    // Without a rate there is no angle; 0 keeps coefficients built too early finite.
    const double rate = sampleRate;

    // The negated test sends a NaN rate this way too.
    if (! (rate > 0.0))
        return 0.0;

    const double minHz = getMinFrequency(), maxHz = getMaxFrequency();
    double logRatio = 0.0, logTopAngle = 0.0;

    // A glide sets a new position every block: the logarithms change only with the range or the rate,
    // so each position costs one exp.
    if (! angleMapping.read (minHz, maxHz, rate, logRatio, logTopAngle))
    {
        logRatio = std::log (maxHz / minHz);
        logTopAngle = std::log (juce::MathConstants<double>::twoPi * maxHz / rate);
        angleMapping.write (minHz, maxHz, rate, logRatio, logTopAngle);
    }

    // The curve of hzOf in logarithmic form, scaled to radians per sample. From 20 to 20000 Hz at
    // a rate of 48000, position 1 gives about 2.618 and position 0.5 about 0.0828.
    return std::exp (logTopAngle + logRatio * (normalised - 1.0));
}

void BiquadFrequencyParameter::AngleMapping::write (double minHz, double maxHz, double rate, double logRatio, double logTopAngle) noexcept
{
    // Threads that set values at once must not leave one's keys with another's logarithms.
    const juce::SpinLock::ScopedLockType lock (writeLock);
    // The lock leaves a single writer at a time, so a relaxed load sees the latest version.
    const auto before = version.load (std::memory_order_relaxed);
    // An odd version marks a write under way, and read refuses it.
    version.store (before + 1u, std::memory_order_relaxed);
    // Pairs with the acquire fence in read: a reader that picked up any of the stores below must
    // then find the version changed, and drops what it read.
    std::atomic_thread_fence (std::memory_order_release);
    keys[0].store (minHz, std::memory_order_relaxed);
    keys[1].store (maxHz, std::memory_order_relaxed);
    keys[2].store (rate, std::memory_order_relaxed);
    logs[0].store (logRatio, std::memory_order_relaxed);
    logs[1].store (logTopAngle, std::memory_order_relaxed);
    // Even again, and two further on than before. The release makes the new keys and logarithms
    // visible to a reader whose first load sees this version.
    version.store (before + 2u, std::memory_order_release);
}

juce::String BiquadFrequencyParameter::getName() const
{
    return nameWithOwner (owner, SimpleParameter::getName(), "-frequency");
}

juce::String BiquadFrequencyParameter::getValueText (const Parameter&) const
{
    return juce::String (getFrequencyHz(), 2) + "hz";
}

double BiquadFrequencyParameter::getValueFromText (const Parameter& p, const juce::String& text) const
{
    double hz = 0.0;
    // On the default axis "1000" gives about 0.566; text without a number keeps the present value.
    return readLeadingNumber (text, hz) ? hzToNormalised (hz) : p.getValue();
}

std::unique_ptr<juce::XmlElement> BiquadFrequencyParameter::createXml (const juce::String& suffix, int flags) const
{
    auto element = SimpleParameter::createXml (suffix, flags);
    // The mark and the Hz value belong together: without the mark the number would be read back as
    // a position.
    element->setAttribute ("absolute", 1);
    element->setAttribute ("value", getFrequencyHz());
    return element;
}

void BiquadFrequencyParameter::writeAttributes (juce::XmlElement& element, int flags) const
{
    SimpleParameter::writeAttributes (element, flags);
    element.setAttribute ("absolute", 1);
    element.setAttribute ("value", getFrequencyHz());
}

void BiquadFrequencyParameter::convertStoredHz (juce::XmlElement& element) const
{
    // An element without a value takes the present frequency, which converts back to the present
    // position.
    element.setAttribute ("value", hzToNormalised (element.getDoubleAttribute ("value", getFrequencyHz())));
    // With the mark gone, a base read that comes through this class's readAttributes takes the
    // number as a position and does not convert it twice.
    element.removeAttribute ("absolute");
}

void BiquadFrequencyParameter::readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager, const juce::String& suffix)
{
    const auto* stored = findXmlElement (parent, suffix);

    // A missing element is left to the base as well.
    if (stored == nullptr || ! stored->getBoolAttribute ("absolute"))
    {
        SimpleParameter::readFromXml (parent, flags, undoManager, suffix);
        return;
    }

    // The base reads "value" as a position: hand it one, so that it reads the value once, with
    // one undo step, and still takes the modulations and step sizes.
    juce::XmlElement converted (parent);
    // The lookup is repeated in the copy so that the caller's document stays as it is; the copy is
    // not const, so writing through the cast is allowed.
    auto* own = const_cast<juce::XmlElement*> (findXmlElement (converted, suffix));
    convertStoredHz (*own);
    SimpleParameter::readFromXml (converted, flags, undoManager, suffix);
}

void BiquadFrequencyParameter::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    if (! element.getBoolAttribute ("absolute"))
    {
        SimpleParameter::readAttributes (element, flags, history);
        return;
    }

    // The element is const, so the conversion works on a copy.
    juce::XmlElement converted (element);
    convertStoredHz (converted);
    SimpleParameter::readAttributes (converted, flags, history);
}

//==============================================================================
BiquadGainParameter::BiquadGainParameter (BiquadPeakEQCoeffs* ownerToUse)
    : DBParameter ("gain", -1.0, 1.0, 0.0)
    , owner (ownerToUse)
{
    setIconName ("eqGain");
    setDescription ("gain");
    // Unlike the width and the frequency, a fine drag with alt keeps the plain fine step here.
    useCoarseAltSteps (*this, true);
}

double BiquadGainParameter::getGainRange() const
{
    // With a range of 1 the fraction and the typed number are the same.
    return owner != nullptr ? owner->getGainRange() : 1.0;
}

juce::String BiquadGainParameter::getName() const
{
    return nameWithOwner (owner, DBParameter::getName(), "-gain");
}

juce::String BiquadGainParameter::getValueText (const Parameter& p) const
{
    const double db = owner != nullptr ? owner->getGainDb() : p.getValue();
    return juce::String (db, 2) + "db";
}

double BiquadGainParameter::getValueFromText (const Parameter& p, const juce::String& text) const
{
    double db = 0.0;

    if (! readLeadingNumber (text, db))
        return p.getValue();

    // With EQBand's range of 15 dB, a typed 6 gives 0.4.
    return db / getGainRange();
}

//==============================================================================
BandTypeParameter::BandTypeParameter (BiquadPeakEQCoeffs* ownerToUse)
    : SimpleParameter ("type", 0.0, 10.0, 0.0)
    , owner (ownerToUse)
{
    setDescription ("type");
    setClampedOnRead (true);

    struct Entry
    {
        const char* name;
        const char* icon;
        BandType type;
    };

    // Menu order: the Butterworth passes follow the high pass, the plain gain comes last.
    const Entry entries[] = {
        { "peak", "pk", BandType::peak },
        { "low shelf", "ls", BandType::lowShelf },
        { "high shelf", "hs", BandType::highShelf },
        { "band pass", "bp", BandType::bandPass },
        { "low pass", "lp", BandType::lowPass },
        { "high pass", "hp", BandType::highPass },
        { "high pass (18db)", "hp", BandType::highPass18dB },
        { "high pass (6db)", "hp", BandType::highPass6dB },
        { "low pass (6db)", "lp", BandType::lowPass6dB },
        { "notch", "nt", BandType::notch },
        { "gain", "volume", BandType::gain },
    };

    // An option carries its type's stored number, not its place in the menu: notch is the tenth
    // entry and has the value 6. Reordering the entries therefore leaves stored types valid.
    for (const auto& e : entries)
        addOption (new ParameterOption (e.name, e.icon, (double) e.type));
}

juce::String BandTypeParameter::getName() const
{
    return nameWithOwner (owner, SimpleParameter::getName(), "-type");
}

BandTypeParameter& BandTypeParameter::getSharedInstance()
{
    // Built on the first call; the language makes that happen once even when threads meet here.
    static BandTypeParameter shared (nullptr);
    return shared;
}

int BandTypeParameter::chooseTypeFromMenu()
{
    auto& shared = getSharedInstance();
    juce::PopupMenu menu;
    shared.addOptionsToMenu (menu, 0);

    const int result = DialogService::getCurrent().showMenu (menu, {});

    // The menu's results count from 1 and the options from 0. A result that matches no option
    // falls through to -1, because 0 already means peak.
    if (auto* option = shared.getOptions()[result - 1])
        return (int) option->getValue();

    return -1;
}
