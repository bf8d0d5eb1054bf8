/*
 * Two undo actions replay parameter edits. The first holds normalised values for an edit that was
 * already made, the second holds real values and makes the edit itself. Both refer to the
 * parameter weakly, so once it is deleted they return false instead of following a dead pointer.
 */
#include "framework/model/ParameterChangeHistoryItem.h"

#include "framework/model/Parameter.h"

ParameterChangeHistoryItem::ParameterChangeHistoryItem (Parameter* p, double newNormalisedValue)
    : oldValue (p->getChangeStartValue())
    , newValue (newNormalisedValue)
    , parameter (p)
{
}

ParameterChangeHistoryItem::~ParameterChangeHistoryItem() = default;

bool ParameterChangeHistoryItem::perform()
{
    // The undo manager performs every action it receives; this change has been made already.
    if (firstPerform)
    {
        firstPerform = false;
        return true;
    }

    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    // The null undo manager keeps this replay from being recorded as a new step.
    p->setNormalisedValue (newValue, nullptr, true);
    return true;
}

bool ParameterChangeHistoryItem::undo()
{
    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    p->setNormalisedValue (oldValue, nullptr, true);
    return true;
}

// The old value is taken here, so build the action before changing the parameter.
UndoableParameterChange::UndoableParameterChange (Parameter* p, double v)
    : oldValue (p->getValue())
    , newValue (v)
    , parameter (p)
{
}

UndoableParameterChange::~UndoableParameterChange() = default;

bool UndoableParameterChange::apply (double v)
{
    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    p->setValue (v, nullptr, {}, true);
    return true;
}
