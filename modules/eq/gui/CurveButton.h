#pragma once

#include "modules/eq/gui/ReferenceSetButton.h"

/** A reference row's curve button: accent blue while the reference is in the focus set, else by its
    curve mode. In the references list a left click toggles it there; any other release opens the
    curve menu. */
class CurveButton final : public ReferenceSetButton
{
public:
    explicit CurveButton (EQScenesInstanceReference* reference);

private:
    juce::Colour getOutOfSetColour (const EQScenesInstanceReference& r) const override;
    juce::Colour getOverColour (juce::Colour normal) const override;
    void fillMenu (juce::PopupMenu& menu, EQScenesInstanceReference& r, MenuParts& parts) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveButton)
};
