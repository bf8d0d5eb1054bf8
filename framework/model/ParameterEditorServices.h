#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Parameter;

/** What parameters ask of the editor framework, which lives in a layer above this one and installs
    itself in the EditorServices registry. Until it does, parameters make no widget. Their names
    never come from here (see HelpTitles): hosts see the same names with or without an editor. */
class ParameterEditorServices
{
public:
    virtual ~ParameterEditorServices() = default;

    /** The widget of a parameter (a slider bound to it), owned by the caller. */
    virtual std::unique_ptr<juce::Component> createParameterEditor (Parameter& parameter) = 0;

    /** The property-panel row of a parameter, owned by the caller; none until the editor framework makes one. */
    virtual std::unique_ptr<juce::PropertyComponent> createPropertyComponent (Parameter&) { return nullptr; }
};
