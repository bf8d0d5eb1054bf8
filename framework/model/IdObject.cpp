/*
 * Both setters store the UUID before they broadcast, so a listener that reads it gets the new one.
 */
#include "framework/model/IdObject.h"

IdObject::IdObject() = default;
IdObject::~IdObject() = default;

void IdObject::setId (const juce::Uuid& newId)
{
    if (newId == objectId)
        return;

    objectId = newId;
    sendChangeMessage();
}

void IdObject::createNewId()
{
    objectId = juce::Uuid();
    sendChangeMessage();
}
