#include "framework/model/SimpleParameter.h"

#include <cmath>

namespace
{
constexpr int anyModifierKey = 15; // shift, ctrl, alt, command
constexpr double defaultDragPixels = 500.0;

// A divisor is the pixels a drag takes over the whole range: below one pixel a drag jumps past the
// range, beyond a million it stands still. A stored one outside gives way to the default.
constexpr double leastDragDivisor = 1.0, largestDragDivisor = 1.0e6;
} // namespace

SimpleParameter::SimpleParameter (const juce::String& parameterName, double min, double max, double defaultV)
    : Parameter (parameterName)
    , minimum (min)
    , maximum (max)
    , defaultValue (defaultV)
{
    setTextReader (this);
    setValue (defaultValue, nullptr, {}, true);
}

SimpleParameter::~SimpleParameter() = default;

double SimpleParameter::storeSnapped (double v)
{
    if (snapToIntegers)
        v = roundHalfToEven (v);

    storeValue (v);
    return v;
}

void SimpleParameter::setProcessingValue (double v)
{
    Parameter::setProcessingValue (storeSnapped (v));
}

juce::String SimpleParameter::getIconName() const
{
    // The parameter's own icon wins over its options'.
    const auto own = getOwnIconName();
    return own.isNotEmpty() ? own : Parameter::getIconName();
}

double SimpleParameter::getDragStepSize (juce::ModifierKeys modifiers, bool fine) const
{
    const int flags = modifiers.getRawFlags();
    const auto& sizes = fine ? fineStepSizes : normalStepSizes;
    double d = sizes.contains (flags) ? sizes[flags] : 0.0;

    if (d != 0.0)
        return 1.0 / d;

    if (! fine)
        d = defaultDragPixels;
    else if (fineStepSizes.contains (0) && fineStepSizes[0] != 0.0)
        d = fineStepSizes[0];
    else
        d = getRange() > 2.0 ? getRange() : getRange() * 100.0;

    if ((flags & anyModifierKey) != 0)
        d *= 10.0;

    return 1.0 / d;
}

void SimpleParameter::setDragStepSize (juce::ModifierKeys modifiers, bool fine, double divisor)
{
    (fine ? fineStepSizes : normalStepSizes).set (modifiers.getRawFlags(), divisor);
}

bool SimpleParameter::readLeadingNumber (const juce::String& text, double& result)
{
    auto t = text.trimStart().getCharPointer();

    if (*t == '+' || *t == '-')
        ++t;

    if (*t == '.')
        ++t;

    if (! t.isDigit())
        return false;

    result = text.getDoubleValue();
    return true;
}

double SimpleParameter::getValueFromText (const Parameter& p, const juce::String& text) const
{
    if (p.getNumOptions() > 0)
    {
        double result = p.getValue();

        for (auto* option : p.getOptions())
            if (option->getName() == text)
                result = option->getValue();

        return result;
    }

    return text.getDoubleValue();
}

void SimpleParameter::writeToXml (juce::XmlElement& parent, int flags, const juce::String& suffix) const
{
    Parameter::writeToXml (parent, flags, suffix);

    for (juce::HashMap<int, double>::Iterator i (normalStepSizes); i.next();)
    {
        auto* step = parent.createNewChildElement ("stepsize");
        step->setAttribute ("flags", i.getKey());
        step->setAttribute ("value", i.getValue());
    }
}

void SimpleParameter::readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager, const juce::String& suffix)
{
    Parameter::readFromXml (parent, flags, undoManager, suffix);
    readStepSizes (parent, suffix);
}

void SimpleParameter::readStepSizes (const juce::XmlElement& parent, const juce::String& suffix)
{
    // Step sizes are written right after their parameter's element, so each "stepsize" belongs to
    // the "parameter" element before it; the other parameters of the list leave it alone.
    const auto key = getName() + suffix;
    bool followsOwnElement = false;

    for (auto* child : parent.getChildIterator())
    {
        if (child->getTagName() == "parameter")
        {
            followsOwnElement = child->compareAttribute ("name", key);
        }
        else if (followsOwnElement && child->getTagName() == "stepsize")
        {
            const double divisor = child->getDoubleAttribute ("value", 0.0);
            const int modifierFlags = child->getIntAttribute ("flags", 0);

            if (std::isfinite (divisor) && divisor >= leastDragDivisor && divisor <= largestDragDivisor)
                normalStepSizes.set (modifierFlags, divisor);
            else
                normalStepSizes.remove (modifierFlags);
        }
    }
}
