#include "modules/eq/gui/EQOwnerRow.h"

EQOwnerRow::EQOwnerRow (std::unique_ptr<juce::Component> row)
    : referenceRow (std::move (row))
{
    // As the row it wraps: its own area takes no clicks, so the window's purge menu stays reachable.
    referenceRow->setInterceptsMouseClicks (false, true);
    addAndMakeVisible (*referenceRow);

    referencesToggle.setComponentID ("ReferenceButton");
    bandListToggle.setComponentID ("BandListButton");
    addAndMakeVisible (referencesToggle);
    addAndMakeVisible (bandListToggle);
}

EQOwnerRow::~EQOwnerRow() = default;

void EQOwnerRow::resized()
{
    auto area = getLocalBounds();
    auto column = area.removeFromRight (getHeight() / 2);

    referencesToggle.setBounds (column.removeFromTop (column.getHeight() / 2));
    bandListToggle.setBounds (column);
    referenceRow->setBounds (area);
}
