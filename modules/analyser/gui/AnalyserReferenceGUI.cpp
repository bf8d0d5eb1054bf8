/*
 * Keeps a name label in step with one reference entry. The row listens to the entry, passes each
 * change on to the label and then sets its editing again; the entry is held weakly and may go
 * first.
 */
#include "modules/analyser/gui/AnalyserReferenceGUI.h"

#include "framework/gui/look/DrommelLook.h"

AnalyserReferenceGUI::AnalyserReferenceGUI (AnalyserReference* r)
    : reference (r)
    , nameLabel (r, &nameChanges)
{
    if (r != nullptr)
        r->addChangeListener (this);

    nameLabel.setComponentID ("AnalyserReferenceName");
    addAndMakeVisible (nameLabel);
    updateEditing();
}

AnalyserReferenceGUI::~AnalyserReferenceGUI()
{
    if (auto* r = reference.get())
        r->removeChangeListener (this);
}

bool AnalyserReferenceGUI::isLive() const
{
    auto* r = reference.get();
    return r != nullptr && r->getAnalyser() != nullptr;
}

void AnalyserReferenceGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    nameLabel.changeListenerCallback (&nameChanges);
    updateEditing();
}

void AnalyserReferenceGUI::updateEditing()
{
    const bool live = isLive();
    // One click opens the editor; losing the focus keeps the typed text rather than discarding it.
    nameLabel.setEditable (live, false, false);
    nameLabel.setEnabled (live);
    nameLabel.setAlpha (live ? 1.0f : 0.5f);
}

void AnalyserReferenceGUI::resized()
{
    nameLabel.setBounds (0, 0, getWidth(), DrommelLook::getInstance()->iconSize);
}
