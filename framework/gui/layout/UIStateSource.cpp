/*
 * Finds the UI-state element for a component by climbing to the nearest source above it and
 * picking the child with a matching ID.
 */
#include "framework/gui/layout/UIStateSource.h"

UIStateSource* UIStateSource::findFor (juce::Component* c)
{
    for (auto* p = c != nullptr ? c->getParentComponent() : nullptr; p != nullptr; p = p->getParentComponent())
        if (auto* source = dynamic_cast<UIStateSource*> (p))
            return source;

    return nullptr;
}

juce::XmlElement* UIStateSource::getStateForID (UIStateSource* source, const juce::String& componentID)
{
    auto* uiState = source != nullptr ? source->getUIStateElement() : nullptr;

    if (uiState == nullptr)
        return nullptr;

    if (auto* state = uiState->getChildByAttribute ("id", componentID))
        return state;

    // A lookup is thus also a write: a missing entry is created with just its ID and belongs to
    // the UI-state element, so readers of other attributes need their own fallback.
    auto* state = uiState->createNewChildElement ("state");
    state->setAttribute ("id", componentID);
    return state;
}

juce::XmlElement* UIStateSource::getStateFor (UIStateSource* source, juce::Component& c)
{
    return getStateForID (source, c.getComponentID());
}
