/*
 * Holds the parameters that analyser curves share and turns them into usable numbers: an FFT size,
 * decay and smoothing factors, and a smoothing pass over curve values. Changes of some parameters
 * and explicit reset requests go out as change messages. A reset is also counted, so that each
 * curve can find out for itself whether it has handled the latest one.
 */
#include "modules/analyser/AnalyserSettings.h"

#include "framework/model/Translate.h"
#include "framework/model/VraktHistory.h"

#include <cmath>

namespace
{
void setFineDragDivisor (SimpleParameter& p)
{
    p.setDragStepSize (juce::ModifierKeys(), true, p.getRange());
}

juce::String numberedTooltip (int key)
{
    return Translate::getInstance()->getText ("Analyzer", key);
}
} // namespace

AnalyserSettings::AnalyserSettings()
    : XmlAble (juce::String())
{
    // The stored value is the exponent and the label is the size: 8 shows as 256, 16 as 65536.
    for (int i = 8; i <= 16; ++i)
        order.addOption (new ParameterOption (juce::String (1 << i), nullptr, nullptr, (double) i));

    order.setSnapToIntegers (true);

    setFineDragDivisor (center);
    center.setExtraText (numberedTooltip (1));
    center.setIconName ("offset");

    setFineDragDivisor (range);
    range.setExtraText (numberedTooltip (0));
    range.setIconName ("gainRange");
    range.addListener (this);

    setFineDragDivisor (slope);
    slope.setExtraText (numberedTooltip (3));

    smooth.setExtraText (numberedTooltip (2));
    smooth.setIconName ("smooth");

    release.setExtraText (numberedTooltip (4));
    release.setIconName ("release");

    refreshRate.setDescription ("analyser refresh rate");
    refreshRate.setExtraText (Translate::getInstance()->getText ("Xentrulio", "refreshRate"));
    refreshRate.setIconName ("fps");

    order.setDescription ("DFT size");

    // Their names are those of band and filter parameters too: the analyser's have help of their own.
    order.setHelpKey ("AnalyserOrder");
    range.setHelpKey ("AnalyserRange");
    center.setHelpKey ("AnalyserCenter");
    slope.setHelpKey ("AnalyserSlope");
    smooth.setHelpKey ("AnalyserSmooth");
    release.setHelpKey ("AnalyserRelease");
    refreshRate.setHelpKey ("AnalyserRefreshRate");
    order.setExtraText (Translate::getInstance()->getText ("fennox", "order"));
    order.addListener (this);

    center.setDisplayOrigin (0.0);
    slope.setDisplayOrigin (0.0);

    // These reach powers, divisors, timer intervals and buffer sizes: documents stay in range.
    for (auto* p : { &release, &smooth, &order, &refreshRate })
        p->setClampedOnRead (true);
}

AnalyserSettings::~AnalyserSettings()
{
    masterReference.clear();
    range.removeListener (this);
    order.removeListener (this);
}

double AnalyserSettings::getReleaseFactor() const
{
    // The tenth root lifts small settings towards 1: 0.5 gives about 0.93 and 0.001 about 0.5,
    // while 0 and 1 stay as they are.
    return std::pow (juce::jlimit (0.0, 1.0, release.getValue()), 0.1);
}

double AnalyserSettings::getSmoothing() const
{
    return std::pow (juce::jlimit (0.0, 1.0, smooth.getValue()), 0.1);
}

int AnalyserSettings::getOrder() const
{
    // The limits keep the shift in getFftSize within an int, giving sizes from 2 to 65536.
    return juce::jlimit (1, 16, (int) order.getValue());
}

int AnalyserSettings::getFftSize() const
{
    return 1 << getOrder();
}

void AnalyserSettings::requestCurveReset()
{
    ++curveResetCount;
    sendChangeMessage();
}

bool AnalyserSettings::isCurveResetRequested (int& lastSeenCount) const
{
    // The caller keeps its own count, so one curve taking the reset does not hide it from another.
    // Two requests between two calls count as one reset.
    if (lastSeenCount == curveResetCount)
        return false;

    lastSeenCount = curveResetCount;
    return true;
}

// Smooths in place, forwards and then backwards, so that peaks are cut from both sides. The
// minimum means that a value is lowered or kept, not raised. With a factor of 0.5, the values 0,
// 10, 0 become 0, 5, 0 after the first pass and 0, 2.5, 0 after the second.
void AnalyserSettings::smoothCurve (float* values, int count) const
{
    const auto s = (float) getSmoothing();
    const auto c = 1.0f - s;

    if (count >= 2)
    {
        float previous = values[0];

        for (int i = 1; i < count; ++i)
        {
            values[i] = juce::jmin (values[i], values[i] * c + previous * s);
            previous = values[i];
        }
    }

    if (count >= 1)
    {
        // Starts from the last value as the first pass left it, so the first step blends that
        // value with itself.
        float previous = values[count - 1];

        for (int i = count; --i >= 0;)
        {
            values[i] = juce::jmin (values[i], values[i] * c + previous * s);
            previous = values[i];
        }
    }
}

void AnalyserSettings::parameterChanged (Parameter*, juce::UndoManager*)
{
    // The constructor registers this object with range and order only, so the other parameters do
    // not arrive here through it.
    sendChangeMessage();
}

juce::Array<Parameter*> AnalyserSettings::getParameters()
{
    return { &release, &center, &range, &slope, &smooth, &order, &refreshRate };
}

void AnalyserSettings::writeAttributes (juce::XmlElement& element, int flags) const
{
    // The list is repeated because getParameters is not const; a parameter added to only one of
    // the two would be saved but not read, or the reverse.
    for (const Parameter* p : std::initializer_list<const Parameter*> { &release, &center, &range, &slope, &smooth, &order, &refreshRate })
        p->writeToXml (element, flags, {});
}

void AnalyserSettings::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    for (auto* p : getParameters())
        p->readFromXml (element, flags, history, {});
}
