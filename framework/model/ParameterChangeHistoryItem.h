#pragma once

#include <juce_data_structures/juce_data_structures.h>

class Parameter;

/** The undo step of a parameter change that was already made: its first perform does nothing,
    undo and redo set the normalised value back and forth. */
class ParameterChangeHistoryItem final : public juce::UndoableAction
{
public:
    /** The old value is the parameter's gesture start. */
    ParameterChangeHistoryItem (Parameter* parameter, double newNormalisedValue);
    ~ParameterChangeHistoryItem() override;

    bool perform() override;
    bool undo() override;

private:
    double oldValue;
    double newValue;
    juce::WeakReference<Parameter> parameter;
    bool firstPerform = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterChangeHistoryItem)
};

/** A parameter change made by the action itself, in real values, so undo restores exactly what a
    read from a document set, even outside the range. */
class UndoableParameterChange final : public juce::UndoableAction
{
public:
    UndoableParameterChange (Parameter* parameter, double newValue);
    ~UndoableParameterChange() override;

    bool perform() override { return apply (newValue); }
    bool undo() override { return apply (oldValue); }

private:
    bool apply (double v);

    double oldValue;
    double newValue;
    juce::WeakReference<Parameter> parameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoableParameterChange)
};
