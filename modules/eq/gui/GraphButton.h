#pragma once

#include "modules/eq/gui/ReferenceSetButton.h"

class FennoxIOUI;

/** A reference row's analyser button: accent blue while the reference is in the analyser set. In
    the references list a left click toggles it there; any other release opens the analyser menu,
    which on the EQ's own row also opens the editor of its analyser views in a call-out box. */
class GraphButton final : public ReferenceSetButton
{
public:
    explicit GraphButton (EQScenesInstanceReference* reference);
    ~GraphButton() override;

    /** The menu item that opens the analyser views' editor. */
    static constexpr int analyserEditorItem = 4000;

    /** The editor of the analyser views while its box is up, else null. */
    FennoxIOUI* getAnalyserEditor() const;
    juce::CallOutBox* getAnalyserBox() const noexcept { return analyserBox.get(); }

private:
    juce::Colour getOutOfSetColour (const EQScenesInstanceReference& r) const override;
    juce::Colour getOverColour (juce::Colour normal) const override;
    void fillMenu (juce::PopupMenu& menu, EQScenesInstanceReference& r, MenuParts& parts) override;
    void menuItemChosen (int result, EQScenesInstanceReference& r) override;
    void openAnalyserEditor (EQScenes& eq);

    // Owned here rather than by the box, so that both go with the row that offered them, before
    // the EQ whose views the editor shows can.
    std::unique_ptr<juce::CallOutBox> analyserBox;
    std::unique_ptr<FennoxIOUI> analyserEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphButton)
};
