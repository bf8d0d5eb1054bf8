/*
 * Ties a file chooser row to one entry of the list in both directions: an edit is passed on to the
 * entry, and a change of the entry is shown in the row.
 */
#include "framework/gui/audio/SalvikFileComponent.h"

#include "framework/gui/look/DrommelLook.h"

namespace
{
juce::File currentFileOf (SalvikFile* entry)
{
    return entry != nullptr ? entry->getFile() : juce::File();
}
} // namespace

SalvikFileComponent::SalvikFileComponent (SalvikFile* e)
    : juce::FilenameComponent ({}, currentFileOf (e), true, currentFileOf (e).isDirectory(), false, {}, {}, "salvik")
    , entry (e)
{
    addListener (this);

    if (e != nullptr)
        e->addChangeListener (this);
}

SalvikFileComponent::~SalvikFileComponent()
{
    removeListener (this);

    if (auto* e = entry.get())
        e->removeChangeListener (this);
}

void SalvikFileComponent::filenameComponentChanged (juce::FilenameComponent* row)
{
    if (auto* e = entry.get())
        e->filenameComponentChanged (row);
}

void SalvikFileComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Without notification, or the update would come back through filenameComponentChanged as if
    // the user had edited the row.
    if (auto* e = entry.get())
        setCurrentFile (e->getFile(), false, juce::dontSendNotification);

    // The background depends on whether the file exists, which may have changed even if the path
    // has not.
    repaint();
}

void SalvikFileComponent::paint (juce::Graphics& g)
{
    auto* e = entry.get();

    if (e == nullptr || ! SalvikFile::isRegularFile (e->getFile()))
        g.fillAll (DrommelLook::getInstance()->darkColour);
}
