#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScenes;
class EQScenesChildren;

/** Where the EQ window gets its owner row, master section and references pane. The window lays
    out whatever these answer and gives each its component ID, so a row can be replaced here
    without touching the layout. */
class EQWindowParts final
{
public:
    /** The row of the reference that stands for the EQ itself (a plain stand-in where it makes no
        row), with the toggles of the window's references pane and band list. */
    static std::unique_ptr<juce::Component> createOwnerRow (EQScenesChildren& children);

    /** The response graph with its layers and the analysers. */
    static std::unique_ptr<juce::Component> createMasterSection (EQScenes& eq);

    /** The list of references to the EQs of the group. */
    static std::unique_ptr<juce::Component> createReferencesPane (EQScenes& eq);

    EQWindowParts() = delete;
};
