/*
 * Carries a component's visibility between the component and its UI state, driven by the
 * component's own listener callbacks.
 */
#include "framework/gui/layout/UIStateComponentManager.h"

#include "framework/gui/layout/UIStateSource.h"

UIStateComponentManager::UIStateComponentManager (juce::Component* c)
    : component (c)
{
    if (c != nullptr)
        c->addComponentListener (this);
}

UIStateComponentManager::~UIStateComponentManager()
{
    if (component != nullptr)
        component->removeComponentListener (this);
}

void UIStateComponentManager::componentParentHierarchyChanged (juce::Component& c)
{
    // The flag is set once a state was found, so a parent change without a source above leaves the
    // restore open for a later one.
    if (c.getComponentID().isEmpty() || restored)
        return;

    if (auto* source = UIStateSource::findFor (&c))
    {
        if (auto* state = UIStateSource::getStateFor (source, c))
        {
            restored = true;
            c.setVisible (state->getBoolAttribute ("visible", c.isVisible()));
        }
    }
}

void UIStateComponentManager::componentVisibilityChanged (juce::Component& c)
{
    // A component not yet laid out has no size, and its changes must not overwrite the saved
    // value.
    if (c.getComponentID().isEmpty() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return;

    if (auto* source = UIStateSource::findFor (&c))
        if (auto* state = UIStateSource::getStateFor (source, c))
            state->setAttribute ("visible", c.isVisible() ? 1 : 0);
}
