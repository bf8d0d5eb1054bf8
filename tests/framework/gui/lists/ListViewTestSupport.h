#pragma once

#include "tests/framework/gui/ParameterTestSupport.h"
#include "tests/framework/model/AudioItemTestSupport.h"

#include "framework/gui/lists/AudioItemComp.h"
#include "framework/gui/lists/ListComp.h"
#include "framework/model/VraktHistory.h"
#include "support/ScriptedDialogService.h"

namespace vrakt::test
{
/** An open frame editor whose gestures go through the shared peer mouse. */
class ListViewTest : public FrameEditorTest
{
protected:
    ListViewTest()
    {
        if (editor != nullptr)
            peerMouse = std::make_unique<Mouse> (*editor);
    }

    /** The component's centre, or a point in it, in the editor window's coordinates. */
    juce::Point<int> at (juce::Component& c, juce::Point<int> p) { return editor->getLocalPoint (&c, p); }
    juce::Point<int> centreOf (juce::Component& c) { return at (c, c.getLocalBounds().getCentre()); }

    void click (juce::Component& c, juce::ModifierKeys mods = Mouse::left) { clickAt (centreOf (c), mods); }

    /** A click whose keys stay held through the release, as a user's do. */
    void clickAt (juce::Point<int> p, juce::ModifierKeys mods = Mouse::left)
    {
        peerMouse->time += 1000;
        peerMouse->event (p, mods.withoutMouseButtons());
        peerMouse->event (p, mods);
        peerMouse->event (p, mods.withoutMouseButtons());
    }

    std::unique_ptr<Mouse> peerMouse;
    ScriptedDialogService dialogs;
};

/** The names of the selected items, in selection order, joined by blanks. */
inline juce::String selectionNames (ListReadInterface& list)
{
    juce::StringArray names;
    auto& selection = list.getSelection();

    for (int i = 0; i < selection.getNumSelected(); ++i)
        names.add (selection.getSelectedItem (i)->getName());

    return names.joinIntoString (" ");
}

/** The rows of a ListComp in display order. */
inline juce::Array<AudioItemCompLight*> rowsOf (ListComp& comp)
{
    juce::Array<AudioItemCompLight*> rows;

    for (int i = comp.getNumContents(); --i >= 0;)
        rows.add (dynamic_cast<AudioItemCompLight*> (comp.getContent (i)));

    return rows;
}
} // namespace vrakt::test
