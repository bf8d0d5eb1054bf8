#pragma once

#include "framework/model/Parameter.h"

/** A parameter with its own range and default, optional snapping to integers, drag step sizes per
    modifier combination and its own text reader; the base of every parameter kind. */
class SimpleParameter : public Parameter, public virtual ParameterTextReader
{
public:
    /** Note the order: range first, default last (the kinds differ). */
    SimpleParameter (const juce::String& name, double minimum, double maximum, double defaultValue);
    ~SimpleParameter() override;

    double getMinimum() const override { return minimum; }
    double getMaximum() const override { return maximum; }
    double getDefaultValue() const override { return defaultValue; }

    /** Store the bound only: the value is clamped by the next setValue, and nobody is told. */
    void setMinimum (double newMinimum) { minimum = newMinimum; }
    void setMaximum (double newMaximum) { maximum = newMaximum; }

    void setSnapToIntegers (bool shouldSnap) { snapToIntegers = shouldSnap; }
    void setClampToRange (bool shouldClamp) { setClampToRangeFlag (shouldClamp); }

    void setProcessingValue (double v) override;
    juce::String getIconName() const override;

    /** The normalised change per pixel of drag (or per wheel notch when fine) for exactly these
        modifier flags: a stored divisor, else 500 pixels (drag) or one unit of the value (wheel,
        0.01 for ranges up to 2), ten times finer with any modifier held. */
    double getDragStepSize (juce::ModifierKeys modifiers, bool fine) const override;
    void setDragStepSize (juce::ModifierKeys modifiers, bool fine, double divisor);

    /** With options: the value of the last option named exactly like the text, else the current
        value. Without: the text's leading number (0 when there is none). */
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

    /** The list form with a "stepsize" element per stored drag divisor beside the parameter. */
    void writeToXml (juce::XmlElement& parent, int flags, const juce::String& suffix) const override;
    /** Reads only the "stepsize" elements that follow this parameter's own element. */
    void readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager, const juce::String& suffix) override;

    /** Reads the leading number of a text; false when it starts with none. */
    static bool readLeadingNumber (const juce::String& text, double& result);

protected:
    /** Stores the value, rounded when snapping, and answers it: the first half of setProcessingValue
        for kinds that derive a processing value of their own. */
    double storeSnapped (double v);

    /** The wheel divisor of kinds whose notches move a tenth of their range. */
    static constexpr double tenthOfRangePerNotch = 10.0;

private:
    void readStepSizes (const juce::XmlElement& parent, const juce::String& suffix);

    double minimum;
    double maximum;
    double defaultValue;
    bool snapToIntegers = false;
    juce::HashMap<int, double> normalStepSizes { 101 };
    juce::HashMap<int, double> fineStepSizes { 101 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleParameter)
};
