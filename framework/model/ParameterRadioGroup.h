#pragma once

#include "framework/model/SimpleParameter.h"

/** Makes a set of switches exclusive while Command (without Shift) is held: turning one on turns
    the others off, turning it off turns them on. Without Command they are independent. */
class ParameterRadioGroup final : public ParameterListener
{
public:
    ParameterRadioGroup() = default;

    /** Adds the switch once and listens to it. */
    void addParameter (SimpleParameter* parameter);

    void parameterChanged (Parameter* changed, juce::UndoManager* undoManager) override;

private:
    juce::Array<SimpleParameter*> members;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterRadioGroup)
};
