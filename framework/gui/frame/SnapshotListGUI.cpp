#include "framework/gui/frame/SnapshotListGUI.h"

#include "framework/frame/PresetListBase.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ModifierKeysSource.h"

SnapshotListGUI::SnapshotListGUI (PresetListBase* list)
    : ContentSizedComponent (horizontal)
    , presetList (list)
{
    if (list != nullptr)
        list->addChangeListener (this);

    rebuild();
}

SnapshotListGUI::~SnapshotListGUI()
{
    if (auto* list = presetList.get())
        list->removeChangeListener (this);

    clearContent();
}

PresetListBase* SnapshotListGUI::getPresetList() const
{
    return presetList.get();
}

void SnapshotListGUI::rebuild()
{
    clearContent();
    buttonSize = getHeight();

    if (auto* list = presetList.get())
    {
        // The stack puts the last added first: added from the newest, the oldest shows at the left.
        for (int i = list->getNumSnapshots(); --i >= 0;)
        {
            const auto number = juce::String (i + 1);
            auto* button = new juce::TextButton (number);
            button->setButtonText (number);
            button->setComponentID ("SnapShotLoadButton");

            // A click rebuilds the row: a focused number would take the editor's keys with it.
            button->setWantsKeyboardFocus (false);
            button->setMouseClickGrabsKeyboardFocus (false);

            if (auto* snapshot = list->getSnapshot (i))
                button->setTooltip (snapshot->getStringAttribute ("time"));

            button->setSize (buttonSize, buttonSize);
            button->addMouseListener (this, true);
            addContent (button);
        }
    }

    updateSize();
}

void SnapshotListGUI::resized()
{
    if (getHeight() != buttonSize)
        rebuild();
    else
        ContentSizedComponent::resized();
}

void SnapshotListGUI::mouseUp (const juce::MouseEvent& e)
{
    auto* list = presetList.get();
    const auto position = indexOfContent (e.eventComponent);

    if (list == nullptr || position < 0)
        return;

    // The buttons were added from the newest snapshot.
    const auto index = getNumContents() - 1 - position;

    if (e.mods.isAltDown() || ModifierKeysSource::getCurrent().isAltDown())
    {
        list->removeSnapshot (index);
        return;
    }

    auto* history = HistorySource::beginTransaction ("load snapshot", this);
    list->loadSnapshot (index, history);
}

void SnapshotListGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rebuild();
}
