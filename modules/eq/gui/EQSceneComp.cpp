/*
 * Lays out a scene's row and turns its clicks into a selection or a history step. The scene is
 * held weakly, so a press after its deletion does nothing. Buttons other than the duplicate button
 * are left to the base class.
 */
#include "modules/eq/gui/EQSceneComp.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HistorySource.h"
#include "modules/eq/EQScene.h"

EQSceneComp::EQSceneComp (EQScene* sceneToShow)
    : AudioItemCompLight (sceneToShow)
    , scene (sceneToShow)
{
    auto& look = *DrommelLook::getInstance();
    setSize (3 * look.unitWidth, look.iconSize);
    addAndMakeVisible (duplicateButton);
    duplicateButton.addListener (this);
}

EQSceneComp::~EQSceneComp()
{
    duplicateButton.removeListener (this);
}

void EQSceneComp::resized()
{
    const int s = DrommelLook::getInstance()->iconSize, w = getWidth();
    // With an icon size of 20 and a width of 100 the name gets 60 pixels, delete starts at 60 and
    // duplicate at 80. Below a width of 40 the name shrinks to 0, not to a negative width.
    getNameLabel().setBounds (0, 0, juce::jmax (0, w - 2 * s), s);
    getDeleteButton().setBounds (getNameLabel().getWidth(), 0, s, s);
    duplicateButton.setBounds (getNameLabel().getWidth() + getDeleteButton().getWidth(), 0, s, s);
}

void EQSceneComp::buttonClicked (juce::Button* button)
{
    // The row opens the step; what a duplicate is belongs to the list that shows the scenes.
    if (button == &duplicateButton)
        HistorySource::beginTransaction ("duplicate scene", this);
    else
        AudioItemCompLight::buttonClicked (button);
}

void EQSceneComp::mouseDown (const juce::MouseEvent&)
{
    auto* s = scene.get();
    auto* parent = s != nullptr ? s->getParentList() : nullptr;

    // A scene that is in no list has no selection to change.
    if (parent != nullptr)
        parent->getSelection().selectOnly (s);
}

void EQSceneComp::mouseUp (const juce::MouseEvent& e)
{
    if (auto* s = scene.get())
        s->mouseUp (e);
}
