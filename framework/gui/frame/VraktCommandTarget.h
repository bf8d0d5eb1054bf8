#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Fills the info of a frame command (3 to 8 and 11 to 15) with its name, description, category and
    default key; any other id, undo (9) and redo (10) among them, is left as it is. */
void fillFrameCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info);

/** A command target that is a component: it offers the ids its subclass lists and passes what it does
    not answer to the nearest command target above it. */
class VraktCommandTarget : public juce::ApplicationCommandTarget
{
public:
    /** The frame commands, by id. */
    enum FrameCommands
    {
        removeCommand = 3,
        selectAllCommand = 4,
        saveCommand = 5,
        saveAsCommand = 6,
        newCommand = 7,
        openCommand = 8,
        undoCommand = 9,
        redoCommand = 10,
        groupCommand = 11,
        quitCommand = 12,
        preferencesCommand = 13,
        togglePlaybackCommand = 14,
        toggleFullscreenCommand = 15
    };

    VraktCommandTarget() = default;
    ~VraktCommandTarget() override = default;

    /** The nearest parent component that is a command target, or null. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;

    /** Asks the next target; without one the command is reported inactive. */
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;

    /** The next target's answer, or false when there is none. */
    bool performOnNextTarget (const InvocationInfo& info);

protected:
    juce::Array<juce::CommandID> commandIds;

private:
    JUCE_DECLARE_NON_COPYABLE (VraktCommandTarget)
};
