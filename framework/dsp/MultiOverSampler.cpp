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
    updateFactor();
}

MultiOverSampler::~MultiOverSampler()
{
    masterReference.clear();
}

void MultiOverSampler::setSampleRate (double newHostRate)
{
    const juce::ScopedLock cl (changeLock);

    {
        const juce::ScopedLock sl (lock);
        hostRateRefused = ! isSupportedHostRate (newHostRate);
        refusedHostRate = hostRateRefused ? newHostRate : 0.0;
        hostRate = hostRateRefused ? 0.0 : newHostRate;
    }

    updateFactor();
}

MultiOverSampler::Settings MultiOverSampler::computeSettings (double ratioValue, double typeValue, double minRateValue, double rate,
                                                              bool rateRefused)
{
    Settings settings;
    settings.hostRate = rate;
    settings.filterType = juce::jlimit ((int) polyphase, (int) linearphase, juce::roundToInt (typeValue));
    settings.stages = juce::jlimit (0, maximumRatio, juce::roundToInt (ratioValue));
    settings.factor = 1 << settings.stages;

    // At a refused rate nothing is designed or sized for it.
    if (rateRefused)
    {
        settings.stages = 0;
        settings.factor = 1;
    }
    else if (rate != 0.0 && rate < minRateValue)
    {
        const auto c = (int) (minRateValue / rate);

        if (c >= settings.factor)
        {
            settings.factor = c + 1;
            settings.stages = (int) std::log2 (c + 1);
        }
    }

    // The half-band cascade only doubles, so the factor it can give is the next power of two.
    if (settings.filterType == polyphase && ! juce::isPowerOfTwo (settings.factor))
    {
        settings.factor = juce::nextPowerOfTwo (settings.factor);
        settings.stages = juce::roundToInt (std::log2 (settings.factor));
    }

    return settings;
}

MultiOverSampler::Settings MultiOverSampler::getSettings() const
{
    const juce::ScopedLock sl (lock);
    return { stages, factor, filterType, hostRate };
}

MultiOverSampler::Settings MultiOverSampler::getSettingsFor (const juce::XmlElement& element) const
{
    // The values as readAttributes stores them: whole ratios and modes, the floor as written.
    return computeSettings (element.getIntAttribute ("ratio", 1),
                            element.getIntAttribute ("mode", 1),
                            element.getDoubleAttribute ("minRate", 0.0),
                            hostRate,
                            hostRateRefused);
}

void MultiOverSampler::updateFactor()
{
    const juce::ScopedLock cl (changeLock);
    const auto settings = computeSettings (ratio.getValue(), type.getValue(), minRate.getValue(), hostRate, hostRateRefused);

    {
        // The audio thread reads these under the lock: a few values, nothing more.
        const juce::ScopedLock sl (lock);
        filterType = settings.filterType;
        stages = settings.stages;
        factor = settings.factor;
    }

    // Outside the lock: listeners design and size aside, and swap under it.
    notifyListeners();
}

void MultiOverSampler::parameterChanged (Parameter*, juce::UndoManager*)
{
    // A document's values are taken together, so that no design is made for a mix of old and new.
    if (! reading)
        updateFactor();
}

int MultiOverSampler::getRatioIndex() const { return juce::roundToInt (ratio.getValue()); }

int MultiOverSampler::getFilterType() const { return juce::roundToInt (type.getValue()); }

int MultiOverSampler::getLatencySamples() const noexcept { return stages > 0 && filterType == linearphase ? tapsPerPhase : 0; }

// Under the change lock, so that a renderer joining on the message thread cannot meet a notification from the
// thread that prepares playback.
void MultiOverSampler::addListener (Listener* listener)
{
    const juce::ScopedLock cl (changeLock);
    listeners.addIfNotAlreadyThere (listener);
}

void MultiOverSampler::removeListener (Listener* listener)
{
    const juce::ScopedLock cl (changeLock);
    listeners.removeAllInstancesOf (listener);
}

void MultiOverSampler::setSyncSource (MultiOverSampler* other)
{
    syncSource = other;

    if (other != nullptr)
        sync.setDescription ("same as: " + other->getName());
}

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
    const juce::ScopedLock cl (changeLock);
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

    const juce::ScopedLock cl (changeLock);
    const auto before = getSettings();
    reading = true;
    ratio.setValue (element.getIntAttribute ("ratio", 1), nullptr, {}, true);
    type.setValue (element.getIntAttribute ("mode", 1), nullptr, {}, true);
    minRate.setValue (element.getDoubleAttribute ("minRate", 0.0), nullptr, {}, true);
    reading = false;

    if (computeSettings (ratio.getValue(), type.getValue(), minRate.getValue(), hostRate, hostRateRefused) != before)
        updateFactor();
}

juce::Array<juce::PropertyComponent*> MultiOverSampler::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;

    if (auto* services = EditorServices::find<ParameterEditorServices>())
        for (auto* parameter : getPropertyParameters())
            if (auto row = services->createPropertyComponent (*parameter))
                rows.add (row.release());

    return rows;
}
