#include "framework/gui/frame/VraktCommandTarget.h"

namespace
{
struct FrameCommandEntry
{
    juce::CommandID id;
    const char* name;
    const char* description;
    const char* category;
    int keyCode;
    int modifiers;
};

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;

// The Control key on every platform, also where the command key is another one.
const FrameCommandEntry frameCommands[] = {
    { 3, "remove", "removes the currently selected items", "edit", juce::KeyPress::deleteKey, 0 },
    { 4, "select all", "selects all items in current editor", "edit", 'a', ctrl },
    { 5, "save", "saves content of selected editor", "file", 's', ctrl },
    { 6, "save as", "saves content of selected editor, always prompting for file", "file", 's', ctrlShift },
    { 7, "new", "blanks the currently selected editor", "file", 'n', ctrl },
    { 8, "open", "loads content for selected editor from file", "file", 'o', ctrl },
    { 11, "group", "group selected items", "edit", 'y', ctrl },
    { 12, "quit", "quit", "file", 'q', ctrl },
    { 13, "preferences", "edit preferences", "file", 'p', ctrl },
    { 14, "toggle playback", "toggles play / pause", "transport", juce::KeyPress::spaceKey, 0 },
    { 15, "toggle fullscreen", "toggles fusslcreen", "view", juce::KeyPress::F11Key, 0 },
};
} // namespace

void fillFrameCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    for (const auto& entry : frameCommands)
    {
        if (entry.id == id)
        {
            info.setInfo (entry.name, entry.description, entry.category, 0);
            info.addDefaultKeypress (entry.keyCode, juce::ModifierKeys (entry.modifiers));
            return;
        }
    }
}

//==============================================================================
juce::ApplicationCommandTarget* VraktCommandTarget::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void VraktCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (commandIds);
}

void VraktCommandTarget::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    if (auto* next = getNextCommandTarget())
        next->getCommandInfo (id, info);
    else
        info.setActive (false);
}

bool VraktCommandTarget::performOnNextTarget (const InvocationInfo& info)
{
    if (auto* next = getNextCommandTarget())
        return next->perform (info);

    return false;
}
