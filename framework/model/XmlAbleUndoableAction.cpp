#include "framework/model/XmlAbleUndoableAction.h"

XmlAbleUndoableAction::XmlAbleUndoableAction (XmlAble* o, const juce::XmlElement* newState, int readFlags)
    : object (o)
    , before (o->createXmlElement())
    , flags (readFlags)
{
    o->writeAttributes (*before, flags);

    // Without a new state the action has nothing to change: it keeps the current one.
    after = std::make_unique<juce::XmlElement> (newState != nullptr ? *newState : *before);
}

XmlAbleUndoableAction::~XmlAbleUndoableAction() = default;

bool XmlAbleUndoableAction::readInto (const juce::XmlElement& state)
{
    if (object == nullptr)
        return false;

    object->readAttributes (state, flags, nullptr);
    return true;
}
