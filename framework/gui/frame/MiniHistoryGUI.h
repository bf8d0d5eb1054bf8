#pragma once

#include "framework/gui/frame/VraktCommandTarget.h"
#include "framework/gui/widgets/IconButton.h"

class VraktHistory;

/** The undo and redo buttons of the frame toolbar: each greyed out while there is nothing to take
    back or redo, named after the transaction it would revert. It also answers commands 200 (undo)
    and 201 (redo). The history must outlive it. */
class MiniHistoryGUI : public juce::Component,
                       public juce::ChangeListener,
                       public juce::Button::Listener,
                       public VraktCommandTarget
{
public:
    enum Commands
    {
        undoCommand = 200,
        redoCommand = 201
    };

    explicit MiniHistoryGUI (VraktHistory* history);
    ~MiniHistoryGUI() override;

    IconButton& getUndoButton() noexcept { return *undoButton; }
    IconButton& getRedoButton() noexcept { return *redoButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }

    /** Side by side when wider than high, else redo above undo. */
    void resized() override;

    /** Enablement, text and tooltip of both buttons from the history. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Undo and redo hold the lock found above the widget; "clear" asks first. */
    void buttonClicked (juce::Button* button) override;

    /** The widget ends the chain of command targets. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;

    /** Clicks the button, which ignores the click while it is disabled. */
    bool perform (const InvocationInfo& info) override;

private:
    VraktHistory* history;
    std::unique_ptr<IconButton> undoButton;
    std::unique_ptr<IconButton> redoButton;
    juce::TextButton clearButton { "clear" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiniHistoryGUI)
};
