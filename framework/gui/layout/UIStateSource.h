#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that hands out the UI-state element under which the components below it keep their
    layout: one "state" child per component, found by its "id", the component's ID. */
class UIStateSource
{
public:
    virtual ~UIStateSource() = default;

    /** May be null. */
    virtual juce::XmlElement* getUIStateElement() = 0;

    /** The first source among c's parents (not c itself); null when none is. */
    static UIStateSource* findFor (juce::Component* c);

    /** The child whose "id" is the ID, whatever its tag; appended as "state" when missing. Null
        without a source or a UI-state element. */
    static juce::XmlElement* getStateForID (UIStateSource* source, const juce::String& componentID);

    /** The state of the component, by its component ID. */
    static juce::XmlElement* getStateFor (UIStateSource* source, juce::Component& c);
};
