/*
 * Searches upwards from a component for its group, and shares one default when there is none, or
 * when the component is null.
 */
#include "framework/model/ParameterGroup.h"

ParameterGroup& ParameterGroup::findFor (juce::Component* c)
{
    if (c != nullptr)
        if (auto* group = c->findParentComponentOfClass<ParameterGroup>())
            return *group;

    static ParameterGroup defaultGroup;
    return defaultGroup;
}
