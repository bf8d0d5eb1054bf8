#include "framework/model/ParameterRadioGroup.h"

#include "framework/model/ModifierKeysSource.h"

void ParameterRadioGroup::addParameter (SimpleParameter* parameter)
{
    if (parameter == nullptr || members.contains (parameter))
        return;

    members.add (parameter);
    parameter->addListener (this);
}

void ParameterRadioGroup::parameterChanged (Parameter* changed, juce::UndoManager* undoManager)
{
    const int held = ModifierKeysSource::getCurrent().getRawFlags()
                     & (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);

    if (held != juce::ModifierKeys::commandModifier)
        return;

    const double target = changed->getValue() == 0.0 ? 1.0 : 0.0;

    for (int i = members.size(); --i >= 0;)
    {
        auto* member = members.getUnchecked (i);

        if (member == changed)
            continue;

        // Out of the member's listeners meanwhile, so its own change does not re-enter the group.
        member->removeListener (this);
        member->setValue (target, undoManager, {}, true);
        member->addListener (this);
    }
}
