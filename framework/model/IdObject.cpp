#include "framework/model/IdObject.h"

IdObject::IdObject() = default;
IdObject::~IdObject() = default;

void IdObject::setId (const juce::Uuid& newId)
{
    if (newId == id)
        return;

    id = newId;
    sendChangeMessage();
}

void IdObject::createNewId()
{
    id = juce::Uuid();
    sendChangeMessage();
}
