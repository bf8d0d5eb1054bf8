/*
 * Derives an integer oversampling factor and a stage count from the ratio, type and minRate
 * parameters and the host rate, and tells listeners the resulting rate. Parameter changes and
 * setSampleRate both end in updateFactor, which writes its results under the lock and notifies
 * while still holding it. A sampler whose sync is on and whose source is alive reports the
 * source's rate instead of its own.
 */
#include "framework/dsp/MultiOverSampler.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ParameterEditorServices.h"
#include "framework/model/Translate.h"

#include <cmath>

namespace
{
constexpr int maximumRatio = 6;
constexpr const char* translationSection = "OverSampler";

juce::String tooltip (int key) { return Translate::getInstance()->getText (translationSection, key); }
} // namespace

MultiOverSampler::MultiOverSampler (int tapsPerPhaseToUse)
    : ratio ("ratio", 0.0, maximumRatio, 0.0)
    , type ("type", 0.0, 1.0, 0.0)
    , minRate ("minRate", 20000.0, 1000000.0, 20000.0)
    , sync ("sync", true)
    , tapsPerPhase (tapsPerPhaseToUse)
{
    setName ("Oversampler");

    // Their values size buffers and divide, so reads from documents keep them in range.
    for (auto* parameter : { &ratio, &type, &minRate })
        parameter->setClampedOnRead (true);

    ratio.addListener (this);
    minRate.addListener (this);
    type.addListener (this);

    ratio.setDescription ("oversampling ratio");
    type.setDescription ("oversampling filter type");
    minRate.setDescription ("minimum sample rate");

    ratio.setHelpKey ("OverSamplingRatio");
    type.setHelpKey ("OverSamplingType");
    sync.setHelpKey ("OverSamplingSync");

    minRate.setExtraText (tooltip (0));
    ratio.setExtraText (tooltip (1));
    type.setExtraText (tooltip (2));
    sync.setExtraText (tooltip (3));

    for (int n = 0; n <= maximumRatio; ++n)
        ratio.addOption (new ParameterOption ("x" + juce::String (1 << n), juce::String(), n));

    type.addOption (new ParameterOption ("polyphase", juce::String(), polyphase));
    type.addOption (new ParameterOption ("linearphase", juce::String(), linearphase));

    type.setValue (linearphase, nullptr, {}, true);
    // With no host rate yet, this gives factor 1 from ratio 0. The method is virtual, but a
    // constructor runs this class's version.
    updateFactor();
}

MultiOverSampler::~MultiOverSampler()
{
    // Weak references to this sampler read null from here on, before the members they lead to are
    // destroyed.
    masterReference.clear();
}

void MultiOverSampler::setSampleRate (double newHostRate)
{
    if (! (std::isfinite (newHostRate) && newHostRate > 0.0))
        return;

    // updateFactor takes the same lock again, which works because it is re-entrant; holding it
    // here lets other holders see the new rate and factor together.
    const juce::ScopedLock sl (lock);
    hostRate = newHostRate;
    updateFactor();
}

void MultiOverSampler::updateFactor()
{
    const juce::ScopedLock sl (lock);

    filterType = juce::jlimit ((int) polyphase, (int) linearphase, juce::roundToInt (type.getValue()));
    stages = juce::jlimit (0, maximumRatio, juce::roundToInt (ratio.getValue()));
    factor = 1 << stages;

    if (hostRate != 0.0 && hostRate < minRate.getValue())
    {
        // At 44100 Hz with minRate 96000 and ratio 0, c is 2, so factor becomes 3 (132300 Hz) and
        // stages 1; polyphase then raises them to 4 and 2. With ratio 2 the factor is already 4
        // and stays.
        const auto c = (int) (minRate.getValue() / hostRate);

        if (c >= factor)
        {
            factor = c + 1;
            // Rounded down for factors such as 3; linear phase only needs it to be above 0.
            stages = (int) std::log2 (c + 1);
        }
    }

    // The half-band cascade only doubles, so the factor it can give is the next power of two.
    if (filterType == polyphase && ! juce::isPowerOfTwo (factor))
    {
        factor = juce::nextPowerOfTwo (factor);
        stages = juce::roundToInt (std::log2 (factor));
    }

    // Still inside the lock, which keeps other threads from changing the listener list during the
    // walk.
    notifyListeners();
}

void MultiOverSampler::parameterChanged (Parameter*, juce::UndoManager*) { updateFactor(); }

// The ratio as chosen, which can be lower than the stages in force when minRate has raised them.
int MultiOverSampler::getRatioIndex() const { return juce::roundToInt (ratio.getValue()); }

int MultiOverSampler::getFilterType() const { return juce::roundToInt (type.getValue()); }

// With 48 taps per phase, each symmetric FIR of 48 x factor + 1 taps delays by 24 host samples, so
// up plus down give 48.
int MultiOverSampler::getLatencySamples() const noexcept { return stages > 0 && filterType == linearphase ? tapsPerPhase : 0; }

// Under the lock, so that a renderer joining on the message thread cannot meet a notification from the thread
// that prepares playback.
void MultiOverSampler::addListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.addIfNotAlreadyThere (listener);
}

void MultiOverSampler::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.removeAllInstancesOf (listener);
}

void MultiOverSampler::setSyncSource (MultiOverSampler* other)
{
    syncSource = other;

    if (other != nullptr)
        sync.setDescription ("same as: " + other->getName());
}

// Follows one link only: the source's own sync source is not consulted.
MultiOverSampler* MultiOverSampler::getEffectiveSampler() noexcept
{
    auto* source = syncSource.get();
    return source != nullptr && sync.isOn() ? source : this;
}

double MultiOverSampler::getOversampledRate() noexcept
{
    const auto* effective = getEffectiveSampler();
    return effective->factor * effective->hostRate;
}

void MultiOverSampler::notifyListeners()
{
    const auto rate = getOversampledRate();

    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked (i)->oversampledRateChanged (rate);
}

juce::Array<Parameter*> MultiOverSampler::getPropertyParameters()
{
    juce::Array<Parameter*> shown;

    if (syncSource != nullptr)
        shown.add (&sync);

    shown.add (&ratio, &type, &minRate);
    return shown;
}

void MultiOverSampler::writeAttributes (juce::XmlElement& element, int flags) const
{
    XmlAble::writeAttributes (element, flags);
    sync.writeToXml (element, flags, {});
    element.setAttribute ("minRate", minRate.getValue());
    element.setAttribute ("ratio", juce::roundToInt (ratio.getValue()));
    element.setAttribute ("mode", filterType);
}

void MultiOverSampler::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    XmlAble::readAttributes (element, flags, history);
    sync.readFromXml (element, flags, nullptr, {});
    // An element without these attributes reads as x2 and linear phase, not as the constructor's
    // x1.
    ratio.setValue (element.getIntAttribute ("ratio", 1), nullptr, {}, true);
    type.setValue (element.getIntAttribute ("mode", 1), nullptr, {}, true);
    minRate.setValue (element.getDoubleAttribute ("minRate", 0.0), nullptr, {}, true);
}

// Each row is released from its smart pointer, so the caller must take ownership. Without the
// editor service the list is empty.
juce::Array<juce::PropertyComponent*> MultiOverSampler::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;

    if (auto* services = EditorServices::find<ParameterEditorServices>())
        for (auto* parameter : getPropertyParameters())
            if (auto row = services->createPropertyComponent (*parameter))
                rows.add (row.release());

    return rows;
}
