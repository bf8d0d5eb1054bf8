#pragma once

#include "modules/eq/gui/ReferenceSetButton.h"

/** A reference row's analyser button: accent blue while the reference is in the analyser set. In
    the references list a left click toggles it there; any other release opens the analyser menu. */
class GraphButton final : public ReferenceSetButton
{
public:
    explicit GraphButton (EQScenesInstanceReference* reference);

private:
    juce::Colour getOutOfSetColour (const EQScenesInstanceReference& r) const override;
    juce::Colour getOverColour (juce::Colour normal) const override;
    void fillMenu (juce::PopupMenu& menu, EQScenesInstanceReference& r, MenuParts& parts) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphButton)
};
