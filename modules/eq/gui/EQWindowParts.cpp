/*
 * Builds the EQ window's three replaceable rows and hands each to the caller as a plain component
 * it owns, so callers need not include the concrete classes' headers.
 */
#include "modules/eq/gui/EQWindowParts.h"

#include "modules/eq/gui/EQMasterGUI.h"
#include "modules/eq/gui/EQOwnerRow.h"
#include "modules/eq/gui/ReferencesPane.h"

std::unique_ptr<juce::Component> EQWindowParts::createOwnerRow (EQScenesChildren& children)
{
    return std::make_unique<EQOwnerRow> (children);
}

std::unique_ptr<juce::Component> EQWindowParts::createMasterSection (EQScenes& eq)
{
    return std::make_unique<EQMasterGUI> (&eq);
}

std::unique_ptr<juce::Component> EQWindowParts::createReferencesPane (EQScenes& eq)
{
    return std::make_unique<ReferencesPane> (&eq);
}
