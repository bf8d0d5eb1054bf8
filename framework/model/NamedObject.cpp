#include "framework/model/NamedObject.h"

NamedObject::~NamedObject()
{
    masterReference.clear();
}

NamableObject::~NamableObject()
{
    masterReference.clear();
}

void NamableObject::labelTextChanged (juce::Label* label)
{
    setName (label->getText());
}

SimpleNamableObject::~SimpleNamableObject() = default;

void SimpleNamableObject::setName (const juce::String& newName, bool forceNotify)
{
    const bool changed = newName != currentName;
    currentName = newName;

    if (changed || forceNotify)
        nameChanged();
}

void SimpleNamableObject::setNameReadOnly (bool shouldBeReadOnly)
{
    nameReadOnly = shouldBeReadOnly;
    sendChangeMessage();
}
