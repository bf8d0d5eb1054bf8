#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that decides whether the parameter widgets inside it open the parameter popup after an edit. */
class ParameterGroup
{
public:
    virtual ~ParameterGroup() = default;

    virtual bool showsParameterPopups() const { return false; }

    /** The first ParameterGroup above c (never c itself), or a process-wide group that shows no popups. */
    static ParameterGroup& findFor (juce::Component* c);
};
