/*
 * Shows one controller assignment and lets the user change it. Change messages from the controller
 * rebuild the text, and painting reads the last value and the learning state straight from it. A
 * right click opens a menu whose result goes back to the controller. The controller is held by
 * weak reference, so each use checks that it still exists.
 */
#include "modules/scratch/gui/LearnableControllerUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "framework/model/Translate.h"

LearnableControllerUI::LearnableControllerUI (LearnableController* c, const juce::String& title, bool note)
    : controller (c)
    , isNote (note)
{
    setComponentID ("MidiLearn");
    titleLabel.setText (title, juce::dontSendNotification);
    valueLabel.setJustificationType (juce::Justification::centred);

    // The row takes the clicks of its labels itself.
    for (auto* label : { &titleLabel, &valueLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    addAndMakeVisible (bevel);

    if (c != nullptr)
        c->addChangeListener (this);

    // Fills in the text for the first time. The handler ignores its argument, so null will do;
    // with no controller the value label stays empty.
    changeListenerCallback (nullptr);
}

LearnableControllerUI::~LearnableControllerUI()
{
    // The controller may have been destroyed before the row, in which case there is no listener
    // list left to leave.
    if (auto* c = controller.get())
        c->removeChangeListener (this);
}

juce::String LearnableControllerUI::getNumberText (int number, bool note)
{
    // Note 60 gives "C3" and controller 1 gives "cc1".
    return note ? juce::MidiMessage::getMidiNoteName (number, true, true, 3) : "cc" + juce::String (number);
}

juce::String LearnableControllerUI::getItemText (int number, bool note)
{
    if (note)
        return getNumberText (number, true);

    // JUCE returns null for a controller number without a standard name, which makes an empty
    // string here: controller 3 therefore falls back to "cc3".
    const juce::String name (juce::MidiMessage::getControllerName (number));
    return name.isNotEmpty() ? name : getNumberText (number, false);
}

void LearnableControllerUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // While it learns, the row says so in place of the number it will replace.
    if (auto* c = controller.get())
        valueLabel.setText (titleLabel.getText() + (c->isLearning() ? Translate::getInstance()->getText ("LearnableController", "learning") : getNumberText (c->getNumber(), isNote)),
                            juce::dontSendNotification);

    // A change of value alone leaves the text as it was, so the bar and the learning outline
    // depend on this repaint.
    repaint();
}

void LearnableControllerUI::paint (juce::Graphics& g)
{
    // The same box as the sliders beside it in the row.
    DrommelLook::getInstance()->fillBaseRoundedRect (g, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 5.0f);
}

void LearnableControllerUI::resized()
{
    // The title label is given no bounds and stays at zero width, so the value label starts at 0
    // and spans the row. Its own text carries the title.
    valueLabel.setBounds (titleLabel.getX() + titleLabel.getWidth(), 0, getWidth(), getHeight());
    bevel.setBounds (getLocalBounds());
}

void LearnableControllerUI::paintOverChildren (juce::Graphics& g)
{
    auto* c = controller.get();

    if (c == nullptr)
        return;

    auto& look = *DrommelLook::getInstance();
    g.setColour (look.accentDownColour);
    // The bar lies over the labels, in proportion to a full scale of 127: a value of 64 in a row
    // 200 pixels wide fills 100 pixels.
    g.fillRect (0, 0, (int) ((float) getWidth() * (float) c->getValue() / 127.0f), getHeight());

    if (c->isLearning())
    {
        g.setColour (look.accentColour);
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 5.0f, 2.0f);
    }
}

void LearnableControllerUI::mouseUp (const juce::MouseEvent& e)
{
    auto* c = controller.get();

    if (c == nullptr || ! e.mods.isPopupMenu())
        return;

    juce::PopupMenu menu;
    menu.addItem (learnItem, "learn", true, c->isLearning());
    menu.addSeparator();

    // Item ids are the numbers plus one, because a menu dismissed without a choice returns 0. Note
    // 60 has id 61. These ids must stay clear of learnItem.
    for (int n = 0; n <= LearnableController::maxNumber; ++n)
        menu.addItem (n + 1, getItemText (n, isNote), true, n == c->getNumber());

    const auto chosen = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withMousePosition());

    // The menu ran modally: the controller may have gone meanwhile.
    if (auto* still = controller.get())
    {
        // Choosing "learn" again while learning switches it off. A dismissed menu matches neither
        // branch and changes nothing.
        if (chosen == learnItem)
            still->setLearning (! still->isLearning());
        else if (chosen >= 1 && chosen <= LearnableController::maxNumber + 1)
            still->setNumber (chosen - 1);
    }
}
