/*
 * Connects the undo and redo buttons and two keyboard commands to one history. A change message
 * from the history refreshes both buttons in changeListenerCallback; a click goes through
 * buttonClicked, which finds the render lock and hands it to the history. Commands take the same
 * road, since perform only triggers the matching button, so the enablement set by the last refresh
 * decides for keys and mouse alike. A null history is allowed: the buttons stay disabled and
 * clicks do nothing.
 */
#include "framework/gui/frame/MiniHistoryGUI.h"

#include "framework/model/DialogService.h"
#include "framework/model/LockSource.h"
#include "framework/model/VraktHistory.h"

MiniHistoryGUI::MiniHistoryGUI (VraktHistory* h)
    : history (h)
{
    undoButton = std::make_unique<IconButton> ("leftComic", juce::String());
    addAndMakeVisible (*undoButton);
    undoButton->addListener (this);
    undoButton->setComponentID ("UndoButton");

    redoButton = std::make_unique<IconButton> ("rightComic", juce::String());
    addAndMakeVisible (*redoButton);
    redoButton->addListener (this);
    redoButton->setComponentID ("RedoButton");

    // A focused button would end the command chain here, and the editor's keys (Ctrl+Z) would
    // find no target after a click on it: a click leaves the focus where it was.
    for (juce::Button* button : { (juce::Button*) undoButton.get(), (juce::Button*) redoButton.get(), (juce::Button*) &clearButton })
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    // Listened to, but the layout gives it no area: only code reaches it.
    addAndMakeVisible (clearButton);
    clearButton.addListener (this);

    if (history != nullptr)
        history->addChangeListener (this);

    // No change message has come yet, so this sets the first state. It needs both buttons to
    // exist; the argument is ignored.
    changeListenerCallback (nullptr);
}

MiniHistoryGUI::~MiniHistoryGUI()
{
    if (history != nullptr)
        history->removeChangeListener (this);

    clearButton.removeListener (this);
    redoButton.reset();
    undoButton.reset();
}

void MiniHistoryGUI::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Only a widget strictly wider than high goes side by side: 57 by 28 gives two buttons 28 wide
    // at x 0 and 28, with the odd pixel left free at the right. A square 40 by 40 stacks them,
    // redo at y 0 and undo at y 20.
    if (h < w)
    {
        undoButton->setBounds (0, 0, w / 2, h);
        redoButton->setBounds (undoButton->getWidth(), 0, w / 2, h);
    }
    else
    {
        redoButton->setBounds (0, 0, w, h / 2);
        undoButton->setBounds (0, redoButton->getHeight(), w, h / 2);
    }
}

void MiniHistoryGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto canUndo = history != nullptr && history->canUndo();
    const auto canRedo = history != nullptr && history->canRedo();
    const auto undoText = "undo: " + (history != nullptr ? history->getUndoDescription() : juce::String());
    const auto redoText = "redo: " + (history != nullptr ? history->getRedoDescription() : juce::String());

    undoButton->setEnabled (canUndo);
    undoButton->setButtonText (undoText);
    undoButton->setTooltip (undoText);

    redoButton->setEnabled (canRedo);
    redoButton->setButtonText (redoText);
    redoButton->setTooltip (redoText);
}

void MiniHistoryGUI::buttonClicked (juce::Button* button)
{
    if (history == nullptr)
        return;

    if (button == &clearButton)
    {
        // Asked before the lock is taken: the question waits for the user.
        if (! DialogService::getCurrent().askOkCancel (juce::MessageBoxIconType::InfoIcon,
                                                       "clear history",
                                                       "after this you can not undo or redo anything! procceed?",
                                                       this))
            return;

        // Clearing uses the lock that is also given to undo and redo below, and the edit stays in
        // scope until the return.
        const LockSource::ScopedEdit edit (LockSource::findLock (this));
        history->clearHistory();
        return;
    }

    // The audio block renders under this lock (the frame lock in the frame editor).
    auto& renderLock = LockSource::findLock (this);

    if (button == undoButton.get())
        history->undoUnder (renderLock);
    else if (button == redoButton.get())
        history->redoUnder (renderLock);
}

//==============================================================================
void MiniHistoryGUI::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (undoCommand);
    commands.add (redoCommand);
}

void MiniHistoryGUI::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    if (id == undoCommand)
    {
        info.setInfo ("undo", "undo last action", "edit", 0);
        // Key code and modifier go in separately: the description yields only the code of Z here,
        // and ctrl supplies the modifier.
        info.addDefaultKeypress (juce::KeyPress::createFromDescription ("CTRL + Z").getKeyCode(), ctrl);
    }
    else if (id == redoCommand)
    {
        info.setInfo ("redo", "redo last action", "edit", 0);
        info.addDefaultKeypress (juce::KeyPress::createFromDescription ("CTRL + Y").getKeyCode(), ctrl);
    }
    else
    {
        // An unknown id leaves info as it came, not even marked active.
        return;
    }

    info.setActive (true);
}

bool MiniHistoryGUI::perform (const InvocationInfo& info)
{
    // triggerClick posts the click instead of running it here, so true means that the command was
    // recognised, not that anything has been undone yet.
    if (info.commandID == undoCommand)
        undoButton->triggerClick();
    else if (info.commandID == redoCommand)
        redoButton->triggerClick();
    else
        return false;

    return true;
}
