#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MultiFXChainElement;

/** What chain elements ask of the editor framework, which lives in a layer above this one and
    installs itself in the EditorServices registry. Until it does, elements make no components. */
class MultiFXEditorServices
{
public:
    virtual ~MultiFXEditorServices() = default;

    /** The element's row in a chain list, with its "top" and "bottom" buttons. */
    virtual std::unique_ptr<juce::Component> createElementRow (MultiFXChainElement& element) = 0;

    /** The element's full editor: its preset list, the given parameter editor (may be null) and the
        "gear" button that shows its property panel. */
    virtual std::unique_ptr<juce::Component> createFullEditor (MultiFXChainElement& element, std::unique_ptr<juce::Component> parameterEditor) = 0;

    /** The compact panel: one slider per editor parameter, in a row. */
    virtual std::unique_ptr<juce::Component> createCompactPanel (MultiFXChainElement& element) = 0;
};
