/*
 * Keeps an on/off flag that announces its flips, and an undoable action that sends its stored old
 * or new state through setEnabled.
 */
#include "framework/model/EnableAbleObject.h"

EnableAbleObject::~EnableAbleObject()
{
    masterReference.clear();
}

void EnableAbleObject::setEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled == enabled)
        return;

    enabled = shouldBeEnabled;
    sendChangeMessage();
}

// The old state is captured here, so build the action before switching the object.
UndoableEnablement::UndoableEnablement (EnableAbleObject* o, bool state)
    : object (o)
    , oldState (o != nullptr && o->isEnabled())
    , newState (state)
{
}

bool UndoableEnablement::apply (bool state)
{
    auto* o = object.get();

    if (o == nullptr)
        return false;

    o->setEnabled (state);
    return true;
}
